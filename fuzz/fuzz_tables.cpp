// libFuzzer target: bytes read as one of the game's four tables (the first byte picks which), then
// every field of every row read.
#include "FuzzSupport.h"
#include "excel/DataLoader.h"
#include "game/tables/ClassLoader.h"
#include "game/tables/ImageLoader.h"
#include "game/tables/TendencyTestLoader.h"
#include "game/tables/TribeLoader.h"

#include <filesystem>
#include <fstream>

namespace
{

// Sums every byte of every field, so that each one is read.
template <typename Record, typename Traits>
void ReadEveryField(const TarnExcel::TableLoader<Record, Traits>& loader)
{
    uint64_t sum = 0;
    for (const auto& entry : loader.Records())
    {
        const Record& row = entry.second;
        // The key a row is stored under must be the row's own Index.
        Fuzz::Check(entry.first == row.Index);
        for (const TarnExcel::Field<Record>& field : Traits::fields)
        {
            // The member pointer sits in a variant, one alternative per field type; visiting it
            // gives the lambda the real type, so strings are summed by character and the rest by
            // value.
            std::visit(
                [&](auto member)
                {
                    const auto& value = row.*member;
                    if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string>)
                        for (const char c : value)
                            sum += static_cast<unsigned char>(c);
                    else
                        sum += static_cast<uint64_t>(value);
                },
                field.member);
        }
    }
    // The volatile store keeps the sum in use; without it the compiler could drop the reads above.
    volatile uint64_t keep = sum;
    (void)keep;
}

// Load takes no path, so the path given here must be the one the loader opens by itself. The
// stream is a temporary: it is flushed and closed at the end of its statement, before the loader
// reads the file.
template <typename Loader> void LoadAndRead(const char* path, const uint8_t* data, size_t size)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    TarnExcel::DataLoader registry;
    Loader loader(registry);
    loader.Load();
    ReadEveryField(loader);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // An ofstream creates no folders, so this has to exist before the first input is written.
    std::filesystem::create_directories("XML");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // Only the low two bits count: 0x07 & 3 = 3 picks the last table. The byte is not passed on,
    // so a one-byte input gives an empty file.
    switch (data[0] & 3)
    {
    case 0:
        LoadAndRead<TarnExcel::ClassLoader>("XML/Class.XML", data + 1, size - 1);
        break;
    case 1:
        LoadAndRead<TarnExcel::TribeLoader>("XML/Tribe.XML", data + 1, size - 1);
        break;
    case 2:
        LoadAndRead<TarnExcel::ImageLoader>("XML/Image.XML", data + 1, size - 1);
        break;
    default:
        LoadAndRead<TarnExcel::TendencyTestLoader>("XML/TendencyTest.XML", data + 1, size - 1);
        break;
    }
    return 0;
}
