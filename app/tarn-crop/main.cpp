// tarn-crop: entry point.
#include "CropTool.h"

#include "log/Logger.h"
#include "platform/system/ProgramStart.h"

#include <iostream>

int main(int argc, char** argv)
{
    // Run from any folder: the logs go to the user's state folder, not the caller's.
    // Olvane's tools log where the game does.
    Tarn::TarnLogger::SetGameName("olvane");
    Tarn::TarnLogger::UseUserStateFolderOnly();
    Platform::PrepareStandardStreams();
    return TarnCrop::Run(Platform::ProgramArguments(argc, argv), std::cout, std::cerr);
}
