// Rendering benchmark, headless with the software renderer: a game-like frame (1,600 textured 32x32
// quads through the triangle-fan path and 100 glyphs of Korean text) drawn by our renderer and the
// same picture drawn with plain SDL_RenderGeometry and SDL_RenderCopy; and the cost of a new
// string's first frame (glyph creation) against its later frames (cache hits).
#include "platform/render/RenderDevice.h"
#include "platform/render/SpriteBatch.h"
#include "platform/render/Texture.h"
#include "platform/system/System.h"
#include "platform/window/Window.h"
#include "platform/window/WindowMessages.h"
#include "view/Direct2D.h"
#include "view/Mode.h"
#include "view/TextureManager.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr int WIDTH = 1024;
constexpr int HEIGHT = 768;
constexpr int QUADS = 1600;
constexpr int TILE = 32;
constexpr int TEXT_SIZE = 20;
constexpr uint32_t WHITE = 0xFFFFFFFF;
// Colours are packed as alpha, red, green, blue from the top byte down, so this is an opaque dark
// grey. DrawSdl takes the same value apart with shifts.
constexpr uint32_t INK = 0xFF202020;
const std::string FONT = std::string(TARN_RUN_DIR) + "/NanumGothic.ttf";

// Four lines of 25 characters: 100 glyphs.
const char* const TEXT_LINES[] = {
    "올베인의 모험은 여기에서 시작됩니다 카드를 뽑",
    "아 여섯 명의 동료를 모으고 지도를 걸어 다니며",
    "새로운 땅을 찾아가는 작은 이야기 한글 글자가",
    "잘 그려지는지 빠르게 확인하는 시험 문장입니다",
};

// Gives four vertices per quad, clockwise from the top left, so quad i starts at index i * 4.
// DrawOurs and DrawSdl both count on that layout.
std::vector<Platform::TexturedVertex> QuadVertices()
{
    std::vector<Platform::TexturedVertex> vertices;
    vertices.reserve(QUADS * 4);
    for (int i = 0; i < QUADS; ++i)
    {
        // A grid of 40 columns 25 pixels apart and 40 rows 19 apart. As tiles are 32 wide and
        // high, neighbours overlap and really blend. Quad 41 is column 1, row 1, at (24.5, 18.5).
        // PrepareSdl adds the half pixel back.
        const float x = float(i % 40 * 25) - 0.5f;
        const float y = float(i / 40 * 19) - 0.5f;
        // Red climbs while blue falls, repeating every 128 quads: quad 0 gets 0xFF80FFFF and quad
        // 127 gets 0xFFFFFF80.
        const uint32_t tint =
            0xFF000000u | uint32_t(0x80 + i % 128) << 16 | 0xFF00u | uint32_t(0xFF - i % 128);
        vertices.push_back({x, y, 0.5f, 1, tint, 0, 0});
        vertices.push_back({x + TILE, y, 0.5f, 1, tint, 1, 0});
        vertices.push_back({x + TILE, y + TILE, 0.5f, 1, tint, 1, 1});
        vertices.push_back({x, y + TILE, 0.5f, 1, tint, 0, 1});
    }
    return vertices;
}

// A tile with transparent corners, as sprites cut with the colour key have.
void PaintTile(Platform::Texture& texture)
{
    Platform::LockedRect locked;
    texture.LockRect(0, locked, Platform::LOCK_DISCARD);
    for (int y = 0; y < TILE; ++y)
    {
        // The pitch is in bytes and may be more than TILE * 4, so the row is found on a byte
        // pointer before the cast to pixels.
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + y * locked.pitch);
        for (int x = 0; x < TILE; ++x)
        {
            // True in the four 4x4 blocks at the corners, which become fully transparent.
            // Elsewhere red follows x and green follows y, at most 31 * 8 = 248, so neither spills
            // into the next byte: pixel (10, 20) is 0xFF50A060.
            const bool corner = (x < 4 || x >= TILE - 4) && (y < 4 || y >= TILE - 4);
            row[x] = corner ? 0u : 0xFF000000u | uint32_t(x * 8) << 16 | uint32_t(y * 8) << 8 | 0x60u;
        }
    }
    texture.UnlockRect(0);
}

