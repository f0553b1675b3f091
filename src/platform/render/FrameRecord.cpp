// Draws kept for a frame: sent to SDL in the order they came, with the same calls the device made
// when it drew at once, and compared with the last presented frame's.
#include "platform/render/FrameRecord.h"

#include <cstring>

namespace Platform::Detail
{
namespace
{

// Records draw commands in a list with their fan vertices in one shared array, and replays them on
// an SDL renderer. Add appends, and Send walks on from sent_, the index of the first command not
// yet sent, so it can be called after each draw or once for a whole frame. SameAs compares two
// records command by command and then vertex by vertex. Clear and Swap must treat sent_ together
// with the commands it indexes.
bool SameColor(const SDL_Color& a, const SDL_Color& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

bool SameRect(const SDL_Rect& a, const SDL_Rect& b)
{
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

bool SameRect(const SDL_FRect& a, const SDL_FRect& b)
{
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// Comparing `first` and `count` makes equal commands name the same vertex range, which lets SameAs
// compare the vertices as one block.
bool SameCommand(const DrawCommand& a, const DrawCommand& b)
{
    return a.kind == b.kind && a.serial == b.serial && a.version == b.version && a.blend == b.blend &&
           a.scale == b.scale && SameColor(a.color, b.color) && SameRect(a.from, b.from) &&
           SameRect(a.to, b.to) && a.first == b.first && a.count == b.count;
}

} // namespace

void FrameRecord::Add(DrawCommand command, const SDL_Vertex* vertices)
{
    if (command.kind == DrawCommand::Kind::Geometry)
    {
        // An offset, not a pointer, because the array may move as it grows. Fans of 4 and 3
        // vertices get `first` 0 and 4.
        command.first = uint32_t(vertices_.size());
        vertices_.insert(vertices_.end(), vertices, vertices + command.count);
    }
    commands_.push_back(command);
}

bool FrameRecord::Send(SDL_Renderer* renderer)
{
    bool ok = true;
    // A failed draw counts as sent too, so a later call does not repeat it.
    for (; sent_ < commands_.size(); ++sent_)
    {
        // SendOne stands left of the && so that the remaining draws are still sent after one has
        // failed.
        ok = SendOne(renderer, commands_[sent_]) && ok;
    }
    return ok;
}

// SDL keeps blend, scale and modulation settings on the texture or renderer between calls, so each
// kind sets what it relies on before drawing.
bool FrameRecord::SendOne(SDL_Renderer* renderer, const DrawCommand& command)
{
    const SDL_Color& c = command.color;
    switch (command.kind)
    {
    case DrawCommand::Kind::Clear:
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
        return SDL_RenderClear(renderer) == 0;
    case DrawCommand::Kind::Geometry:
    {
        if (command.native)
        {
            SDL_SetTextureBlendMode(command.native, command.blend);
            SDL_SetTextureScaleMode(command.native, command.scale);
        }
        else
        {
            // Without a texture, SDL takes the blend mode from the renderer.
            SDL_SetRenderDrawBlendMode(renderer, command.blend);
        }
        indices_.clear();
        // Turns the fan into triangles around vertex 0: four vertices give (0,1,2) and (0,2,3).
        // Indices count from the command's own first vertex, as the pointer passed below is
        // already moved there.
        for (uint32_t i = 1; i + 1 < command.count; ++i)
        {
            indices_.insert(indices_.end(), {0, int(i), int(i + 1)});
        }
        return SDL_RenderGeometry(renderer, command.native, vertices_.data() + command.first,
                                  int(command.count), indices_.data(), int(indices_.size())) == 0;
    }
    case DrawCommand::Kind::Copy:
    {
        SDL_SetTextureBlendMode(command.native, SDL_BLENDMODE_NONE);
        // A sprite drawn earlier from the same texture may have left its colour and alpha on it.
        SDL_SetTextureColorMod(command.native, 255, 255, 255);
        SDL_SetTextureAlphaMod(command.native, 255);
        SDL_SetTextureScaleMode(command.native, SDL_ScaleModeNearest);
        const SDL_Rect to{int(command.to.x), int(command.to.y), int(command.to.w), int(command.to.h)};
        return SDL_RenderCopy(renderer, command.native, &command.from, &to) == 0;
    }
    case DrawCommand::Kind::Sprite:
        SDL_SetTextureColorMod(command.native, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(command.native, c.a);
        SDL_SetTextureBlendMode(command.native, command.blend);
        SDL_SetTextureScaleMode(command.native, command.scale);
        return SDL_RenderCopyF(renderer, command.native, &command.from, &command.to) == 0;
    }
    return false;
}

bool FrameRecord::SameAs(const FrameRecord& other) const
{
    // Equal sizes keep the indexing and the memory comparison below within both records.
    if (commands_.size() != other.commands_.size() || vertices_.size() != other.vertices_.size())
    {
        return false;
    }
    for (size_t i = 0; i < commands_.size(); ++i)
    {
        if (!SameCommand(commands_[i], other.commands_[i]))
        {
            return false;
        }
    }
    // SDL_Vertex is five 4-byte members: no padding to compare.
    return vertices_.empty() ||
           std::memcmp(vertices_.data(), other.vertices_.data(), vertices_.size() * sizeof(SDL_Vertex)) == 0;
}

void FrameRecord::Clear()
{
    commands_.clear();
    vertices_.clear();
    // Left at its old value, it would make Send pass over the next frame's first draws.
    sent_ = 0;
}

// The index scratch stays behind, since SendOne refills it for each fan.
void FrameRecord::Swap(FrameRecord& other)
{
    commands_.swap(other.commands_);
    vertices_.swap(other.vertices_);
    std::swap(sent_, other.sent_);
}

} // namespace Platform::Detail
