// The render device over an SDL renderer. Positions follow the convention of pre-transformed
// vertices (pixel centres at whole numbers), so they are moved by half a pixel for SDL, whose pixel
// centres lie at .5.
#include "platform/render/RenderDevice.h"

#include "platform/render/DeviceContext.h"
#include "platform/render/ImageFile.h"
#include "platform/render/SpriteBatch.h"
#include "platform/render/Texture.h"
#include "platform/window/ContentScaling.h"

#include <algorithm>
#include <utility>

namespace Platform
{

namespace
{

// Implements a render device with Direct3D-style states and calls on top of one SDL renderer. Draw
// calls check their arguments, translate the stored states and pass a command to the shared
// context, which sends it at once or keeps it for Present. Present compares the kept frame with
// the last shown one, then sends, captures, scales and shows it, or skips it. When the window
// scales its content, drawing goes to a canvas texture that is copied to the window at the end.
// SDL events can mark the device lost; TestCooperativeLevel and then Reset bring it back.
constexpr float PIXEL_CENTRE_OFFSET = 0.5f;

// Any filter value from TEXF_LINEAR upwards counts as linear, and those below as nearest.
SDL_ScaleMode ScaleModeFor(uint32_t filter)
{
    return filter >= TEXF_LINEAR ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
}

// Alpha is never negative, so against a reference of 0 "not equal" and "greater" both pass exactly
// the texels with some alpha.
bool RejectsOnlyTransparent(uint32_t alphaFunc, uint32_t alphaRef)
{
    return alphaRef == 0 && (alphaFunc == CMP_NOTEQUAL || alphaFunc == CMP_GREATER);
}

// Epochs of all devices come from one counter, so that a new device never repeats an old one's.
uint64_t NextEpoch()
{
    // The atomic keeps values unique across threads. The first one handed out is 1.
    static std::atomic<uint64_t> last{0};
    return ++last;
}

} // namespace

// The order matters: the present parameters fill in a back buffer size given as 0, which the
// window scaling below uses, and the default states read the depth setting from them. A headless
// device captures its frames from the start.
RenderDevice::RenderDevice(std::shared_ptr<Detail::DeviceContext> context, const PresentParameters& params,
                           bool headless)
    : context_(std::move(context)), headless_(headless), capture_(headless), epoch_(NextEpoch())
{
    ApplyPresentParameters(params);
    SetDefaultStates();
    // SDL keeps the bare `this` pointer until the destructor removes the watch, so the device must
    // stay at its address.
    SDL_AddEventWatch(&RenderDevice::OnSdlEvent, this);
    ScaleWindowContent(params_.deviceWindow, int(params_.backBufferWidth), int(params_.backBufferHeight));
    ChooseTarget();
}

RenderDevice::~RenderDevice()
{
    // Removed first, so that no event reaches a device that is being taken apart.
    SDL_DelEventWatch(&RenderDevice::OnSdlEvent, this);
    // Kept draws hold bare SDL texture pointers; they are dropped here, not sent.
    context_->frame.Clear();
    context_->shown.Clear();
    context_->boundTexture = nullptr;
    context_->target = nullptr;
    // The scaled picture's texture goes first, while the window is the target again: a renderer
    // destroyed with a texture target still set leaks a piece of the window's state.
    if (canvas_)
    {
        SDL_SetRenderTarget(context_->renderer, nullptr);
        SDL_DestroyTexture(canvas_);
        canvas_ = nullptr;
    }
    SDL_DestroyRenderer(context_->renderer);
    context_->renderer = nullptr;
}

// SDL runs a watch while an event is being queued, possibly on another thread, so this only marks
// state and leaves the drawing to later calls.
int RenderDevice::OnSdlEvent(void* self, SDL_Event* event)
{
    auto* device = static_cast<RenderDevice*>(self);
    if (event->type == SDL_RENDER_DEVICE_RESET)
    {
        // A device reset takes the textures with it, so Reset alone cannot recover from it.
        device->MarkLost(false);
    }
    else if (event->type == SDL_RENDER_TARGETS_RESET)
    {
        // Here only the contents of target textures are gone, and the device can be reset.
        device->MarkLost(true);
    }
    else if (event->type == SDL_WINDOWEVENT)
    {
        device->windowChanged_ = true; // exposed, resized, shown: the window needs its picture
    }
    return 1;
}

// Starts a new epoch and makes the next successful present go through even when its draws are
// unchanged. With `resettable` false it also sets the flag that makes Reset refuse.
void RenderDevice::MarkLost(bool resettable)
{
    if (!resettable)
    {
        resourcesLost_ = true;
    }
    epoch_ = NextEpoch();
    windowChanged_ = true;
    state_ = State::Lost;
}

void RenderDevice::SimulateLoss(bool resettable)
{
    MarkLost(resettable);
}

// ---------------------------------------------------------------------------------------------
// Device states
// ---------------------------------------------------------------------------------------------

RenderResult RenderDevice::TestCooperativeLevel()
{
    switch (state_.load())
    {
    case State::Ready:
        return RENDER_OK;
    case State::Lost:
        // The loss is reported once, and this call moves the device on: the next one answers
        // RENDER_DEVICE_NOT_RESET. Reset refuses while the state is still Lost, so a caller has to
        // come through here first.
        state_ = State::NotReset;
        return RENDER_DEVICE_LOST;
    case State::NotReset:
        break;
    }
    return RENDER_DEVICE_NOT_RESET;
}

RenderResult RenderDevice::Reset(PresentParameters& params)
{
    if (state_ == State::Lost || resourcesLost_)
    {
        return RENDER_DEVICE_LOST;
    }
    ApplyPresentParameters(params);
    // The caller gets the parameters in effect, with a width or height of 0 replaced by the
    // renderer's size.
    params = params_;
    SetDefaultStates();
    inScene_ = false;
    epoch_ = NextEpoch();
    // Draws kept before the reset belong to the old epoch and are not shown.
    context_->frame.Clear();
    // Forces the next frame out even if it draws the same as the last one shown.
    context_->changed = true;
    state_ = State::Ready;
    return RENDER_OK;
}

void RenderDevice::ApplyPresentParameters(const PresentParameters& params)
{
    params_ = params;
    int width = 0;
    int height = 0;
    // Only sizes given as 0 are filled in; if the query fails they stay 0.
    if (SDL_GetRendererOutputSize(context_->renderer, &width, &height) == 0)
    {
        params_.backBufferWidth = params_.backBufferWidth ? params_.backBufferWidth : uint32_t(width);
        params_.backBufferHeight = params_.backBufferHeight ? params_.backBufferHeight : uint32_t(height);
    }
    // Waiting for the retrace would only slow a run that nobody watches.
    const bool wantVsync = params.presentationInterval != PRESENT_INTERVAL_IMMEDIATE && !headless_;
    const int result = SDL_RenderSetVSync(context_->renderer, wantVsync ? 1 : 0);
    // True only when waiting was wanted and the renderer accepted it.
    vsync_ = wantVsync && result == 0;
}

// Puts every state back to its starting value, unbinds the texture and returns drawing to the back
// buffer. Arrays are zeroed first, so just the values other than 0 are listed. params_ must be set
// before this runs.
void RenderDevice::SetDefaultStates()
{
    renderStates_.fill(0);
    renderStates_[RS_ZENABLE] = params_.enableAutoDepthStencil ? 1 : 0;
    renderStates_[RS_SRCBLEND] = BLEND_ONE;
    renderStates_[RS_DESTBLEND] = BLEND_ZERO;
    renderStates_[RS_CULLMODE] = CULL_CCW;
    renderStates_[RS_ALPHAFUNC] = CMP_ALWAYS;
    renderStates_[RS_LIGHTING] = 1;
    for (auto& stage : stageStates_)
    {
        stage.fill(0);
        stage[TSS_COLOROP] = 1; // disabled
        stage[TSS_ALPHAOP] = 1;
        stage[TSS_COLORARG1] = TA_TEXTURE;
        stage[TSS_COLORARG2] = 1; // current
        stage[TSS_ALPHAARG1] = TA_TEXTURE;
        stage[TSS_ALPHAARG2] = 1;
    }
    // Stage 0 alone starts active: colour is modulated and alpha comes from the first argument,
    // the texture.
    stageStates_[0][TSS_COLOROP] = TOP_MODULATE;
    stageStates_[0][TSS_ALPHAOP] = TOP_SELECTARG1;
    for (auto& sampler : samplerStates_)
    {
        sampler.fill(0);
        sampler[SAMP_MAGFILTER] = TEXF_POINT;
        sampler[SAMP_MINFILTER] = TEXF_POINT;
        sampler[SAMP_MIPFILTER] = TEXF_NONE;
    }
    fvf_ = 0;
    context_->boundTexture = nullptr;
    if (context_->target)
    {
        context_->target = nullptr;
        SDL_SetRenderTarget(context_->renderer, context_->backBuffer);
    }
}

// ---------------------------------------------------------------------------------------------
// Frames
// ---------------------------------------------------------------------------------------------

RenderResult RenderDevice::Clear(uint32_t flags, uint32_t color, float /*z*/, uint32_t /*stencil*/)
{
    // There is no depth or stencil buffer to clear in a 2D renderer.
    if ((flags & CLEAR_TARGET) == 0 || state_ != State::Ready)
    {
        return RENDER_OK;
    }
    // With a target texture set, choosing between canvas and window would pull the drawing away
    // from it.
    if (!context_->target)
    {
        ChooseTarget(); // a frame starts here: a window resized since the last one is seen now
    }
    Detail::DrawCommand command;
    command.kind = Detail::DrawCommand::Kind::Clear;
    command.color = Detail::ToSdlColor(color);
    // A clear goes through the same record as the draws but does not add to drawCalls.
    return context_->Draw(command) ? RENDER_OK : RENDER_FAIL;
}

RenderResult RenderDevice::BeginScene()
{
    // The flag enforces the pairing of BeginScene and EndScene; the drawing methods below do not
    // look at it.
    if (inScene_)
    {
        return RENDER_INVALID_CALL;
    }
    inScene_ = true;
    return RENDER_OK;
}

RenderResult RenderDevice::EndScene()
{
    if (!inScene_)
    {
        return RENDER_INVALID_CALL;
    }
    inScene_ = false;
    return RENDER_OK;
}

RenderResult RenderDevice::Present()
{
    if (state_ != State::Ready)
    {
        // Dropped so that draws do not pile up while the device is lost.
        context_->frame.Clear();
        context_->drawCalls = 0;
        return state_ == State::Lost ? RENDER_DEVICE_LOST : RENDER_DEVICE_NOT_RESET;
    }
    // Ends drawing into a texture before the frame is finished. SetRenderTarget also marks the
    // context changed, so such a frame is presented even when its draws are the same.
    if (context_->target)
    {
        SetRenderTarget(nullptr);
    }
    // Keeps the finished frame's count and starts the next one at 0 in one step.
    lastDrawCalls_ = std::exchange(context_->drawCalls, 0u);
    if (!PresentsThisFrame())
    {
        context_->frame.Clear();
        ++skippedFrames_;
        return RENDER_OK;
    }
    context_->SendKeptDraws();
    // What was just sent becomes the record to compare the next frame with; the older record that
    // comes back is emptied for reuse.
    context_->frame.Swap(context_->shown);
    context_->frame.Clear();
    context_->changed = false;
    frameKept_ = false;
    // Captured before the canvas is shown, so lastFrame_ has the unscaled picture, and before
    // SDL_RenderPresent, after which the back buffer's contents can no longer be relied on.
    if (capture_)
    {
        CaptureFrame();
    }
    if (drawingToCanvas_)
    {
        ShowCanvas();
    }
    else
    {
        // Only a scaled picture has a separate shown frame; an unscaled one leaves this empty.
        shownFrame_ = {};
    }
    SDL_RenderPresent(context_->renderer);
    ++presentedFrames_;
    // ShowCanvas has left the window as the target, so the next frame's draws need the canvas
    // chosen again.
    ChooseTarget();
    return RENDER_OK;
}

bool RenderDevice::PresentsThisFrame()
{
    // Read and cleared in one step, ahead of the other tests: the mark is used up whichever reason
    // applies, and an event arriving afterwards counts for the next frame.
    const bool windowChanged = windowChanged_.exchange(false);
    // A capturing device also presents again while no frame has been read successfully, so that
    // the read gets another try.
    if (!context_->keepDraws || windowChanged || context_->changed || (capture_ && !frameKept_))
    {
        return true;
    }
    return !context_->frame.SameAs(context_->shown);
}

void RenderDevice::SetSkipUnchangedFrames(bool on)
{
    // With keeping turned off, later draws go out at once, so the waiting ones must leave first to
    // hold their order.
    context_->SendKeptDraws();
    context_->keepDraws = on;
    // Makes the next present go through, whatever the record of the last shown frame holds.
    context_->changed = true;
}

// Picks the canvas or the window as the back buffer. Call it only with no render target texture
// set, since it may switch SDL's target.
void RenderDevice::ChooseTarget()
{
    Point content;
    ContentPlacement placement;
    // A placement at the origin in the content's own size needs no scaling. Content of 800 by 600
    // placed at {0, 0, 800, 600} is drawn straight to the window, while {240, 0, 1440, 1080} goes
    // through the canvas.
    const bool scaled = GetContentPlacement(params_.deviceWindow, content, placement) &&
                        placement != ContentPlacement{0, 0, content.x, content.y};
    // Created at the first need in the content's size, then kept for later frames.
    if (scaled && !canvas_)
    {
        canvas_ = SDL_CreateTexture(context_->renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                    content.x, content.y);
        if (canvas_)
        {
            SDL_SetTextureScaleMode(canvas_, SDL_ScaleModeNearest); // sharp pixels
            SDL_SetTextureBlendMode(canvas_, SDL_BLENDMODE_NONE);
        }
    }
    // Without a canvas the frame is still drawn, one to one in the window's corner.
    const bool toCanvas = scaled && canvas_;
    // SDL's target is switched only when the choice differs; the kept draws go out first so that
    // they land where they were meant to.
    if (toCanvas != drawingToCanvas_)
    {
        // Whether the picture is scaled changes only with the window's size, which its event says.
        context_->SendKeptDraws();
        SDL_SetRenderTarget(context_->renderer, toCanvas ? canvas_ : nullptr);
        drawingToCanvas_ = toCanvas;
    }
    context_->backBuffer = drawingToCanvas_ ? canvas_ : nullptr;
}

void RenderDevice::ShowCanvas()
{
    Point content;
    ContentPlacement placement;
    GetContentPlacement(params_.deviceWindow, content, placement);
    SDL_Renderer* renderer = context_->renderer;
    // The canvas must stop being the target before it can be copied from.
    SDL_SetRenderTarget(renderer, nullptr);
    drawingToCanvas_ = false;
    context_->backBuffer = nullptr;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    // Clears the whole window to black, which leaves the parts outside the picture black.
    SDL_RenderClear(renderer);
    const SDL_Rect picture{placement.x, placement.y, placement.width, placement.height};
    SDL_RenderCopy(renderer, canvas_, nullptr, &picture);
    // Read after the copy, so it holds the window as shown, borders included. A failed read
    // empties it so that no older picture passes for this one.
    if (capture_ && !ReadTarget(shownFrame_))
    {
        shownFrame_ = {};
    }
}

void RenderDevice::CaptureFrame()
{
    // Read into the spare buffer and swap on success: two buffers kept across frames, so a
    // frame costs one read and no allocation, and a failed read keeps the last frame.
    if (ReadTarget(spareFrame_))
    {
        std::swap(lastFrame_, spareFrame_);
        // While this stays false, PresentsThisFrame does not let an unchanged frame be skipped.
        frameKept_ = true;
    }
}

// Reads whatever the renderer currently draws into, so the caller decides by its timing what is
// captured. After a failure the frame may already have a new size and partial contents, which is
// why callers pass a spare buffer or empty it.
bool RenderDevice::ReadTarget(CapturedFrame& frame) const
{
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(context_->renderer, &width, &height) != 0 || width <= 0 || height <= 0)
    {
        return false;
    }
    frame.width = uint32_t(width);
    frame.height = uint32_t(height);
    frame.pixels.resize(size_t(width) * height);
    if (SDL_RenderReadPixels(context_->renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, frame.pixels.data(),
                             width * int(sizeof(uint32_t))) != 0)
    {
        return false;
    }
    // The back buffer has no alpha of its own (X8R8G8B8); what blending left there means nothing.
    for (uint32_t& texel : frame.pixels)
    {
        texel |= 0xFF000000u;
    }
    return true;
}

