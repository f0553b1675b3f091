// Loading a file into document text in the ANSI code page, whatever its encoding, and saving
// document text in the encoding it declares. Both report what they did as result records.
#pragma once

#include <cstdint>
#include <string>

namespace Tarn
{

// flags (in/out, may be null): the document flags; receive the encoding bits found.
// result (may be null): the file records. The text is empty after a failed load.
bool LoadFile(std::string& text, uint32_t* flags, std::string* result, const std::string& path);

// Writes the text in the encoding its declaration names (UTF-8 without one); flags and result as
// for LoadFile.
bool SaveFile(uint32_t* flags, const std::string& text, const std::string& path, std::string* result);

} // namespace Tarn
