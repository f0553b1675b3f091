// The settings store: typed reads that fall back on anything out of place, the limits of what it
// keeps, and a file written only when something changed and read back as written.
#include "support/Host.h"
#include "support/LogCapture.h"
#include "support/TempPath.h"
#include "xml/SettingsStore.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{

using Tarn::SettingsStore;

// Exercises a store of named text values, from strict typed reads to the file that keeps them. Set
// and its typed variants put text under a name, and GetInt and GetBool convert it on reading,
// giving the caller's fallback when the text does not fit. A value that differs marks the store as
// changed; Save writes only then and clears the mark when it succeeds, while a failed Save keeps
// it and leaves a reason in SaveProblem. The tests that touch the disk work below a temporary
// folder, which they clear before and after.
TEST(SettingsStore, NumbersAndSwitchesFallBackOnAnythingOutOfPlace)
{
    SettingsStore store("unused");
    struct Case
    {
        const char* text;
        int number; // GetInt(…, fallback -1, 0 to 100)
    };
    // The whole text must be a plain number within the range. " 5" and "5 " fail for their spaces,
    // and "0x10" fails although its leading 0 would be in range. 99999999999 does not fit in an
    // int and must not wrap round to something that does.
    const Case cases[] = {{"0", 0},   {"100", 100}, {"42", 42},   {"101", -1}, {"-1", -1},         {"", -1},
                          {" 5", -1}, {"5 ", -1},   {"0x10", -1}, {"1e2", -1}, {"99999999999", -1}};
    for (const Case& c : cases)
    {
        ASSERT_TRUE(store.Set("n", c.text));
        EXPECT_EQ(store.GetInt("n", -1, 0, 100), c.number) << "'" << c.text << "'";
    }
    EXPECT_EQ(store.GetInt("missing", 7, 0, 100), 7);
    struct Switch
    {
        const char* text;
        bool withTrue; // GetBool with true as the fallback
        bool withFalse;
    };
    // Reading with both fallbacks tells a stored switch from a fallback: "1" and "0" give the same
    // answer twice, while "yes", "2" and the empty text give back whichever fallback was passed.
    for (const Switch c : {Switch{"1", true, true}, Switch{"0", false, false}, Switch{"yes", true, false},
                           Switch{"", true, false}, Switch{"2", true, false}})
    {
        store.Set("b", c.text);
        EXPECT_EQ(store.GetBool("b", true), c.withTrue) << "'" << c.text << "'";
        EXPECT_EQ(store.GetBool("b", false), c.withFalse) << "'" << c.text << "'";
    }
}

TEST(SettingsStore, NamesValuesAndCountsStayWithinTheLimits)
{
    SettingsStore store("unused");
    EXPECT_FALSE(store.Set("", "x"));
    // One byte over the limit is the smallest name that must be refused; the value below is tried
    // the same way.
    EXPECT_FALSE(store.Set(std::string(SettingsStore::MAX_NAME_BYTES + 1, 'n'), "x"));
    EXPECT_FALSE(store.Set("v", std::string(SettingsStore::MAX_VALUE_BYTES + 1, 'v')));
    EXPECT_FALSE(store.Changed()) << "nothing refused is kept";
    // The names k0, k1 and so on are all different, so the store is exactly full afterwards. The
    // values refused above must not have taken up a place.
    for (size_t i = 0; i < SettingsStore::MAX_ENTRIES; ++i)
        ASSERT_TRUE(store.SetInt("k" + std::to_string(i), int(i)));
    EXPECT_FALSE(store.Set("one-more", "x"));
    EXPECT_TRUE(store.Set("k0", "changed")) << "an existing name may still change";
    EXPECT_EQ(store.Values().size(), SettingsStore::MAX_ENTRIES);
}