bool RenderDevice::SaveScreenshot(const std::string& path) const
{
    // Nothing to save until a frame has been captured.
    if (lastFrame_.Empty())
    {
        return false;
    }
    ArgbImage image;
    image.width = lastFrame_.width;
    image.height = lastFrame_.height;
    image.pixels = lastFrame_.pixels;
    return SavePng(path, image);
}

// ---------------------------------------------------------------------------------------------
// Textures and sprite batches
// ---------------------------------------------------------------------------------------------

namespace
{

// Expects width * height texels in `pixels`. They are uploaded to a static SDL texture and then
// moved into the Texture along with it.
std::unique_ptr<Texture> MakeTexture(const Detail::DeviceContextPtr& context, uint32_t width, uint32_t height,
                                     std::vector<uint32_t> pixels)
{
    // The renderer is null once the device has been destroyed, though the context may live on.
    if (width == 0 || height == 0 || !context->renderer)
    {
        return nullptr;
    }
    SDL_Texture* native = SDL_CreateTexture(context->renderer, SDL_PIXELFORMAT_ARGB8888,
                                            SDL_TEXTUREACCESS_STATIC, int(width), int(height));
    if (native == nullptr)
    {
        return nullptr;
    }
    if (SDL_UpdateTexture(native, nullptr, pixels.data(), int(width * sizeof(uint32_t))) != 0)
    {
        // No Texture owns the SDL texture yet, so it has to be destroyed here.
        SDL_DestroyTexture(native);
        return nullptr;
    }
    return std::make_unique<Texture>(context, native, width, height, std::move(pixels));
}

} // namespace

