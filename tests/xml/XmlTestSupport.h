// Helpers of the XML tests: a scoped ANSI code page and the checks that an edited index still
// describes its text as a fresh parse would.
#pragma once

#include "platform/system/System.h"
#include "xml/XMLDocument.h"

#include <gtest/gtest.h>

#include <string>

namespace TarnTest
{

class ScopedAnsiCodePage
{
public:
    explicit ScopedAnsiCodePage(unsigned codePage) : previous_(Platform::GetAnsiCodePage())
    {
        Platform::SetAnsiCodePage(codePage);
    }
    ~ScopedAnsiCodePage() { Platform::SetAnsiCodePage(previous_); }
    ScopedAnsiCodePage(const ScopedAnsiCodePage&) = delete;
    ScopedAnsiCodePage& operator=(const ScopedAnsiCodePage&) = delete;

private:
    unsigned previous_;
};

// Every element record of the edited document lies where a fresh parse of its text puts it.
// Records are compared as sets by start offset, since edits append records out of text order.
inline void ExpectIndexMatchesReparse(const Tarn::XMLDocument& edited)
{
    Tarn::XMLDocument fresh;
    fresh.SetText(std::string_view(edited.GetText()));
    ASSERT_EQ(edited.GetElementCount(), fresh.GetElementCount()) << edited.GetText();
    for (uint32_t i = 1; i <= fresh.GetElementCount(); ++i)
    {
        const Tarn::ElementRecord& expected = *fresh.GetRecord(i);
        bool found = false;
        for (uint32_t j = 1; j <= edited.GetElementCount() && !found; ++j)
        {
            const Tarn::ElementRecord& actual = *edited.GetRecord(j);
            if (actual.start != expected.start)
                continue;
            found = true;
            EXPECT_EQ(actual.length, expected.length) << "element at " << expected.start;
            EXPECT_EQ(actual.StartTagLength(), expected.StartTagLength()) << "element at " << expected.start;
            EXPECT_EQ(actual.EndTagLength(), expected.EndTagLength()) << "element at " << expected.start;
            const uint32_t expectedParent = expected.parent ? fresh.GetRecord(expected.parent)->start : ~0u;
            const uint32_t actualParent = actual.parent ? edited.GetRecord(actual.parent)->start : ~0u;
            EXPECT_EQ(actualParent, expectedParent) << "element at " << expected.start;
        }
        EXPECT_TRUE(found) << "no record at " << expected.start << " in " << edited.GetText();
    }
}

} // namespace TarnTest
