// A character's tribe: a copy of one row of the Tribe table.
#pragma once

#include <cstdint>
#include <string>

namespace OV
{

struct Tribe
{
    int32_t Index = 0;
    std::string Name;
};

} // namespace OV
