// The numbers and records the renderer speaks: result codes, formats, state numbers, the
// presentation parameters, vertices and rectangles. Values keep the ones the renderer's callers store.
#pragma once

#include "platform/window/Window.h"

#include <cstdint>

namespace Platform
{

// ---------------------------------------------------------------------------------------------
// Results: 0 is success, negative values are failures.
// ---------------------------------------------------------------------------------------------

using RenderResult = int32_t;

constexpr RenderResult RENDER_OK = 0;
constexpr RenderResult RENDER_FAIL = int32_t(0x80004005);
constexpr RenderResult RENDER_OUT_OF_MEMORY = int32_t(0x8007000E);
constexpr RenderResult RENDER_DEVICE_LOST = int32_t(0x88760868);
constexpr RenderResult RENDER_DEVICE_NOT_RESET = int32_t(0x88760869);
constexpr RenderResult RENDER_NOT_AVAILABLE = int32_t(0x8876086A);
constexpr RenderResult RENDER_INVALID_CALL = int32_t(0x8876086C);

// Whether a render result is an error code (negative) rather than success.
inline bool RenderFailed(RenderResult result)
{
    return result < 0;
}

// ---------------------------------------------------------------------------------------------
// Formats, device kinds, presentation
// ---------------------------------------------------------------------------------------------

constexpr uint32_t FORMAT_UNKNOWN = 0;
constexpr uint32_t FORMAT_R8G8B8 = 20;
constexpr uint32_t FORMAT_A8R8G8B8 = 21;
constexpr uint32_t FORMAT_X8R8G8B8 = 22;
constexpr uint32_t FORMAT_R5G6B5 = 23;
constexpr uint32_t FORMAT_D16 = 80;

// Hardware devices are accelerated renderers; the reference device is the software renderer.
constexpr uint32_t DEVICE_TYPE_HARDWARE = 1;
constexpr uint32_t DEVICE_TYPE_REFERENCE = 2;

constexpr uint32_t CREATE_SOFTWARE_VERTEXPROCESSING = 0x20;
constexpr uint32_t CREATE_HARDWARE_VERTEXPROCESSING = 0x40;

constexpr uint32_t SWAP_EFFECT_DISCARD = 1;
constexpr uint32_t SWAP_EFFECT_FLIP = 2;
constexpr uint32_t SWAP_EFFECT_COPY = 3;

// Interval 0 (default) and 1 wait for the display's retrace; immediate never waits.
constexpr uint32_t PRESENT_INTERVAL_DEFAULT = 0;
constexpr uint32_t PRESENT_INTERVAL_ONE = 1;
constexpr uint32_t PRESENT_INTERVAL_IMMEDIATE = 0x80000000;

constexpr uint32_t CLEAR_TARGET = 0x1;
constexpr uint32_t CLEAR_ZBUFFER = 0x2;
constexpr uint32_t CLEAR_STENCIL = 0x4;

constexpr uint32_t LOCK_DISCARD = 0x2000;
constexpr uint32_t LOCK_READONLY = 0x10;

// The sprite batch's Begin flag: draws blend with source alpha.
constexpr uint32_t SPRITE_ALPHABLEND = 0x10;

// ---------------------------------------------------------------------------------------------
// State numbers. Blending and filtering are honoured; every other state is kept and read back.
// ---------------------------------------------------------------------------------------------

constexpr uint32_t RS_ZENABLE = 7;
constexpr uint32_t RS_ALPHATESTENABLE = 15;
constexpr uint32_t RS_SRCBLEND = 19;
constexpr uint32_t RS_DESTBLEND = 20;
constexpr uint32_t RS_CULLMODE = 22;
constexpr uint32_t RS_ALPHAREF = 24;
constexpr uint32_t RS_ALPHAFUNC = 25;
constexpr uint32_t RS_ALPHABLENDENABLE = 27;
constexpr uint32_t RS_LIGHTING = 137;
constexpr uint32_t RENDER_STATE_COUNT = 256;

constexpr uint32_t BLEND_ZERO = 1;
constexpr uint32_t BLEND_ONE = 2;
constexpr uint32_t BLEND_SRCALPHA = 5;
constexpr uint32_t BLEND_INVSRCALPHA = 6;

constexpr uint32_t CMP_NEVER = 1;
constexpr uint32_t CMP_GREATER = 5;
constexpr uint32_t CMP_NOTEQUAL = 6;
constexpr uint32_t CMP_ALWAYS = 8;

constexpr uint32_t CULL_NONE = 1;
constexpr uint32_t CULL_CCW = 3;

constexpr uint32_t TSS_COLOROP = 1;
constexpr uint32_t TSS_COLORARG1 = 2;
constexpr uint32_t TSS_COLORARG2 = 3;
constexpr uint32_t TSS_ALPHAOP = 4;
constexpr uint32_t TSS_ALPHAARG1 = 5;
constexpr uint32_t TSS_ALPHAARG2 = 6;
constexpr uint32_t TEXTURE_STAGE_STATE_COUNT = 33;
constexpr uint32_t TEXTURE_STAGE_COUNT = 8;

constexpr uint32_t TOP_SELECTARG1 = 2;
constexpr uint32_t TOP_MODULATE = 4;
constexpr uint32_t TA_DIFFUSE = 0;
constexpr uint32_t TA_TEXTURE = 2;

constexpr uint32_t SAMP_MAGFILTER = 5;
constexpr uint32_t SAMP_MINFILTER = 6;
constexpr uint32_t SAMP_MIPFILTER = 7;
constexpr uint32_t SAMPLER_STATE_COUNT = 14;

constexpr uint32_t TEXF_NONE = 0;
constexpr uint32_t TEXF_POINT = 1;
constexpr uint32_t TEXF_LINEAR = 2;

// Vertex format of TexturedVertex: transformed position with reciprocal w, diffuse, one uv pair.
constexpr uint32_t FVF_XYZRHW = 0x004;
constexpr uint32_t FVF_DIFFUSE = 0x040;
constexpr uint32_t FVF_TEX1 = 0x100;
constexpr uint32_t FVF_TEXTURED_VERTEX = FVF_XYZRHW | FVF_DIFFUSE | FVF_TEX1; // 0x144

// ---------------------------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------------------------

struct DisplayMode
{
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t refreshRate = 0;
    uint32_t format = FORMAT_UNKNOWN;
};

// Fourteen fields, zero meaning "default" for every one of them.
struct PresentParameters
{
    uint32_t backBufferWidth = 0;
    uint32_t backBufferHeight = 0;
    uint32_t backBufferFormat = FORMAT_UNKNOWN;
    uint32_t backBufferCount = 0;
    uint32_t multiSampleType = 0;
    uint32_t multiSampleQuality = 0;
    uint32_t swapEffect = 0;
    WindowHandle deviceWindow = nullptr;
    int32_t windowed = 0;
    int32_t enableAutoDepthStencil = 0;
    uint32_t autoDepthStencilFormat = FORMAT_UNKNOWN;
    uint32_t flags = 0;
    uint32_t fullScreenRefreshRate = 0;
    uint32_t presentationInterval = PRESENT_INTERVAL_DEFAULT;
};

// What the image loader reports of the source file.
struct ImageInfo
{
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t depth = 1;
    uint32_t mipLevels = 1;
    uint32_t format = FORMAT_UNKNOWN;
};

// A pre-transformed vertex: screen position in pixels (pixel centres at whole numbers), diffuse
// colour as ARGB, texture coordinates.
struct TexturedVertex
{
    float x = 0;
    float y = 0;
    float z = 0;
    float rhw = 1;
    uint32_t color = 0xFFFFFFFF;
    float u = 0;
    float v = 0;
};
static_assert(sizeof(TexturedVertex) == 28, "the vertex stride the callers rely on");

// Left, top, right, bottom in texels.
struct SourceRect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// A position or centre for the sprite batch.
struct Vector3
{
    float x = 0;
    float y = 0;
    float z = 0;
};

// A locked surface: 32-bit texels 0xAARRGGBB, rows `pitch` bytes apart.
struct LockedRect
{
    int32_t pitch = 0;
    void* bits = nullptr;
};

} // namespace Platform
