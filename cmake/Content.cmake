# Copies the game's files from content/ into the runtime folder at build time, keeping their
# relative paths (content/XML/Class.XML -> run/XML/Class.XML). Only the folders the game opens
# ship; sources and generators elsewhere under content/ stay behind.
set(TARN_CONTENT_DIR ${CMAKE_SOURCE_DIR}/content)

set(content_outputs)
foreach(folder ${TARN_CONTENT_FOLDERS})
  file(GLOB_RECURSE files CONFIGURE_DEPENDS LIST_DIRECTORIES false RELATIVE ${TARN_CONTENT_DIR}
    ${TARN_CONTENT_DIR}/${folder}/*)
  foreach(file ${files})
    add_custom_command(OUTPUT ${TARN_RUN_DIR}/${file}
      COMMAND ${CMAKE_COMMAND} -E copy ${TARN_CONTENT_DIR}/${file} ${TARN_RUN_DIR}/${file}
      DEPENDS ${TARN_CONTENT_DIR}/${file}
      COMMENT "Copying content ${file}"
      VERBATIM)
    list(APPEND content_outputs ${TARN_RUN_DIR}/${file})
  endforeach()
endforeach()
add_custom_target(tarn_content ALL DEPENDS ${content_outputs})

# Programs and tests that read the shipped files get them even when built on their own.
foreach(target olvane olvane-replay tests_excel_integration)
  if(TARGET ${target})
    add_dependencies(${target} tarn_content)
  endif()
endforeach()
