// The game's entry: everything the program does happens inside this call.
#pragma once

#include <string>

// The exit code of a game that could not start (its window class, folder, window, device, font or
// tables); the failing step logs why, except for the window class and the folder.
constexpr int kStartFailed = 1;

// Runs the game with the command line (without the program name) and returns the exit code: 0 once
// the game has run and shut down, kStartFailed when it could not start.
int OlvaneEntry(const std::string& commandLine);

// Makes the game's folder the current folder, which the game's relative paths start from: its
// executable's (through the OS's own name of it), or for an installed game ../share/olvane from
// there, whose logs then go to the user's state folder. Call it before anything logs. Empty when
// done, else the reason on one line.
std::string EnterGameFolder();
