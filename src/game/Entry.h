// The game's entry: everything the program does happens inside this call.
#pragma once

#include <string>

// Runs the game with the command line (without the program name) and returns the exit code, 0.
int OlvaneEntry(const std::string& commandLine);
