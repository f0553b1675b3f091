// tarn-crop: entry point.
#include "CropTool.h"

#include <iostream>

int main(int argc, char** argv)
{
    return TarnCrop::Run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
