# The game benchmarks run olvane-replay as a program and read its timing line.
target_compile_definitions(${name} PRIVATE OLVANE_REPLAY_PATH="$<TARGET_FILE:olvane-replay>")
add_dependencies(${name} olvane-replay)
# The loaders run in this process on grown copies of the shipped tables.
target_link_libraries(${name} PRIVATE tarn_excel olvane_tables)
target_compile_definitions(${name} PRIVATE TARN_CONTENT_PATH="${CMAKE_SOURCE_DIR}/content")
