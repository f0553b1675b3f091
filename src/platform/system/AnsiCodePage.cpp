// The process "ANSI" code page and the shorthands between it and UTF-8.
#include "platform/system/System.h"

#include <atomic>

namespace Platform
{
namespace
{

std::atomic<unsigned> g_ansiCodePage{949};

} // namespace

unsigned GetAnsiCodePage()
{
    return g_ansiCodePage.load();
}

void SetAnsiCodePage(unsigned codePage)
{
    g_ansiCodePage.store(codePage);
}

std::string AnsiToUtf8(std::string_view text)
{
    return ConvertCodePage(GetAnsiCodePage(), CP_UTF8_CODEPAGE, text).text;
}

std::string Utf8ToAnsi(std::string_view text)
{
    return ConvertCodePage(CP_UTF8_CODEPAGE, GetAnsiCodePage(), text).text;
}

} // namespace Platform
