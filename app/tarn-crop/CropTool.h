// The tarn-crop commands: cut a texture into a grid of frames and write a sprite or animation
// file, or show the layers and frames of an existing one.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace TarnCrop
{

constexpr int EXIT_OK = 0;
constexpr int EXIT_FAILED = 1; // the file could not be read, generated or written
constexpr int EXIT_USAGE = 2;  // a switch is missing or wrong

// Runs the command line (without the program name, in UTF-8); returns the exit code.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace TarnCrop
