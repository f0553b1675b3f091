// tarn-xml: entry point.
#include "XmlTool.h"

#include <iostream>

int main(int argc, char** argv)
{
    // Skips argv[0]; the result of Run becomes the process exit code.
    return TarnXml::Run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
