// A program built on the SDK's table library alone, as a game other than ours is: the
// process-wide registry starts empty, and the program's own loader is the one it runs.
#include "excel/DataLoader.h"
#include "excel/TableFolder.h"
#include "excel/TableLoader.h"
#include "excel/TableLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace TarnExcel;

struct Greeting
{
    int Index = 0;
    std::string Text;
};

struct GreetingTable
{
    static constexpr const char* operation = "GreetingLoader::Load";
    static constexpr const char* path = "./XML/Greeting.XML";
    static constexpr const char* listPath = "/GreetingList";
    static constexpr int rank = 1;
    static constexpr bool mustHaveRows = true;
    static constexpr Field<Greeting> fields[] = {{"Index", &Greeting::Index}, {"Text", &Greeting::Text}};
};

class GreetingLoader final : public TableLoader<Greeting, GreetingTable>
{
public:
    GreetingLoader() = default;
};

TEST(SdkRegistry, TheProcessRegistryHoldsNoLoaderOfItsOwn)
{
    EXPECT_TRUE(DataLoader::Instance().Loaders().empty());
}

TEST(SdkRegistry, AGameLoaderEnlistsInTheProcessRegistryAndLoadsFromItsFile)
{
    TarnTest::TableFolder folder;
    folder.Write("Greeting.XML", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GreetingList>\n"
                                 "\t<Data Index=\"1\" Text=\"hello\"/>\n</GreetingList>\n");
    TarnTest::LogCapture log;
    GreetingLoader greetings; // no registry given: the process-wide one

    EXPECT_EQ(DataLoader::Instance().Loaders(), std::vector<Loader*>{&greetings});
    ASSERT_TRUE(DataLoader::Instance().Load());
    EXPECT_EQ(greetings.Get(1).Text, "hello");
    EXPECT_TRUE(TarnTest::TableErrors(log).empty());
}

} // namespace
