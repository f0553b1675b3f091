# The soak benchmark plays the game with the replay driver, in process, from the game's own files.
target_link_libraries(${name} PRIVATE olvane_replay_core)
tarn_link_game_files(${name})