// Draws whatever function is in draw at the moment, so a benchmark changes the picture by
// replacing that function instead of registering another mode.
class SceneMode : public TarnView::Mode
{
public:
    explicit SceneMode(TarnView::Direct2D* renderer) : Mode(0, renderer) {}
    void Draw(float) override
    {
        // The function is empty until the first OurFrame sets it, and calling an empty
        // std::function throws.
        if (draw)
        {
            draw();
        }
    }
    void DrawSprites(float) override {}
    void Update(float) override {}
    void Enter() override {}
    void Leave() override {}
    std::function<void()> draw;
};

// Holds the window, the renderer and the prepared data of both sides. If setting up fails, the
// constructor returns early with ready false and mode, tile and sdl still null, so ready must be
// checked before anything else is used.
struct Scene
{
    Scene()
    {
        Platform::SetHeadless(true);
        Platform::WindowClass windowClass;
        windowClass.className = "TarnRenderBench";
        windowClass.procedure = &Platform::DefWindowProc;
        Platform::RegisterClass(windowClass);
        Platform::Rect outer{0, 0, WIDTH, HEIGHT};
        // Turns the wanted drawing area into the outer bounds of a window with a caption. The size
        // is taken below as the difference of the edges, since left and top need not stay at 0.
        Platform::AdjustWindowRect(outer, Platform::WS_CAPTION, false);
        Platform::CreateWindowParams params;
        params.className = windowClass.className;
        params.style = Platform::WS_CAPTION;
        params.width = outer.right - outer.left;
        params.height = outer.bottom - outer.top;
        window = Platform::CreateWindow(params);
        // The font is loaded only if Init succeeded; both must succeed for the scene to be ready.
        ready = renderer.Init(window, Platform::Rect{0, 0, WIDTH, HEIGHT}, "RenderBench", 60.0f) &&
                renderer.GetFreeType2().LoadFont(FONT);
        if (!ready)
        {
            return;
        }
        // Timed frames run without capture; SamePicture switches it on for its one frame.
        renderer.SetFrameCapture(false);
        // Every frame here is the same picture, which the renderer would otherwise not draw again:
        // the comparison with SDL is of drawing, so every frame is drawn.
        renderer.SetDrawCaching(false);
        tile = renderer.GetTextureManager()->CreateBlank(TILE, TILE);
        PaintTile(*tile->texture);
        auto sceneMode = std::make_unique<SceneMode>(&renderer);
        // The plain pointer is taken before the move, because the renderer owns the mode from then
        // on and draw is still changed through it.
        mode = sceneMode.get();
        renderer.RegisterMode(std::move(sceneMode));
        renderer.ActivateFirstMode();
        for (const char* line : TEXT_LINES)
        {
            // PrepareSdl decodes these bytes as code page 949, so the encoding made here has to
            // agree with it.
            lines.push_back(Platform::Utf8ToAnsi(line));
        }
        // SDL textures belong to the renderer that made them. Taking the window's own renderer
        // lets the SDL side draw the tile and glyph textures that our side created.
        sdl = SDL_GetRenderer(Platform::GetNativeWindow(window));
        OurFrame(); // makes the glyphs that both sides draw
        PrepareSdl();
    }

