// tarn-crop: entry point.
#include "CropTool.h"

#include "log/Logger.h"

#include <iostream>

int main(int argc, char** argv)
{
    // Run from any folder: the logs go to the user's state folder, not the caller's.
    Tarn::TarnLogger::UseUserStateFolderOnly();
    return TarnCrop::Run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
