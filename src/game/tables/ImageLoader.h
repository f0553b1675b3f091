// The image table "./XML/Image.XML": the picture files a character card may show.
#pragma once

#include "excel/TableLoader.h"

#include <string>

namespace TarnExcel
{

// One row of the game's image table.
struct ImageRecord
{
    int Index = 0;
    std::string Name; // picture file name, such as "Card01.png"

    bool operator==(const ImageRecord&) const = default;
};

// The image table's file, list element, rank and fields for TableLoader.
struct ImageTable
{
    static constexpr const char* operation = "TarnExcel::ImageLoader::Load";
    static constexpr const char* path = "./XML/Image.XML";
    static constexpr const char* listPath = "/ImageList";
    static constexpr int rank = 1;
    static constexpr bool mustHaveRows = true;
    static constexpr Field<ImageRecord> fields[] = {
        {"Index", &ImageRecord::Index},
        {"Name", &ImageRecord::Name},
    };
};

class ImageLoader final : public TableLoader<ImageRecord, ImageTable>
{
public:
    ImageLoader() = default;
    explicit ImageLoader(DataLoader& registry) : TableLoader(registry) {}
};

} // namespace TarnExcel