    // Our frame: quads as the polygons draw them (states, texture, one fan each), then the text.
    void DrawOurs()
    {
        Platform::RenderDevice& device = *renderer.GetDevice();
        for (int i = 0; i < QUADS; ++i)
        {
            device.SetRenderState(Platform::RS_ALPHABLENDENABLE, 1);
            device.SetRenderState(Platform::RS_SRCBLEND, Platform::BLEND_SRCALPHA);
            device.SetRenderState(Platform::RS_DESTBLEND, Platform::BLEND_INVSRCALPHA);
            device.SetSamplerState(0, Platform::SAMP_MAGFILTER, Platform::TEXF_POINT);
            device.SetSamplerState(0, Platform::SAMP_MINFILTER, Platform::TEXF_POINT);
            device.SetTexture(0, tile->texture.get());
            // Two triangles from four vertices, 0-1-2 and 0-2-3, the same split as the index list
            // in DrawSdl.
            device.DrawTriangleFan(&quads[size_t(i) * 4], 2);
            device.SetRenderState(Platform::RS_ALPHABLENDENABLE, 0);
        }
        // The lines start at y 620, 646, 672 and 698. PrepareSdl repeats these numbers and the
        // left edge of 20, so a change here must be made there too, or the pictures no longer
        // match.
        int y = 620;
        for (const std::string& line : lines)
        {
            renderer.DrawText(line, {20, y}, TEXT_SIZE, INK);
            y += 26;
        }
    }

    void OurFrame()
    {
        // Set anew for every frame, because the string benchmarks leave their own function in
        // draw.
        mode->draw = [this] { DrawOurs(); };
        renderer.Render(renderer.GetPeriod());
    }

    // The same picture with SDL alone: the glyph textures are looked up once, beforehand.
    struct Glyph
    {
        // Borrowed from the font's glyph, not owned: nothing here destroys it.
        SDL_Texture* texture;
        SDL_Rect target;
    };

    // Lays the text out by hand from the glyph widths and converts the quads to SDL's vertex
    // format, so that none of this work falls into a timed SDL frame.
    void PrepareSdl()
    {
        int y = 620;
        for (const std::string& line : lines)
        {
            int x = 20;
            for (char16_t unit : Platform::MultiByteToWide(949, line).text)
            {
                const TarnView::TextureInfo* glyph =
                    renderer.GetFreeType2().GetGlyph(uint16_t(unit), TEXT_SIZE);
                // A glyph without a texture has nothing to copy, but its width still moves x
                // along.
                if (glyph->texture)
                {
                    glyphs.push_back({glyph->texture->Native(), {x, y, glyph->width, glyph->height}});
                }
                x += glyph->width;
            }
            y += 26;
        }
        for (const Platform::TexturedVertex& v : quads)
        {
            // Undoes the half-pixel shift of QuadVertices, so quad 0 starts at exactly (0, 0), and
            // reorders the packed colour into red, green, blue, alpha.
            sdlVertices.push_back(
                {{v.x + 0.5f, v.y + 0.5f},
                 {uint8_t(v.color >> 16), uint8_t(v.color >> 8), uint8_t(v.color), uint8_t(v.color >> 24)},
                 {v.u, v.v}});
        }
    }

    // Leaves presenting to the caller: SamePicture has to read the pixels first, as SDL does not
    // promise the back buffer's contents after a present.
    void DrawSdl()
    {
        SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(sdl, 0xFF, 0xFF, 0xFF, 0xFF);
        SDL_RenderClear(sdl);
        SDL_Texture* tileTexture = tile->texture->Native();
        static const int indices[] = {0, 1, 2, 0, 2, 3};
        for (int i = 0; i < QUADS; ++i)
        {
            SDL_SetTextureBlendMode(tileTexture, SDL_BLENDMODE_BLEND);
            SDL_RenderGeometry(sdl, tileTexture, &sdlVertices[size_t(i) * 4], 4, indices, 6);
        }
        for (const Glyph& glyph : glyphs)
        {
            // Shifts bind tighter than &, so each of the three channels comes out as 0x20. These
            // settings stay on the texture, which our renderer shares.
            SDL_SetTextureColorMod(glyph.texture, INK >> 16 & 0xFF, INK >> 8 & 0xFF, INK & 0xFF);
            SDL_SetTextureAlphaMod(glyph.texture, INK >> 24);
            SDL_SetTextureBlendMode(glyph.texture, SDL_BLENDMODE_BLEND);
            SDL_RenderCopy(sdl, glyph.texture, nullptr, &glyph.target);
        }
    }

