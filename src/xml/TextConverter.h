// Converts a buffer of text units from one encoding to another: UTF-32 (65005) and UTF-16 (1200)
// units, and byte code pages through the platform's conversions. Encoding names are looked up
// with EncodingToCodePage; an unknown name stands for the ANSI code page.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Tarn
{

class TextConverter
{
public:
    // units: unitCount units of the from-encoding's unit size (4 for UTF-32, 2 for UTF-16, else 1).
    TextConverter(std::string_view fromEncoding, const void* units, size_t unitCount);

    // Writes the converted units to destination (null measures) and returns how many there are.
    size_t Convert(void* destination, std::string_view toEncoding);
    // The converted text as bytes.
    const std::string& ConvertToBytes(std::string_view toEncoding);
    // The same, moved out of the converter: a large text is not copied again.
    std::string TakeBytes(std::string_view toEncoding);
    // Some character had no equivalent in the target and became its default character.
    bool CharactersLost() const { return lost_; }

    static size_t UnitSize(int codePage);
    // Whether text in the from-encoding comes out byte for byte the same in the to-encoding (both
    // read with the same byte code page), so that a caller may keep the bytes it has.
    static bool KeepsBytes(std::string_view fromEncoding, std::string_view toEncoding);

private:
    void Run(int toCodePage);
    std::u16string SourceAsUtf16();

    int from_;
    const char* units_;
    size_t unitCount_;
    bool lost_ = false;
    bool converted_ = false;
    int convertedTo_ = 0;
    std::string output_;
};

} // namespace Tarn