TEST(SettingsStore, SavedValuesReadBackAndAnUnchangedStoreWritesNothing)
{
    const std::filesystem::path folder = TarnTest::TempPath("settings");
    // A file left by an earlier run would be loaded below and spoil the check that a missing file
    // is no error.
    std::filesystem::remove_all(folder);
    const std::filesystem::path file = folder / "deeper" / "settings.xml";
    SettingsStore store(Platform::FromOsPath(file.string()));
    EXPECT_TRUE(store.Load()) << "no file yet: the defaults, quietly";
    store.SetInt("window_width", 1280);
    // The ampersand, angle brackets and quotes have a meaning in XML, so they come back unchanged
    // only if they are escaped on writing and decoded on reading.
    store.Set("title", "a & b <c> \"d\"");
    store.SetBool("fullscreen", true);
    ASSERT_TRUE(store.Save()) << "the folder is made";
    EXPECT_FALSE(store.Changed());

    SettingsStore again(store.Path());
    ASSERT_TRUE(again.Load());
    EXPECT_EQ(again.Values(), store.Values());

    // With the file gone, its absence after a Save that reports success proves that nothing was
    // written.
    std::filesystem::remove(file);
    ASSERT_TRUE(again.Save());
    EXPECT_FALSE(std::filesystem::exists(file)) << "nothing changed, nothing written";
    again.SetInt("window_width", 1280);
    ASSERT_TRUE(again.Save());
    EXPECT_FALSE(std::filesystem::exists(file)) << "the same value is no change";
    std::filesystem::remove_all(folder);
}

// The configuration folder named at a file, or a folder where the file goes: the settings cannot
// be kept, and the one line that says so names the file and the reason.
TEST(SettingsStore, ASaveThatCannotBeDoneSaysWhereAndWhyInOneLine)
{
    const std::filesystem::path root = TarnTest::TempPath("unsaved");
    std::filesystem::remove_all(root);
    // This makes settings.xml itself a folder, for the second case. The plain file made next
    // serves the first case, where a folder would have to be created below it.
    std::filesystem::create_directories(root / "config" / "olvane" / "settings.xml");
    std::ofstream(root / "file") << "not a folder";
    struct Case
    {
        std::filesystem::path file;
        const char* why;
    };
    const Case cases[] = {{root / "file" / "olvane" / "settings.xml", "cannot be made"},
                          {root / "config" / "olvane" / "settings.xml", "a folder is in its place"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file.string());
        SettingsStore store(Platform::FromOsPath(c.file.string()));
        // Without a change Save would have nothing to write and would succeed.
        store.SetInt("volume", 40);
        TarnTest::LogCapture log;
        EXPECT_FALSE(store.Save());
        EXPECT_TRUE(store.Changed()) << "still to be saved";
        const std::string line = "settings file [" + Platform::ToOsPath(store.Path()) + "] cannot be saved: ";
        // Finding the text at position 0 means that the message begins with it.
        EXPECT_EQ(store.SaveProblem().find(line), 0u) << store.SaveProblem();
        EXPECT_NE(store.SaveProblem().find(c.why), std::string::npos) << store.SaveProblem();
        // Together the two counts rule out a second line about the same file: one line contains
        // the text, and that line is the full problem behind the name of the function.
        EXPECT_EQ(log.Count(line), 1u);
        EXPECT_EQ(log.CountExact("Tarn::SettingsStore::Save " + store.SaveProblem()), 1u);
    }
    // The same value saves without trouble where the path is free, and then no problem is
    // reported.
    SettingsStore saved(Platform::FromOsPath((root / "saved.xml").string()));
    saved.SetInt("volume", 40);
    ASSERT_TRUE(saved.Save());
    EXPECT_EQ(saved.SaveProblem(), "");
    std::filesystem::remove_all(root);
}

TEST(SettingsStore, TheDefaultPathFollowsTheConfigurationFolder)
{
    if (TestHost::IsWindows())
        GTEST_SKIP()
            << "Windows keeps settings in the roaming application data folder, not under XDG_CONFIG_HOME";
    {
        // The block ends this setting before the variable is set again below. Only the path text
        // is compared, so the folder need not exist.
        TestHost::ScopedEnvironment config("XDG_CONFIG_HOME", "/somewhere/config");
        EXPECT_EQ(Platform::ToOsPath(SettingsStore::DefaultPath("olvane")),
                  "/somewhere/config/olvane/settings.xml");
    }
    TestHost::ScopedEnvironment unset("XDG_CONFIG_HOME", nullptr);
    // Without XDG_CONFIG_HOME the path is built from HOME, so the check is left out where HOME is
    // missing or empty.
    const char* home = std::getenv("HOME");
    if (home && *home)
    {
        EXPECT_EQ(Platform::ToOsPath(SettingsStore::DefaultPath("game", "s.xml")),
                  std::string(home) + "/.config/game/s.xml");
    }
}

} // namespace
