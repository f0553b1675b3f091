// A mode that writes what happens to it into a journal, with an optional update behaviour.
#pragma once

#include "view/Direct2D.h"
#include "view/Mode.h"

#include <functional>
#include <string>
#include <vector>

namespace TarnTest
{

using Journal = std::vector<std::string>;

// Writes each call as the mode's number and the call's name, such as "3:Enter", into a journal
// that the test owns. Modes given the same journal show the order of calls between them. The
// journal, and the flag set on destruction, must outlive the mode.
class JournalMode : public TarnView::Mode
{
public:
    JournalMode(int32_t number, TarnView::Direct2D* renderer, Journal& journal, bool* deleted = nullptr)
        : Mode(number, renderer), journal_(journal), deleted_(deleted)
    {
    }
    ~JournalMode() override
    {
        if (deleted_)
        {
            *deleted_ = true;
        }
    }

    void Draw(float frameTime) override { Note("Draw", frameTime); }
    void DrawSprites(float frameTime) override { Note("DrawSprites", frameTime); }
    void Update(float frameTime) override
    {
        Note("Update", frameTime);
        if (onUpdate)
        {
            // Whatever the callback sets off is journalled between "3:Update" and "3:Update done".
            // The mode uses its members afterwards, so the callback must not delete it.
            onUpdate();
            journal_.push_back(Name() + ":Update done");
        }
    }
    void Enter() override { journal_.push_back(Name() + ":Enter"); }
    void Leave() override { journal_.push_back(Name() + ":Leave"); }

    std::function<void()> onUpdate;
    std::vector<float> frameTimes;

private:
    std::string Name() const { return std::to_string(GetNumber()); }
    void Note(const char* what, float frameTime)
    {
        journal_.push_back(Name() + ":" + what);
        frameTimes.push_back(frameTime);
    }

    Journal& journal_;
    bool* deleted_;
};

} // namespace TarnTest
