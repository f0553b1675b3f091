# The game's files: the content folders it opens and its font, looked up beside its executable.
set(TARN_CONTENT_FOLDERS XML Map Image Character)

# Lets a program that runs the game from its own folder (a benchmark, an in-process test) see
# the runtime folder's game files there through links.
function(tarn_link_game_files target)
  foreach(item ${TARN_CONTENT_FOLDERS} NanumGothic.ttf)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E create_symlink ${TARN_RUN_DIR}/${item} $<TARGET_FILE_DIR:${target}>/${item})
  endforeach()
  add_dependencies(${target} tarn_content tarn_font)
endfunction()
