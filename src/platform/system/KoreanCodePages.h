// Inside the platform layer only: ISO-2022-KR (50225) and EUC-KR (51949), which Tarn converts
// itself on every host over KS X 1001 (some hosts know neither), with glibc iconv's answers: the
// same replacements, the same bytes written, the same lossy flags as the other code pages give.
#pragma once

#include "platform/system/System.h"

#include <string_view>

namespace Platform::Detail
{

bool IsKoreanCodePage(unsigned codePage);

ConvertedWide DecodeKorean(unsigned codePage, std::string_view bytes);
Converted EncodeKorean(unsigned codePage, std::u16string_view text);
// Between two code pages of which one at least is Korean; the other is converted by the host.
Converted ConvertKorean(unsigned fromCodePage, unsigned toCodePage, std::string_view bytes);

} // namespace Platform::Detail
