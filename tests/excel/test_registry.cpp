// The loader registry: its fixed order, finding a loader by its exact class, the empty registry,
// and the stop at the first loader that fails.
#include "excel/DataLoader.h"
#include "excel/TableFolder.h"
#include "excel/TableLog.h"
#include "game/tables/ClassLoader.h"
#include "game/tables/ImageLoader.h"
#include "game/tables/TendencyTestLoader.h"
#include "game/tables/TribeLoader.h"
#include "platform/system/System.h"

#include <gtest/gtest.h>

#include <string>
#include <typeindex>
#include <vector>

namespace
{

using namespace TarnExcel;

// Exercises DataLoader with real table loaders, which enlist themselves in the registry passed to
// their constructor and leave it when destroyed. Most tests fill the fixture's own registry, apart
// from the process-wide one, and compare its order, lookups, load result and logged errors. Load
// reads relative paths, so the tests that load files create a TableFolder first and put fixtures
// in it. The order is compared through the dynamic type of each enlisted loader, which tells them
// apart without knowing the instances.
std::vector<std::type_index> TypesInOrder(const DataLoader& registry)
{
    std::vector<std::type_index> types;
    for (Loader* loader : registry.Loaders())
        types.emplace_back(typeid(*loader));
    return types;
}

const std::vector<std::type_index> loadOrder = {typeid(TendencyTestLoader), typeid(ImageLoader),
                                                typeid(TribeLoader), typeid(ClassLoader)};

class RegistryTest : public ::testing::Test
{
protected:
    // Runs before the members are destroyed, so the platform stops using clock_ while it still
    // exists.
    ~RegistryTest() override { Platform::SetClock(previousClock_); }

    Platform::ManualClock clock_;
    // Must stay below clock_, whose address it installs, and above the log and registry, which are
    // then built with the manual clock in place.
    Platform::Clock* previousClock_ = Platform::SetClock(&clock_);
    TarnTest::LogCapture log_;
    DataLoader registry_;
};

// The process-wide registry holds the game's four tables, each enlisted from its own file.
TEST_F(RegistryTest, ProcessRegistryHoldsTheGameTablesInLoadOrder)
{
    EXPECT_EQ(TypesInOrder(DataLoader::Instance()), loadOrder);
}

TEST_F(RegistryTest, OrderDoesNotDependOnConstructionOrder)
{
    // Built in exactly the reverse of loadOrder, so a registry that kept the order of enlisting
    // would fail here.
    ClassLoader classes(registry_);
    TribeLoader tribes(registry_);
    ImageLoader images(registry_);
    TendencyTestLoader tendencies(registry_);

    EXPECT_EQ(TypesInOrder(registry_), loadOrder);
}

TEST_F(RegistryTest, FindMatchesTheExactClassOnly)
{
    ClassLoader classes(registry_);

    EXPECT_EQ(registry_.Find<ClassLoader>(), &classes);
    EXPECT_EQ(registry_.Find<TribeLoader>(), nullptr);
    // ClassLoader is a Loader, yet asking for the base finds nothing: a lookup does not settle for
    // a derived class.
    EXPECT_EQ(registry_.Find<Loader>(), nullptr);

    ClassLoader* shared = DataLoader::Instance().Find<ClassLoader>();
    ASSERT_NE(shared, nullptr);
    EXPECT_NE(shared, &classes);
    EXPECT_EQ(DataLoader::Instance().Find<Loader>(), nullptr);
}

TEST_F(RegistryTest, ADestroyedLoaderLeavesItsRegistry)
{
    {
        TribeLoader tribes(registry_);
        EXPECT_EQ(registry_.Loaders().size(), 1u);
    }
    EXPECT_TRUE(registry_.Loaders().empty());
    EXPECT_EQ(registry_.Find<TribeLoader>(), nullptr);
}

TEST_F(RegistryTest, AnEmptyRegistryFailsWithItsHint)
{
    EXPECT_FALSE(registry_.Load());
    EXPECT_EQ(TarnTest::TableErrors(log_),
              std::vector<std::string>{
                  "Failed. Loader is empty(). Please check linker option. turn on /OPT:NOREF ?"});
}

TEST_F(RegistryTest, StopsAtTheFirstLoaderThatFails)
{
    // Image.XML is left out on purpose, so the second loader in the order fails. The tribe and
    // class files are present, so their counts of 0 below show that loading stopped and not that
    // their data was missing.
    TarnTest::TableFolder folder;
    folder.Add("tendency_rows.xml", "TendencyTest.XML");
    folder.Add("tribe_rows.xml", "Tribe.XML");
    folder.Add("class_three_rows.xml", "Class.XML");
    TendencyTestLoader tendencies(registry_);
    ImageLoader images(registry_);
    TribeLoader tribes(registry_);
    ClassLoader classes(registry_);

    EXPECT_FALSE(registry_.Load());

    EXPECT_EQ(tendencies.Count(), 2u);
    EXPECT_EQ(tribes.Count(), 0u);
    EXPECT_EQ(classes.Count(), 0u);
    EXPECT_EQ(TarnTest::TableErrors(log_),
              (std::vector<std::string>{
                  "TarnExcel::ImageLoader::Load, Open() Failed. Path(./XML/Image.XML",
                  "TarnExcel::ImageLoader::Load, ./XML/Image.XML: No such file or directory",
                  "Failed. [TarnExcel::ImageLoader]",
              }));
}

TEST_F(RegistryTest, SucceedsWhenEveryLoaderDoes)
{
    TarnTest::TableFolder folder;
    folder.Add("tendency_rows.xml", "TendencyTest.XML");
    folder.Add("image_rows.xml", "Image.XML");
    folder.Add("tribe_rows.xml", "Tribe.XML");
    folder.Add("class_three_rows.xml", "Class.XML");
    TendencyTestLoader tendencies(registry_);
    ImageLoader images(registry_);
    TribeLoader tribes(registry_);
    ClassLoader classes(registry_);

    EXPECT_TRUE(registry_.Load());

    EXPECT_EQ(images.Count(), 2u);
    EXPECT_EQ(classes.Count(), 3u);
    // TableErrors keeps error lines and drops warnings, so a warning about the fixtures' rows
    // would not fail this test.
    EXPECT_TRUE(TarnTest::TableErrors(log_).empty());
}

} // namespace