std::unique_ptr<Texture> RenderDevice::CreateTexture(uint32_t width, uint32_t height)
{
    if (width == 0 || height == 0)
    {
        return nullptr;
    }
    // Starts as transparent black, so the first upload has defined contents.
    return MakeTexture(context_, width, height, std::vector<uint32_t>(size_t(width) * height, 0u));
}

// Null when the file cannot be loaded or the texture cannot be made. `info` may be null and is
// written only on success.
std::unique_ptr<Texture> RenderDevice::CreateTextureFromFile(const std::string& path, uint32_t colorKey,
                                                             ImageInfo* info)
{
    ArgbImage image;
    if (!LoadArgbImage(path, colorKey, image))
    {
        return nullptr;
    }
    // Only the pixels are moved out; the size and alpha flag of `image` are still read for `info`.
    std::unique_ptr<Texture> texture =
        MakeTexture(context_, image.width, image.height, std::move(image.pixels));
    if (texture && info)
    {
        *info = ImageInfo{image.width, image.height, 1, 1,
                          image.sourceHasAlpha ? FORMAT_A8R8G8B8 : FORMAT_X8R8G8B8};
    }
    return texture;
}

std::unique_ptr<SpriteBatch> RenderDevice::CreateSpriteBatch()
{
    return std::make_unique<SpriteBatch>(context_);
}