    void SdlFrame()
    {
        DrawSdl();
        SDL_RenderPresent(sdl);
    }

    // Share of pixels that both pictures have alike.
    double SamePicture()
    {
        renderer.SetFrameCapture(true);
        OurFrame();
        renderer.SetFrameCapture(false);
        // A reference into the device, not a copy. Only SDL calls come between here and the
        // comparison.
        const Platform::CapturedFrame& ours = renderer.GetDevice()->LastFrame();
        DrawSdl();
        std::vector<uint32_t> theirs(size_t(WIDTH) * HEIGHT);
        SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, theirs.data(), WIDTH * 4);
        SDL_RenderPresent(sdl);
        size_t same = 0;
        // Pixels absent from a short capture count as different, since the share is taken of the
        // full 1024 x 768; an empty capture gives 0.
        for (size_t i = 0; i < theirs.size() && i < ours.pixels.size(); ++i)
        {
            // Alpha is forced to opaque on the SDL side, so only colour decides there: 0x00FFFFFF
            // matches a captured 0xFFFFFFFF.
            same += (theirs[i] | 0xFF000000u) == ours.pixels[i];
        }
        return double(same) / double(theirs.size());
    }

    Platform::WindowHandle window = nullptr;
    TarnView::Direct2D renderer;
    bool ready = false;
    SceneMode* mode = nullptr;
    TarnView::TextureInfo* tile = nullptr;
    // Filled by its initialiser before the constructor body runs, so PrepareSdl can already read
    // it.
    std::vector<Platform::TexturedVertex> quads = QuadVertices();
    std::vector<std::string> lines;
    SDL_Renderer* sdl = nullptr;
    std::vector<Glyph> glyphs;
    std::vector<SDL_Vertex> sdlVertices;
};

// Built on the first call, which main makes, and shared by all benchmarks. The glyphs made and the
// function left in draw carry over from one to the next.
Scene& TheScene()
{
    static Scene scene;
    return scene;
}

// Korean syllables from U+AC00 on, taken in order so that every call gives glyphs never seen.
std::string NewKoreanString(int length)
{
    // Kept between calls and shared by all callers. The range holds 11,172 syllables, so with 20
    // per call the counter returns to its start during the 559th call. Code page 949 can encode
    // every one of them.
    static char16_t next = u'\uAC00';
    std::u16string wide;
    for (int i = 0; i < length; ++i)
    {
        wide.push_back(next++);
        if (next > u'\uD7A3')
        {
            next = u'\uAC00';
        }
    }
    return Platform::WideToMultiByte(949, wide).text;
}

void BM_OurFrame(benchmark::State& state)
{
    Scene& scene = TheScene();
    for (auto _ : state)
    {
        scene.OurFrame();
    }
}

void BM_SdlFrame(benchmark::State& state)
{
    Scene& scene = TheScene();
    for (auto _ : state)
    {
        scene.SdlFrame();
    }
}

void BM_NewStringFirstFrame(benchmark::State& state)
{
    Scene& scene = TheScene();
    for (auto _ : state)
    {
        // Making the string and the function stays outside the measurement; only the frame that
        // has to create the glyphs is timed.
        state.PauseTiming();
        const std::string text = NewKoreanString(20);
        // The text is captured by copy because the function stays in the mode after this
        // iteration's string is gone.
        scene.mode->draw = [text, &scene] { scene.renderer.DrawText(text, {20, 20}, TEXT_SIZE, INK); };
        state.ResumeTiming();
        scene.renderer.Render(scene.renderer.GetPeriod());
    }
}

