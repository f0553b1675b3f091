# The game benchmarks run olvane-replay as a program and read its timing line.
target_compile_definitions(${name} PRIVATE OLVANE_REPLAY_PATH="$<TARGET_FILE:olvane-replay>")
add_dependencies(${name} olvane-replay)
