// The story, the prompt and the setting texts, written in UTF-8 and kept in cp949.
#include "game/GameTexts.h"

#include "platform/system/System.h"

namespace OV
{
namespace
{

// The target of each conversion here; the source side is UTF-8, so the literals above and below
// must stay UTF-8 in this file.
constexpr unsigned GAME_CODE_PAGE = 949;

// The byte count in cp949 follows each line. A line too long for one literal is two adjacent ones.
// NOLINTBEGIN(bugprone-suspicious-missing-comma)
constexpr const char* STORY_UTF8[STORY_LINE_COUNT] = {
    "어떠한 자들에겐 이 세상이 혼돈 그 자체겠지만, 또 어떤 자들에겐 삶 자체가 혼돈이다.", // 82
    "신을 숭배하고 의지하는 자들이 있는가하면, 어떤 사람들에겐 신을 원망한다.",           // 72
    "어떠한 국가들은 몇십년의 전쟁으로 시들어가고, 어떠한 국가는 그 전쟁으로 인하여 큰 성장을 "
    "이룩한다.", // 98
    "",
    "이 이야기는 두 강대국의 기나긴 전쟁으로 인해 피폐해져가는 한 도시에서 시작된다.", // 79
    "",
    "성주는 마을의 장년 청년은 물론, 소년들까지 대다수가 징병되고,",                          // 61
    "얼마 남지 않은 노인과 꼬마 아이들까지 징병하라는 본국의 명령에 급히 신하들을 소집한다.", // 86
    "",
    "이렇게 지속된 전쟁에서 돌아온 자들은 불구가 되거나, 전쟁 후유증에 시달리는 자들 뿐.", // 83
    "",
    "얼마 남지 않은 꼬마아이들 까지 징병한다면 이 성도 죽은 거나 다름 없게 된다.", // 75
    "",
    "그런 상황까진 막기 위해 머리를 쓰게 되고...", // 43
    "",
    "역병이 돌았다는 회신으로 징병을 거부한다.", // 41
    "",
    "허나 이 과정에서 한 신하의 배신으로, 반역죄로 몰리고 성주는 배반자로 오인받아 본국의 공격을 "
    "받게 되고...", // 104
    "",
    "결국 소년 병사들과 근위대가 맞서 싸우지만, 본국의 강력한 군대 앞에 패배한다.", // 76
    "",
    "패전 후 불타버린 성을 보며, 살아남은 자들은 복수를 꿈꾸게 되는데...", // 67
};
// NOLINTEND(bugprone-suspicious-missing-comma)

} // namespace

// Names both code pages in the call, which is what keeps the result independent of the process's
// own.
std::string ToGameCodePage(const std::string& utf8)
{
    return Platform::ConvertCodePage(Platform::CP_UTF8_CODEPAGE, GAME_CODE_PAGE, utf8).text;
}

// Converts all lines together on the first call and hands out the same array afterwards. The
// reference can be kept, as the array is a function static that is not changed again.
const std::array<std::string, STORY_LINE_COUNT>& StoryLines()
{
    // The lambda runs once, when control first passes here; the language makes that initialisation
    // safe against a second thread arriving meanwhile.
    static const std::array<std::string, STORY_LINE_COUNT> lines = []
    {
        std::array<std::string, STORY_LINE_COUNT> converted;
        for (size_t i = 0; i < STORY_LINE_COUNT; ++i)
        {
            // Entry i stays line i: the opening uses the index both to count the revealed lines
            // and to place them on the screen.
            converted[i] = ToGameCodePage(STORY_UTF8[i]);
        }
        return converted;
    }();
    return lines;
}

const std::string& OpeningPrompt()
{
    // Converted on the first call, which the opening mode's constructor makes so that no frame has
    // to.
    static const std::string text = ToGameCodePage("엔터키를 누르면 캐릭터 선택창으로 넘어갑니다."); // 45
    return text;
}

const std::string& SettingTitle()
{
    // This text and the next two are first asked for by the setting mode's constructor, for the
    // same reason.
    static const std::string text = ToGameCodePage("캐릭터를 고르세요. (카드 뽑기 : Space Bar)"); // 42
    return text;
}

const std::string& SettingInstruction()
{
    static const std::string text = ToGameCodePage(
        "뽑은 캐릭터는 아래와 같습니다. 이 캐릭터를 선택하시려면 Enter 키를 눌러주세요."); // 78
    return text;
}

const std::string& SettingListHeading()
{
    static const std::string text = ToGameCodePage("선택된 캐릭터 목록"); // 18
    return text;
}

} // namespace OV
