// The per-user settings folder as Windows names it, for help texts.
#include "platform/system/System.h"

namespace Platform
{

std::string UserConfigFileText(const std::string& program, const std::string& file)
{
    return "%APPDATA%\\" + UserFolderName(program) + "\\" + file;
}

} // namespace Platform
