// Legacy Chinese IMEs: identification by file name and version, reading functions, the private
// notification and the reading orientation. No such IME exists on this platform; the input
// context stand-in describes them.
#include "ImeFixture.h"

#include "ime/ImeReading.h"
#include "ime/ImeTables.h"

namespace
{

using namespace ImeTest;
using namespace Platform; // message numbers

// Describes an IME file to the input context, switches to its layout and checks what the state
// makes of it: an id, a version, reading functions and a reading orientation. The file must be
// described before the switch, since set-up reads it then. Some results need a second set-up or
// status refresh, because set-up works in steps and an early step still sees the values of the
// layout before. The two table tests call the decision functions directly, without messages.
constexpr KeyboardLayout kChtLegacy = 0xE0080404;
constexpr KeyboardLayout kChsLegacy = 0xE00E0804;

uint32_t FileVersion(uint32_t major, uint32_t minor)
{
    // Major goes in the high half and minor in the low, so 5.1 is 0x00050001; a minor above 0xFFFF
    // would spill into the major.
    return major << 16 | minor;
}

class ImeLegacy : public ImeFixture
{
protected:
    void SwitchTo(KeyboardLayout layout)
    {
        ImeSwitchLayout(nullptr, layout);
        Pump();
    }

    // The IME's answer to IMN_PRIVATE with that data.
    bool NotifyPrivate(intptr_t data)
    {
        ImeNotifyPrivate(nullptr, data);
        const std::vector<Handled> answers = Pump();
        // True needs exactly one message and a handled answer, so a notification that posted
        // nothing also reads as false.
        return answers.size() == 1 && answers[0].handled;
    }
};

TEST_F(ImeLegacy, IdentifiedByFileNameAndVersion)
{
    struct Row
    {
        KeyboardLayout layout;
        const char* fileName;
        bool hasVersion;
        uint32_t versionHigh;
        uint32_t expectedId;
    };
    // An id needs a legacy layout, a known file, a version resource and a version known for that
    // language, all together. Each of the last five rows breaks one of these conditions and
    // expects 0.
    const Row rows[] = {
        {kChtLegacy, "TINTLGNT.IME", true, FileVersion(5, 1), IMEID_CHT_VER51},
        {kChtLegacy, "mstcipha.ime", true, FileVersion(6, 0), IMEID_CHT_VER60},
        {0xE0090404, "CINTLGNT.IME", true, FileVersion(4, 2), IMEID_CHT_VER42},
        {kChsLegacy, "MSSCIPYA.IME", true, FileVersion(5, 3), IMEID_CHS_VER53},
        {kChsLegacy, "PINTLGNT.IME", true, FileVersion(4, 1), IMEID_CHS_VER41},
        {kChtLegacy, "OTHER.IME", true, FileVersion(5, 1), 0},    // not a known file
        {kChtLegacy, "TINTLGNT.IME", true, FileVersion(7, 0), 0}, // not a known version
        {kChsLegacy, "MSSCIPYA.IME", true, FileVersion(4, 3), 0}, // 4.3 is traditional only
        {kChtLegacy, "TINTLGNT.IME", false, 0, 0},                // no version resource
        {0xE0010404, "TINTLGNT.IME", true, FileVersion(5, 1), 0}, // not a legacy layout
    };
    for (const Row& row : rows)
    {
        // Rows reuse the same layouts, so both the described files and the state start afresh for
        // each one.
        ResetInputContext();
        State().Reset();
        ImeFile file;
        file.fileName = row.fileName;
        file.hasVersion = row.hasVersion;
        file.versionHigh = row.versionHigh;
        // A marker value: it must reach the state when the IME is identified and stay 0 when it is
        // not.
        file.versionLow = 0x1234;
        SetImeFile(row.layout, file);
        SwitchTo(row.layout);
        EXPECT_EQ(State().imeId, row.expectedId) << row.fileName << " " << std::hex << row.versionHigh;
        EXPECT_EQ(State().imeVersionLow, row.expectedId ? 0x1234u : 0u) << row.fileName;
    }
}

TEST_F(ImeLegacy, WithAReadingFunctionAnyFileAndVersionCountsFromTheNextSetUp)
{
    ImeFile file;
    file.fileName = "NEWCHT.IME";
    file.versionHigh = FileVersion(7, 2);
    // Its mere presence is what counts here; the result of 0 is of no interest.
    file.getReadingString = [](InputContextHandle, uint32_t, char16_t*, int*, bool*, uint32_t*)
    { return 0u; };
    SetImeFile(kChtLegacy, file);
    SwitchTo(kChtLegacy);
    EXPECT_EQ(State().imeId, 0u) << "the reading function of the previous layout decides";
    EXPECT_TRUE(State().getReadingString);
    SwitchTo(kChtLegacy);
    // The first switch stored the reading function, so this one accepts the unknown file. The id
    // is major 7, minor 2 and language 0x0404 packed together.
    EXPECT_EQ(State().imeId, 0x07020404u);
}

TEST_F(ImeLegacy, SimplifiedCandidatesAreVerticalOnlyWithoutLegacyIme)
{
    ImeFile file;
    file.fileName = "MSSCIPYA.IME";
    file.versionHigh = FileVersion(5, 3);
    SetImeFile(kChsLegacy, file);
    SwitchTo(kChsLegacy);
    EXPECT_TRUE(State().verticalCandidates) << "the status step runs before identification";
    // Any status refresh would do: the id is known by now, so the orientation is worked out again
    // and comes out horizontal.
    ImeSetConversionMode(nullptr, IME_CMODE_NATIVE);
    Pump();
    EXPECT_FALSE(State().verticalCandidates);
}

TEST_F(ImeLegacy, ReadingComesFromTheReadingFunctionAndItsWindowIsHidden)
{
    std::vector<bool> shown;
    ImeFile file;
    file.fileName = "NEWCHT.IME";
    file.versionHigh = FileVersion(5, 1);
    file.getReadingString =
        [](InputContextHandle context, uint32_t length, char16_t* buffer, int*, bool* vertical, uint32_t*)
    {
        const std::u16string reading = u"\u3105\u3106";
        *vertical = true;
        // A null buffer asks for the length alone and gets 2. A buffer that is too short gets 0
        // and is left unwritten.
        if (!context || (buffer && length < reading.size()))
        {
            return 0u;
        }
        if (buffer)
        {
            reading.copy(buffer, reading.size());
        }
        return static_cast<uint32_t>(reading.size());
    };
    file.showReadingWindow = [&shown](InputContextHandle, bool show)
    {
        shown.push_back(show);
        return true;
    };
    SetImeFile(kChtLegacy, file);
    SwitchTo(kChtLegacy);
    // The file name is not a known one, so only the second switch, which finds the stored reading
    // function, can identify it. Each switch also hides the reading window once, hence two entries
    // in shown.
    SwitchTo(kChtLegacy);
    ASSERT_EQ(State().imeId, IMEID_CHT_VER51);
    EXPECT_EQ(shown, (std::vector<bool>{false, false}));

    // Being unhandled does not stop the update: the reading and its orientation are fetched all
    // the same.
    EXPECT_FALSE(NotifyPrivate(1)) << "5.1 reports through 16, 17 and 26 to 28";
    EXPECT_EQ(State().reading, u"\u3105\u3106");
    EXPECT_TRUE(State().verticalReading);
    EXPECT_TRUE(NotifyPrivate(26));
}

TEST_F(ImeLegacy, PrivateNotificationWithoutLegacyImeClearsTheReading)
{
    Create(kKoreanIme);
    State().reading = u"x";
    EXPECT_FALSE(NotifyPrivate(1));
    EXPECT_EQ(State().reading, u"");
}

TEST_F(ImeLegacy, LegacyReadingIsEmptyHereButItsOrientationIsWorkedOut)
{
    ImeFile file;
    file.fileName = "TINTLGNT.IME";
    file.versionHigh = FileVersion(4, 2);
    SetImeFile(kChtLegacy, file);
    SwitchTo(kChtLegacy);
    ASSERT_EQ(State().imeId, IMEID_CHT_VER42);
    // A leftover reading shows that the notification really empties it.
    State().reading = u"x";
    EXPECT_TRUE(NotifyPrivate(2));
    EXPECT_EQ(State().reading, u"");
    EXPECT_TRUE(State().verticalReading) << "no keyboard mapping setting";
    // The value name is in lower case here and capitalised in the orientation table below; both
    // spellings must be found.
    SetUserSetting(KeyboardMappingKey(0x04020000), "keyboard mapping", {0x23, 0, 0, 0});
    // The orientation is worked out at each notification, so the new setting takes effect without
    // a layout switch.
    NotifyPrivate(2);
    EXPECT_FALSE(State().verticalReading);
}

TEST(ImePrivateNotify, ConsumedByVersionAndData)
{
    struct Row
    {
        uint32_t imeId;
        long data;
        bool consumed;
    };
    // The 4.x rows are consumed on 1 or 2, the later ones on 16, 17 or 26 to 28. The rows with 16
    // on 4.4 and 1 on 5.0 keep the two groups apart, and 29 marks the upper end. Id 0 and the
    // unlisted 7.2 consume nothing.
    const Row rows[] = {
        {IMEID_CHS_VER41, 1, true},  {IMEID_CHT_VER42, 2, true},
        {IMEID_CHS_VER42, 1, true},  {IMEID_CHT_VER43, 2, true},
        {IMEID_CHT_VER44, 1, true},  {IMEID_CHT_VER44, 16, false},
        {IMEID_CHT_VER50, 16, true}, {IMEID_CHT_VER51, 17, true},
        {IMEID_CHT_VER52, 26, true}, {IMEID_CHS_VER53, 27, true},
        {IMEID_CHT_VER60, 28, true}, {IMEID_CHT_VER60, 29, false},
        {IMEID_CHT_VER50, 1, false}, {0, 1, false},
        {0x07020404, 16, false},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(ConsumesPrivateNotify(row.imeId, row.data), row.consumed)
            << std::hex << row.imeId << " " << std::dec << row.data;
    }
}

TEST(ImeReadingOrientation, HorizontalByLayoutLanguageAndKeyboardMapping)
{
    struct Row
    {
        KeyboardLayout layout;
        uint16_t language;
        uint32_t imeId;
        const char* settingKey; // null: no setting
        uint8_t mapping;
        bool horizontal;
    };
    const char* older = "software\\microsoft\\windows\\currentversion\\TINTLGNT";
    const char* newer = "software\\microsoft\\windows\\currentversion\\MSTCIPH";
    // The first three rows are horizontal with no setting at all, through the layout or the
    // missing id. After that the version picks the key and the accepted mappings: with the older
    // key 0x22 and 0x23 pass and 0x24 does not, while with the newer key 0x24 passes and 0x25 does
    // not. Version 6.0 stays vertical even with 0x22, as does 5.1 without a setting.
    const Row rows[] = {
        {kChsLegacy, 0x0804, IMEID_CHS_VER53, nullptr, 0, true},
        {0xE0090404, 0x0404, IMEID_CHT_VER51, nullptr, 0, true},
        {kChtLegacy, 0x0404, 0, nullptr, 0, true},
        {kChtLegacy, 0x0804, IMEID_CHS_VER42, older, 0x22, false}, // not traditional
        {kChtLegacy, 0x0404, IMEID_CHT_VER42, older, 0x22, true},
        {kChtLegacy, 0x0404, IMEID_CHT_VER44, older, 0x24, false},
        {kChtLegacy, 0x0404, IMEID_CHT_VER50, older, 0x23, true},
        {kChtLegacy, 0x0404, IMEID_CHT_VER51, newer, 0x24, true},
        {kChtLegacy, 0x0404, IMEID_CHT_VER52, newer, 0x22, true},
        {kChtLegacy, 0x0404, IMEID_CHT_VER51, newer, 0x25, false},
        {kChtLegacy, 0x0404, IMEID_CHT_VER60, newer, 0x22, false},
        {kChtLegacy, 0x0404, IMEID_CHT_VER51, older, 0x22, false}, // 5.1 reads the newer key
        {kChtLegacy, 0x0404, IMEID_CHT_VER51, nullptr, 0, false},
    };
    ImeState& state = ImeState::Instance();
    for (const Row& row : rows)
    {
        // Drops the previous row's setting. Otherwise the 0x22 stored under the newer key for 6.0
        // would make the following 5.1 row horizontal.
        ResetInputContext();
        if (row.settingKey)
        {
            SetUserSetting(row.settingKey, "Keyboard Mapping", {row.mapping, 0, 0, 0});
        }
        state.Reset();
        // Filled in by hand rather than by a switch, which allows pairs such as a traditional
        // layout with language 0x0804.
        state.layout = row.layout;
        state.language = row.language;
        state.imeId = row.imeId;
        EXPECT_EQ(IsHorizontalReading(state), row.horizontal)
            << std::hex << row.imeId << " mapping " << int{row.mapping};
    }
    // These tests have no fixture to tidy up after them, and the input context and state are
    // shared with the tests that follow.
    ResetInputContext();
    state.Reset();
}

} // namespace
