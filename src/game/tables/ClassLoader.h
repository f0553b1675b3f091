// The class table "./XML/Class.XML": each class's name and the ranges of its nine stats.
#pragma once

#include "excel/TableLoader.h"

#include <string>

namespace TarnExcel
{

// One row of the game's class table.
struct ClassRecord
{
    int Index = 0;
    std::string Name;
    int Hp_Min = 0, Hp_Max = 0;
    int Speed_Min = 0, Speed_Max = 0;
    int Str_Min = 0, Str_Max = 0;
    int Dex_Min = 0, Dex_Max = 0;
    int Agi_Min = 0, Agi_Max = 0;
    int Phy_Min = 0, Phy_Max = 0;
    int Int_Min = 0, Int_Max = 0;
    int Wis_Min = 0, Wis_Max = 0;
    int Luck_Min = 0, Luck_Max = 0;
    int Sum = 0;

    bool operator==(const ClassRecord&) const = default;
};

// The class table's file, list element, rank and fields for TableLoader.
struct ClassTable
{
    static constexpr const char* operation = "TarnExcel::ClassLoader::Load";
    static constexpr const char* path = "./XML/Class.XML";
    static constexpr const char* listPath = "/ClassList";
    static constexpr int rank = 3;
    static constexpr bool mustHaveRows = true;
    static constexpr Field<ClassRecord> fields[] = {
        {"Index", &ClassRecord::Index},
        {"Name", &ClassRecord::Name},
        {"Hp_Min", &ClassRecord::Hp_Min},
        {"Hp_Max", &ClassRecord::Hp_Max},
        {"Speed_Min", &ClassRecord::Speed_Min},
        {"Speed_Max", &ClassRecord::Speed_Max},
        {"Str_Min", &ClassRecord::Str_Min},
        {"Str_Max", &ClassRecord::Str_Max},
        {"Dex_Min", &ClassRecord::Dex_Min},
        {"Dex_Max", &ClassRecord::Dex_Max},
        {"Agi_Min", &ClassRecord::Agi_Min},
        {"Agi_Max", &ClassRecord::Agi_Max},
        {"Phy_Min", &ClassRecord::Phy_Min},
        {"Phy_Max", &ClassRecord::Phy_Max},
        {"Int_Min", &ClassRecord::Int_Min},
        {"Int_Max", &ClassRecord::Int_Max},
        {"Wis_Min", &ClassRecord::Wis_Min},
        {"Wis_Max", &ClassRecord::Wis_Max},
        {"Luck_Min", &ClassRecord::Luck_Min},
        {"Luck_Max", &ClassRecord::Luck_Max},
        {"Sum", &ClassRecord::Sum},
    };
};

class ClassLoader final : public TableLoader<ClassRecord, ClassTable>
{
public:
    ClassLoader() = default;
    explicit ClassLoader(DataLoader& registry) : TableLoader(registry) {}

    // Loaded last, the class table runs the game's checks across its tables (TableChecks.h).
    void CheckAcross(const DataLoader& registry) const override;
};

} // namespace TarnExcel