// Unlike CreateTexture, it passes no texels along, since the picture comes from drawing into the
// target.
std::unique_ptr<Texture> RenderDevice::CreateRenderTarget(uint32_t width, uint32_t height)
{
    if (width == 0 || height == 0 || !context_->renderer)
    {
        return nullptr;
    }
    SDL_Texture* native = SDL_CreateTexture(context_->renderer, SDL_PIXELFORMAT_ARGB8888,
                                            SDL_TEXTUREACCESS_TARGET, int(width), int(height));
    if (native == nullptr)
    {
        return nullptr;
    }
    return std::make_unique<Texture>(context_, native, width, height);
}

RenderResult RenderDevice::SetRenderTarget(Texture* target)
{
    // Null selects the back buffer, which is the canvas while the picture is scaled and otherwise
    // SDL's null for the window.
    SDL_Texture* native = context_->backBuffer;
    if (target)
    {
        native = target->Native();
        // Checked before anything is sent or switched, so a refused target leaves the current one
        // in place.
        if (!target->IsRenderTarget() || !target->BelongsTo(context_.get()) || native == nullptr)
        {
            return RENDER_INVALID_CALL;
        }
        target->MarkChanged();
    }
    // Draws kept so far were meant for the old target and must reach it before the switch.
    context_->SendKeptDraws();
    context_->changed = true;
    if (SDL_SetRenderTarget(context_->renderer, native) != 0)
    {
        return RENDER_FAIL;
    }
    // Recorded only after SDL has accepted the switch, so it keeps naming the earlier target on
    // failure.
    context_->target = target;
    return RENDER_OK;
}

