# The idle benchmark runs the game itself, from its own folder (the game's files are looked up
# beside the executable): that folder sees the runtime folder's game files through links.
target_link_libraries(${name} PRIVATE tarn_game)
foreach(item XML Map Image Character NanumGothic.ttf)
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E create_symlink ${TARN_RUN_DIR}/${item} $<TARGET_FILE_DIR:${name}>/${item})
endforeach()
add_dependencies(${name} tarn_content tarn_font)
