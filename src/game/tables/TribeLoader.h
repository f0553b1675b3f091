// The tribe table "./XML/Tribe.XML": numbered like the class table, one tribe per class row.
#pragma once

#include "excel/TableLoader.h"

#include <string>

namespace TarnExcel
{

// One row of the game's tribe table.
struct TribeRecord
{
    int Index = 0;
    std::string Name;

    bool operator==(const TribeRecord&) const = default;
};

// The tribe table's file, list element, rank and fields for TableLoader.
struct TribeTable
{
    static constexpr const char* operation = "TarnExcel::TribeLoader::Load";
    static constexpr const char* path = "./XML/Tribe.XML";
    static constexpr const char* listPath = "/TribeList";
    static constexpr int rank = 2;
    static constexpr bool mustHaveRows = false;
    static constexpr Field<TribeRecord> fields[] = {
        {"Index", &TribeRecord::Index},
        {"Name", &TribeRecord::Name},
    };
};

class TribeLoader final : public TableLoader<TribeRecord, TribeTable>
{
public:
    TribeLoader() = default;
    explicit TribeLoader(DataLoader& registry) : TableLoader(registry) {}
};

} // namespace TarnExcel