const Texture* RenderDevice::GetRenderTarget() const
{
    return context_->target;
}

// ---------------------------------------------------------------------------------------------
// States
// ---------------------------------------------------------------------------------------------

RenderResult RenderDevice::SetRenderState(uint32_t state, uint32_t value)
{
    // Guards the array index. The value is stored unchecked and takes effect when a later draw
    // reads it.
    if (state >= RENDER_STATE_COUNT)
    {
        return RENDER_INVALID_CALL;
    }
    renderStates_[state] = value;
    return RENDER_OK;
}

RenderResult RenderDevice::GetRenderState(uint32_t state, uint32_t& value) const
{
    if (state >= RENDER_STATE_COUNT)
    {
        return RENDER_INVALID_CALL;
    }
    value = renderStates_[state];
    return RENDER_OK;
}

RenderResult RenderDevice::SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value)
{
    // Both indices are checked, as either one could reach outside the nested arrays.
    if (stage >= TEXTURE_STAGE_COUNT || type >= TEXTURE_STAGE_STATE_COUNT)
    {
        return RENDER_INVALID_CALL;
    }
    stageStates_[stage][type] = value;
    return RENDER_OK;
}

RenderResult RenderDevice::GetTextureStageState(uint32_t stage, uint32_t type, uint32_t& value) const
{
    if (stage >= TEXTURE_STAGE_COUNT || type >= TEXTURE_STAGE_STATE_COUNT)
    {
        return RENDER_INVALID_CALL;
    }
    value = stageStates_[stage][type];
    return RENDER_OK;
}

