# The idle benchmark runs the game itself, from its own folder.
target_link_libraries(${name} PRIVATE tarn_game)
tarn_link_game_files(${name})
