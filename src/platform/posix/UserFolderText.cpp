// The per-user settings folder as the XDG rules name it, for help texts.
#include "platform/system/System.h"

namespace Platform
{

std::string UserConfigFileText(const std::string& program, const std::string& file)
{
    const std::string folder = UserFolderName(program);
    return "$XDG_CONFIG_HOME/" + folder + "/" + file + " (else ~/.config/" + folder + "/)";
}

} // namespace Platform