void BM_CachedStringFrame(benchmark::State& state)
{
    Scene& scene = TheScene();
    const std::string text = NewKoreanString(20);
    scene.mode->draw = [text, &scene] { scene.renderer.DrawText(text, {20, 20}, TEXT_SIZE, INK); };
    // This untimed frame creates the glyphs, so the loop measures only frames that find them
    // ready.
    scene.renderer.Render(scene.renderer.GetPeriod());
    for (auto _ : state)
    {
        scene.renderer.Render(scene.renderer.GetPeriod());
    }
}

BENCHMARK(BM_OurFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SdlFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewStringFirstFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CachedStringFrame)->Unit(benchmark::kMicrosecond);

// Median milliseconds per call of `frame`, over rounds of `count` calls.
double MedianMs(const std::function<void()>& frame, int rounds, int count)
{
    std::vector<double> perFrame;
    for (int round = 0; round < rounds; ++round)
    {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < count; ++i)
        {
            frame();
        }
        // Each round adds one value, its average per call, so a single slow call is spread over
        // the round.
        perFrame.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
            count);
    }
    std::sort(perFrame.begin(), perFrame.end());
    // The upper middle value: index 2 of 5 rounds. At least one round is needed, or the vector is
    // empty.
    return perFrame[perFrame.size() / 2];
}

void PrintComparison()
{
    Scene& scene = TheScene();
    const double same = scene.SamePicture();
    double ours = 0;
    double sdl = 0;
    std::vector<double> oursRounds;
    std::vector<double> sdlRounds;
    for (int round = 0; round < 7; ++round) // interleaved, so that both sides see the same machine
    {
        // With one round, MedianMs is simply the average of 30 frames. The median over the seven
        // rounds is taken below, at index 3.
        oursRounds.push_back(MedianMs([&] { scene.OurFrame(); }, 1, 30));
        sdlRounds.push_back(MedianMs([&] { scene.SdlFrame(); }, 1, 30));
    }
    std::sort(oursRounds.begin(), oursRounds.end());
    std::sort(sdlRounds.begin(), sdlRounds.end());
    ours = oursRounds[oursRounds.size() / 2];
    sdl = sdlRounds[sdlRounds.size() / 2];

    // Unlike BM_NewStringFirstFrame, the time here includes making the string. The 5 rounds of 20
    // calls use up 2,000 syllables.
    const double first = MedianMs(
        [&]
        {
            const std::string text = NewKoreanString(20);
            scene.mode->draw = [text, &scene] { scene.renderer.DrawText(text, {20, 20}, TEXT_SIZE, INK); };
            scene.renderer.Render(scene.renderer.GetPeriod());
        },
        5, 20);
    // Must follow the measurement above: it redraws the last string left in draw, whose glyphs
    // exist by now.
    const double cached = MedianMs([&] { scene.renderer.Render(scene.renderer.GetPeriod()); }, 5, 20);

    std::printf("SUMMARY render frame, 1600 quads + 100 glyphs (ms, median)\ttarn %.2f\tplain SDL %.2f\t"
                "tarn/SDL %.2fx\tsame pixels %.2f%%\n",
                ours, sdl, ours / sdl, same * 100.0);
    std::printf(
        "SUMMARY new 20-glyph Korean string, frame (ms, median)\tfirst frame %.2f\tlater frames %.2f\t"
        "first/later %.1fx\n",
        first, cached, first / cached);
}

} // namespace

int main(int argc, char** argv)
{
    // This first call builds the scene, so a failed set-up ends the program before any benchmark
    // can use the null mode pointer.
    if (!TheScene().ready)
    {
        std::fprintf(stderr, "bench_render: no headless renderer or no font (%s)\n", FONT.c_str());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    // Initialize takes the flags it knows out of argv; whatever is left is reported and ends the
    // run.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
    {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintComparison();
    return 0;
}