RenderResult RenderDevice::SetSamplerState(uint32_t sampler, uint32_t type, uint32_t value)
{
    // Samplers are numbered like texture stages and share their limit.
    if (sampler >= TEXTURE_STAGE_COUNT || type >= SAMPLER_STATE_COUNT)
    {
        return RENDER_INVALID_CALL;
    }
    samplerStates_[sampler][type] = value;
    return RENDER_OK;
}

RenderResult RenderDevice::GetSamplerState(uint32_t sampler, uint32_t type, uint32_t& value) const
{
    if (sampler >= TEXTURE_STAGE_COUNT || type >= SAMPLER_STATE_COUNT)
    {
        return RENDER_INVALID_CALL;
    }
    value = samplerStates_[sampler][type];
    return RENDER_OK;
}

RenderResult RenderDevice::SetFVF(uint32_t fvf)
{
    fvf_ = fvf;
    return RENDER_OK;
}

RenderResult RenderDevice::SetTexture(uint32_t stage, Texture* texture)
{
    // Null is allowed and unbinds; a texture of another device is refused, because its SDL texture
    // belongs to a different renderer.
    if (stage >= TEXTURE_STAGE_COUNT || (texture && !texture->BelongsTo(context_.get())))
    {
        return RENDER_INVALID_CALL;
    }
    // Drawing uses one texture, so other stages are accepted without being remembered, and
    // GetTexture answers null for them.
    if (stage == 0)
    {
        context_->boundTexture = texture;
    }
    return RENDER_OK;
}

