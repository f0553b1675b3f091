// tarn-xml: entry point.
#include "XmlTool.h"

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
    return TarnXml::Run(Platform::ProgramArguments(argc, argv), std::cout, std::cerr);
}
