// The tendency questionnaire "./XML/TendencyTest.XML": questions with four answers each.
// Loaded with the other tables; the game does not read it yet.
#pragma once

#include "excel/TableLoader.h"

#include <string>

namespace TarnExcel
{

// One row of the game's tendency test table.
struct TendencyTestRecord
{
    int Index = 0;
    std::string Question;
    std::string Answer1;
    int EffectType1 = 0, EffectValue1 = 0;
    std::string Answer2;
    int EffectType2 = 0, EffectValue2 = 0;
    std::string Answer3;
    int EffectType3 = 0, EffectValue3 = 0;
    std::string Answer4;
    int EffectType4 = 0, EffectValue4 = 0;

    bool operator==(const TendencyTestRecord&) const = default;
};

// The tendency test table's file, list element, rank and fields for TableLoader.
struct TendencyTestTable
{
    using R = TendencyTestRecord;
    static constexpr const char* operation = "TarnExcel::TendencyTestLoader::Load";
    static constexpr const char* path = "./XML/TendencyTest.XML";
    static constexpr const char* listPath = "/TendencyTestList";
    static constexpr int rank = 0;
    static constexpr bool mustHaveRows = false;
    static constexpr Field<R> fields[] = {
        {"Index", &R::Index},
        {"Question", &R::Question},
        {"Answer1", &R::Answer1},
        {"EffectType1", &R::EffectType1},
        {"EffectValue1", &R::EffectValue1},
        {"Answer2", &R::Answer2},
        {"EffectType2", &R::EffectType2},
        {"EffectValue2", &R::EffectValue2},
        {"Answer3", &R::Answer3},
        {"EffectType3", &R::EffectType3},
        {"EffectValue3", &R::EffectValue3},
        {"Answer4", &R::Answer4},
        {"EffectType4", &R::EffectType4},
        {"EffectValue4", &R::EffectValue4},
    };
};

class TendencyTestLoader final : public TableLoader<TendencyTestRecord, TendencyTestTable>
{
public:
    TendencyTestLoader() = default;
    explicit TendencyTestLoader(DataLoader& registry) : TableLoader(registry) {}
};

} // namespace TarnExcel
