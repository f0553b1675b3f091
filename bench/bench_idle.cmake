# The idle benchmark runs the game itself.
target_link_libraries(${name} PRIVATE tarn_game)