const Texture* RenderDevice::GetTexture(uint32_t stage) const
{
    return stage == 0 ? context_->boundTexture : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------------------------

int RenderDevice::EffectiveBlendMode() const
{
    // Reduces the blend states to one of SDL's modes. With blending on, ONE/ZERO overwrites and
    // SRCALPHA/ONE adds; every other pair is drawn as ordinary alpha blending.
    if (renderStates_[RS_ALPHABLENDENABLE])
    {
        const uint32_t source = renderStates_[RS_SRCBLEND];
        const uint32_t destination = renderStates_[RS_DESTBLEND];
        if (source == BLEND_ONE && destination == BLEND_ZERO)
        {
            return SDL_BLENDMODE_NONE;
        }
        if (source == BLEND_SRCALPHA && destination == BLEND_ONE)
        {
            return SDL_BLENDMODE_ADD;
        }
        return SDL_BLENDMODE_BLEND;
    }
    // An alpha test that rejects only transparent texels leaves the target alone where they are,
    // which is what blending does with them too.
    if (renderStates_[RS_ALPHATESTENABLE] &&
        RejectsOnlyTransparent(renderStates_[RS_ALPHAFUNC], renderStates_[RS_ALPHAREF]))
    {
        return SDL_BLENDMODE_BLEND;
    }
    return SDL_BLENDMODE_NONE;
}

// The caller must supply primitiveCount + 2 vertices, as each triangle after the first adds one: a
// quad is 2 primitives and 4 vertices.
RenderResult RenderDevice::DrawTriangleFan(const TexturedVertex* vertices, uint32_t primitiveCount)
{
    if (vertices == nullptr || primitiveCount == 0)
    {
        return RENDER_INVALID_CALL;
    }
    if (state_ != State::Ready)
    {
        return RENDER_OK; // a lost device swallows its drawing
    }
    SDL_Texture* native = nullptr;
    if (const Texture* bound = context_->boundTexture)
    {
        // A bound texture without an SDL texture is an error, whereas no bound texture means a fan
        // in plain vertex colours.
        native = bound->Native();
        if (native == nullptr)
        {
            return RENDER_INVALID_CALL;
        }
    }
    Detail::DrawCommand command;
    command.kind = Detail::DrawCommand::Kind::Geometry;
    command.native = native;
    // These identify the picture when frames are compared. An untextured fan keeps 0 for both.
    if (const Texture* bound = context_->boundTexture)
    {
        command.serial = bound->Serial();
        command.version = bound->Version();
    }
    command.blend = SDL_BlendMode(EffectiveBlendMode());
    // SDL has one scale mode per texture, so the magnification filter of sampler 0 decides for
    // shrinking too.
    command.scale = ScaleModeFor(samplerStates_[0][SAMP_MAGFILTER]);

    const uint32_t vertexCount = primitiveCount + 2;
    auto& geometry = context_->geometry;
    // The scratch can be reused by the next fan because the record copies the vertices.
    geometry.resize(vertexCount);
    for (uint32_t i = 0; i < vertexCount; ++i)
    {
        const TexturedVertex& v = vertices[i];
        // A vertex at x = -0.5, the left edge of the first pixel, becomes 0.0 in SDL's
        // coordinates.
        geometry[i] = SDL_Vertex{
            {v.x + PIXEL_CENTRE_OFFSET, v.y + PIXEL_CENTRE_OFFSET}, Detail::ToSdlColor(v.color), {v.u, v.v}};
    }
    command.count = vertexCount;
    ++context_->drawCalls;
    return context_->Draw(command, geometry.data()) ? RENDER_OK : RENDER_FAIL;
}

RenderResult RenderDevice::CopyTexture(const Texture* texture, const SourceRect& source, int32_t x, int32_t y)
{
    if (texture == nullptr || !texture->BelongsTo(context_.get()) || texture->Native() == nullptr)
    {
        return RENDER_INVALID_CALL;
    }
    if (state_ != State::Ready)
    {
        return RENDER_OK;
    }
    // Clips the source to the texture; what is cut off at the left and top also moves the
    // destination below.
    const int32_t left = std::max(source.left, 0);
    const int32_t top = std::max(source.top, 0);
    const int32_t right = std::min(source.right, int32_t(texture->Width()));
    const int32_t bottom = std::min(source.bottom, int32_t(texture->Height()));
    // A source wholly outside the texture draws nothing and is no error.
    if (right <= left || bottom <= top)
    {
        return RENDER_OK;
    }
    Detail::DrawCommand command;
    command.kind = Detail::DrawCommand::Kind::Copy;
    command.native = texture->Native();
    command.serial = texture->Serial();
    command.version = texture->Version();
    command.from = SDL_Rect{left, top, right - left, bottom - top};
    // The destination shifts by what was clipped: with source.left = -5 and x = 100, left is 0 and
    // the copy starts at 105, so the texels keep their places.
    command.to = SDL_FRect{float(x + (left - source.left)), float(y + (top - source.top)),
                           float(command.from.w), float(command.from.h)};
    ++context_->drawCalls;
    return context_->Draw(command) ? RENDER_OK : RENDER_FAIL;
}

// ---------------------------------------------------------------------------------------------
// Information
// ---------------------------------------------------------------------------------------------

uint32_t RenderDevice::DrawCallsThisFrame() const
{
    // A running count that Present sets back to 0.
    return context_->drawCalls;
}

std::string RenderDevice::RendererName() const
{
    SDL_RendererInfo info{};
    // Gives an empty string when the query fails or SDL reports no name.
    return SDL_GetRendererInfo(context_->renderer, &info) == 0 && info.name ? info.name : "";
}

bool RenderDevice::IsSoftware() const
{
    SDL_RendererInfo info{};
    // A failed query answers false, the same as a hardware renderer.
    return SDL_GetRendererInfo(context_->renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

} // namespace Platform
