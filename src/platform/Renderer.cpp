#include "platform/Renderer.h"
#include "platform/Camera.h"
#include "platform/DrawCounter.h"
#include "platform/Files.h"
#include "platform/FontCache.h"
#include "platform/GeometryBatch.h"
#include "platform/HeapTrim.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/PngImage.h"
#include "platform/Scene.h"
#include "platform/SvgDocument.h"
#include "platform/TextureCache.h"
#include "platform/UiPainter.h"
#include "platform/WorldPainter.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputField.h"
#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <cstdint>
#include <cstring>

Renderer::Renderer(SDL_Window* window, SDL_Renderer* renderer, SDL_Surface* surface)
    : window_(window), sdl_(renderer), surface_(surface) {
    // Textures come and go as the caches turn over: their memory goes back when they do.
    HeapTrim::KeepLargeBlocksMapped();
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
    textures_ = std::make_unique<TextureCache>(sdl_);
    fonts_ = std::make_unique<FontCache>(sdl_);
    fonts_->SetAssetRoot(textures_->assetRoot());
    counter_ = std::make_unique<DrawCounter>();
    textures_->SetDrawCounter(counter_.get());
    fonts_->SetDrawCounter(counter_.get());
    batch_ = std::make_unique<GeometryBatch>(sdl_);
    batch_->SetCounter(counter_.get());
    world_ = std::make_unique<WorldPainter>(*textures_, *fonts_, *batch_);
    ui_ = std::make_unique<UiPainter>(*textures_, *fonts_, *batch_);
    ui_->SetWorldPainter(world_.get());
    SDL_RendererInfo info{};
    const bool software = SDL_GetRendererInfo(sdl_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    if (software) world_->SetSmoothRotateCopy(sdl_);
    ui_->SetFacesAsColour(!software);
}

Renderer::~Renderer() {
    // Textures belong to the SDL renderer: drop them before it.
    ui_.reset();
    world_.reset();
    batch_.reset();
    fonts_.reset();
    textures_.reset();
    // Pads are closed while their subsystem is still up; it is shut down last of all.
    for (SDL_GameController* c : controllers_) SDL_GameControllerClose(c);
    // The renderer goes before its target, because it draws into the window or the surface until
    // it is destroyed.
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (window_) SDL_DestroyWindow(window_);
    if (surface_) SDL_FreeSurface(surface_);
    if (subsystems_) SDL_QuitSubSystem(subsystems_);
}

std::unique_ptr<Renderer> Renderer::CreateOffscreen(int w, int h) {
    // A software renderer drawing into a plain surface needs no video subsystem at all.
    w = std::clamp(w, 1, 16384);
    // At the upper limit the picture takes 16384 x 16384 x 4 bytes, which is 1 GiB; zero and
    // negative sizes become 1.
    h = std::clamp(h, 1, 16384);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        Log::Error(std::string("offscreen picture cannot be made: ") + SDL_GetError());
        return nullptr;
    }
    // The software renderer only borrows the surface, so the surface must outlive it and has to be
    // freed by hand if this fails. On success both pass to the Renderer.
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    if (!r) {
        Log::Error(std::string("software renderer cannot start: ") + SDL_GetError());
        SDL_FreeSurface(s);
        return nullptr;
    }
    return std::unique_ptr<Renderer>(new Renderer(nullptr, r, s));
}

std::unique_ptr<Renderer> Renderer::CreateWindowed(const std::string& title, int w, int h) {
    Placement where;
    where.w = w;
    where.h = h;
    return CreateWindowed(title, where);
}

namespace {
// A saved position is kept only when a good part of the window lands on a display that is
// there now (a screen unplugged since would leave the window out of sight).
bool OnSomeDisplay(const Renderer::Placement& p) {
    // A failed query gives a count below 1, so the loop is skipped and the position is refused.
    const int n = SDL_GetNumVideoDisplays();
    const SDL_Rect win{p.x, p.y, p.w, p.h};
    for (int i = 0; i < n; ++i) {
        SDL_Rect d{}, cut{};
        if (SDL_GetDisplayBounds(i, &d) != 0) continue;
        // The overlap must be at least 100 x 60 on a single display, or the whole window side
        // where that is smaller. An 800 x 600 window at x = 1850 on a lone 1920-wide display shows
        // 70 columns, so its position is dropped.
        if (SDL_IntersectRect(&win, &d, &cut) && cut.w >= std::min(p.w, 100) && cut.h >= std::min(p.h, 60)) return true;
    }
    return false;
}

// The IME's candidate window goes next to the caret, in window units.
void PlaceImeAt(SDL_Window* window, const InputField::PixelRect& caret, int outW, int outH) {
    // Remembered between calls, so SDL is told only when the rectangle changes and not on each
    // frame of editing.
    static SDL_Rect last{-1, -1, -1, -1};
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    // Goes from output pixels back to window units: with a 2560-pixel output in a 1280-unit window
    // the factor is 0.5, and a caret at 600 is reported at 300.
    const float kx = static_cast<float>(ww) / static_cast<float>(std::max(outW, 1));
    const float ky = static_cast<float>(wh) / static_cast<float>(std::max(outH, 1));
    SDL_Rect r{static_cast<int>(caret.x * kx), static_cast<int>(caret.y * ky), std::max(1, static_cast<int>(caret.w * kx)),
               std::max(1, static_cast<int>(caret.h * ky))};
    if (r.x == last.x && r.y == last.y && r.w == last.w && r.h == last.h) return;
    last = r;
    SDL_SetTextInputRect(&r);
}
}  // namespace

namespace {
// Video drivers that open a window nobody sees.
bool ShowsNothing(const char* driver) {
    for (const char* name : {"offscreen", "dummy", "evdev"})
        if (SDL_strcasecmp(driver, name) == 0) return true;
    return false;
}
}  // namespace

// Each failure gives back what was opened before it and returns null. Until the Renderer is
// constructed near the end, nothing else cleans up.
std::unique_ptr<Renderer> Renderer::CreateWindowed(const std::string& title, const Placement& where, bool* noDisplay) {
    // Set first, so that it stays false for failures other than a missing display.
    if (noDisplay) *noDisplay = false;
    const int w = where.w, h = where.h;
    // SDL reads this hint when a texture is created, so it must be set before the caches load
    // anything; "1" asks for linear filtering.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    // A mouse is pointer 0 and each finger its own pointer: no made-up touches from the mouse
    // (and the pump skips the mouse events SDL makes up from touches).
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // The input method draws its own composition window where the platform allows it.
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("no window can be opened: ") + SDL_GetError());
        return nullptr;
    }
    uint32_t subsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
    // Without a display SDL falls back to a driver that draws for nobody, and the game would play
    // on unseen: such a driver counts only when it was named (the hint reads SDL_VIDEODRIVER too).
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    Log::Info(std::string("video driver: ") + (driver ? driver : "?"));
    // If SDL picks "dummy" by itself the window is refused; with SDL_VIDEODRIVER=dummy the same
    // driver is accepted, which suits automated runs.
    if (driver && ShowsNothing(driver) && !(asked && *asked)) {
        Log::Error(std::string("no display: SDL found only its '") + driver + "' video driver");
        if (noDisplay) *noDisplay = true;
        SDL_QuitSubSystem(subsystems);
        return nullptr;
    }
    // Gamepads are optional: on failure the bit stays out of the mask, so the destructor quits
    // just the subsystems that started.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) subsystems |= SDL_INIT_GAMECONTROLLER;
    else Log::Info(std::string("gamepads unavailable: ") + SDL_GetError());

    const bool keepPosition = where.positioned && OnSomeDisplay(where);
    const int x = keepPosition ? where.x : static_cast<int>(SDL_WINDOWPOS_CENTERED);
    const int y = keepPosition ? where.y : static_cast<int>(SDL_WINDOWPOS_CENTERED);
    // With high DPI allowed, the output can have more pixels than the window has units. That is
    // why sizes for drawing come from width() and height(), not from the window.
    SDL_Window* win = SDL_CreateWindow(title.c_str(), x, y, std::max(w, 1), std::max(h, 1),
                                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!win) {
        Log::Error(std::string("no window can be opened: ") + SDL_GetError());
        SDL_QuitSubSystem(subsystems);
        return nullptr;
    }
    SDL_SetWindowMinimumSize(win, 320, 180);
    // Tried from best to plainest: accelerated with vsync, accelerated without it, then software.
    // Without vsync Present no longer waits for the display, so pacing must come from elsewhere.
    SDL_Renderer* r = SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!r) r = SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED);
    if (!r) r = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
    if (!r) {
        Log::Error(std::string("no renderer for the window: ") + SDL_GetError());
        SDL_DestroyWindow(win);
        SDL_QuitSubSystem(subsystems);
        return nullptr;
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(r, &info) == 0) Log::Info(std::string("renderer: ") + info.name);
    // From here the Renderer owns the window and the SDL renderer. The subsystem mask is handed
    // over right after, so its destructor can undo everything.
    auto out = std::unique_ptr<Renderer>(new Renderer(win, r, nullptr));
    out->subsystems_ = subsystems;
    // Must come before the switch to full screen: RememberNormalPlacement ignores a full-screen
    // window, and there would be no windowed size to go back to.
    out->RememberNormalPlacement();
    if (where.fullScreen) out->SetFullScreen(true);
    return out;
}

// Records the window's rectangle only in its ordinary state. While it is full screen, minimised,
// maximised or hidden the last ordinary values stay, so those states never overwrite the size to
// return to.
void Renderer::RememberNormalPlacement() {
    if (!window_) return;
    const uint32_t flags = SDL_GetWindowFlags(window_);
    if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_HIDDEN)) return;
    SDL_GetWindowSize(window_, &normal_.w, &normal_.h);
    SDL_GetWindowPosition(window_, &normal_.x, &normal_.y);
    normal_.positioned = true;
}

// Joins the last ordinary rectangle with the present full-screen state, so that handing the result
// to CreateWindowed can bring back both.
Renderer::Placement Renderer::placement() const {
    Placement p = normal_;
    p.fullScreen = fullScreen();
    return p;
}

bool Renderer::minimized() const {
    // A hidden window counts as minimised too; offscreen the answer is false.
    return window_ && (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
}

bool Renderer::SetIcon(const std::string& imagePath) {
    if (!window_ || imagePath.empty()) return false;
    // Through the same checked readers as every other picture (SVG with its limits, PNG with its
    // header checked first), never a decoder that takes whatever the file turns out to be.
    std::string bytes, problem;
    SDL_Surface* icon = nullptr;
    const bool svg = imagePath.size() > 4 && imagePath.compare(imagePath.size() - 4, 4, ".svg") == 0;
    if (Files::ReadRegular(imagePath, svg ? SvgDocument::kMaxBytes : 4u << 20, bytes, problem)) {
        if (svg) {
            if (auto doc = SvgDocument::Parse(bytes, SvgDocument::kMaxRenderPixels, problem)) icon = doc->Render(128, problem);
        } else {
            icon = PngImage::LoadSurface(bytes, problem);
        }
    }
    if (!icon) {
        Log::Warning("window icon '" + imagePath + "' cannot be read: " + problem);
        return false;
    }
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
    return true;
}

int Renderer::width() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl_, &w, &h);
    // The floor of 1 also covers a failed query, which leaves 0, and lets callers divide by the
    // size.
    return std::max(w, 1);
}

int Renderer::height() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl_, &w, &h);
    return std::max(h, 1);
}

std::string Renderer::name() const {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(sdl_, &info) == 0 && info.name ? info.name : "?";
}

int Renderer::lastDrawnSprites() const { return lastDrawnSprites_; }

void Renderer::SetWorldGrid(float spacing, Color color) { world_->SetGrid(spacing, color); }

void Renderer::Draw(Scene& scene, Camera* cam, Canvas* ui) {
    const int w = width(), h = height();
    textures_->BeginFrame();
    fonts_->BeginFrame();
    ui_->BeginFrame();
    batch_->ResetStats();
    batch_->Begin();
    counter_->BeginFrame(w, h);
    // An interface that covers the window hides the world: it is not drawn, only looked at, and
    // the window is not cleared under it either.
    if (ui) {
        ui->SetScreenSize(w, h);
        ui_->Prepare(*ui);
    }
    const bool covered = ui && ui_->coversWindow();
    batch_->SetShade(ui ? ui_->shadeUnder() : 1.f);
    SDL_Color bg = cam ? GeometryBatch::ToSdl(cam->backgroundColor) : SDL_Color{0, 0, 0, 255};
    if (!covered) batch_->Clear({bg.r, bg.g, bg.b, 255});
    if (cam) {
        cam->aspect = static_cast<float>(w) / static_cast<float>(h);
        world_->Draw(scene, *cam, w, h, !covered);
    } else {
        WorldPainter::HideAll(scene);
    }
    // The match's sprites; scene views in the interface draw through the same painter after it.
    lastDrawnSprites_ = cam ? world_->drawnSprites() : 0;
    if (ui) {
        // Text fields place their caret and selection by the widths the fonts draw.
        InputField::PixelRect caret;
        const bool editing = InputField::PrepareAll(
            *ui, [this](const std::string& t, const std::string& font, int px) { return fonts_->Get(t, font, px).w; },
            scene.time.realtimeSinceStartup(), &caret);
        if (editing && window_) PlaceImeAt(window_, caret, w, h);
        ui_->Draw(*ui);
    }
    batch_->Flush();
    // A window whose list is the one it shows already, with no texture made since, keeps its
    // picture: nothing is rasterised and nothing presented. A picture in memory is always drawn.
    const uint64_t signature = batch_->signature();
    const bool same = window_ && !invalid_ && shownValid_ && signature == shownSignature_ && w == shownW_ &&
                      h == shownH_ && counter_->texturesMade() == shownTextures_;
    drewLast_ = !same;
    rasterised_ = drewLast_;
    if (drewLast_) {
        batch_->Submit();
        shownSignature_ = signature;
        shownW_ = w;
        shownH_ = h;
        shownTextures_ = counter_->texturesMade();
        shownValid_ = true;
        invalid_ = false;
        last_ = counter_->frame();
        ++framesDrawn_;
    }
    lastDrawCalls_ = batch_->drawCalls();
    // What the caches dropped and the rasterising freed goes back to the system now and then.
    if (window_) {
        const uint64_t now = SDL_GetTicks64();
        if (now - lastTrimMs_ >= HeapTrim::kEveryMs) {
            lastTrimMs_ = now;
            HeapTrim::ReturnFreePages();
        }
    }
}

void Renderer::DrawKept() {
    if (rasterised_) return;
    // The list kept from the frame left undrawn is the picture on screen: it is drawn for reading.
    batch_->ResetStats();
    counter_->BeginFrame(width(), height());
    batch_->Submit();
    last_ = counter_->frame();
    rasterised_ = true;
}

void Renderer::Invalidate() { invalid_ = true; }

std::string Renderer::DescribeLastList() const { return batch_->Describe(); }

bool Renderer::ReadPixels(std::vector<uint32_t>& out) {
    DrawKept();
    const int w = width(), h = height();
    out.resize(static_cast<size_t>(w) * h);
    return SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), w * 4) == 0;
}

namespace {
// An SDL stream that grows a byte string, so the PNG is encoded in memory and then written to
// its file in one checked step.
SDL_RWops* StringWriter(std::string& out) {
    // The stream only points at the string, which must outlive it. Whoever takes the stream has to
    // close it.
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &out;
    rw->hidden.unknown.data2 = nullptr;  // the position, as an offset
    rw->size = [](SDL_RWops* c) -> Sint64 { return static_cast<Sint64>(static_cast<std::string*>(c->hidden.unknown.data1)->size()); };
    rw->seek = [](SDL_RWops* c, Sint64 offset, int whence) -> Sint64 {
        auto* s = static_cast<std::string*>(c->hidden.unknown.data1);
        Sint64 pos = static_cast<Sint64>(reinterpret_cast<uintptr_t>(c->hidden.unknown.data2));
        // Seeking past the end is allowed and does not grow the string; a later write there fills
        // the gap with zero bytes.
        Sint64 to = whence == RW_SEEK_SET ? offset : whence == RW_SEEK_CUR ? pos + offset : static_cast<Sint64>(s->size()) + offset;
        if (to < 0) return SDL_SetError("seek before the start");
        c->hidden.unknown.data2 = reinterpret_cast<void*>(static_cast<uintptr_t>(to));
        return to;
    };
    // The stream is for writing only, so a read reports that it got nothing.
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* c, const void* p, size_t size, size_t n) -> size_t {
        auto* s = static_cast<std::string*>(c->hidden.unknown.data1);
        const size_t pos = reinterpret_cast<uintptr_t>(c->hidden.unknown.data2);
        const size_t len = size * n;
        // Grows only when the write passes the end. In a string of 100 bytes, 10 bytes at position
        // 40 overwrite in place, while 10 bytes at position 95 make it 105 long.
        if (s->size() < pos + len) s->resize(pos + len);
        std::memcpy(s->data() + pos, p, len);
        c->hidden.unknown.data2 = reinterpret_cast<void*>(static_cast<uintptr_t>(pos + len));
        return n;
    };
    rw->close = [](SDL_RWops* c) -> int {
        // Frees the stream record alone; the string belongs to the caller.
        SDL_FreeRW(c);
        return 0;
    };
    return rw;
}
}  // namespace

bool Renderer::SaveScreenshot(const std::string& pngPath, std::string* problem) {
    DrawKept();
    const int w = width(), h = height();
    std::string why;
    std::string png;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    bool ok = s && SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0;
    // The picture is opaque whatever the blending left in the alpha channel.
    if (ok) {
        SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
        auto* px = static_cast<uint32_t*>(s->pixels);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) px[y * (s->pitch / 4) + x] |= 0xFF000000u;
        SDL_RWops* rw = StringWriter(png);
        ok = rw && IMG_SavePNG_RW(s, rw, 1) == 0 && !png.empty();
    }
    if (!ok) why = std::string("the picture cannot be made: ") + SDL_GetError();
    if (s) SDL_FreeSurface(s);
    if (ok) ok = Files::WriteWhole(pngPath, png, why);
    if (!ok) {
        if (problem) *problem = why;
        else Log::Warning("screenshot '" + pngPath + "' cannot be saved: " + why);
    }
    return ok;
}

void Renderer::Present() {
    if (!rasterised_) return;  // the picture on screen is this frame's already
    SDL_RenderPresent(sdl_);
    rasterised_ = false;
    // A window's picture after presenting is the platform's business (a flipped back buffer
    // holds an older one): the next frame that needs it draws it whole.
}

void Renderer::WaitForEvents(int ms) {
    // The null event leaves what arrived in the queue for PumpEvents to handle. Negative times are
    // raised to 0 because SDL takes -1 as waiting without end.
    if (window_) SDL_WaitEventTimeout(nullptr, std::max(ms, 0));
}

bool Renderer::fullScreen() const {
    // The desktop flag is made of two bits, one of them shared with plain full screen, so both
    // must be set for the test to hold.
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void Renderer::SetFullScreen(bool on) {
    // Desktop full screen keeps the display's own mode and stretches the window over it, so the
    // output size changes and Draw picks that up on the next frame.
    if (window_) SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void Renderer::OpenController(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    // A device index shifts as pads come and go, while the instance id stays with one connection.
    // Pads are therefore compared by id.
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    for (SDL_GameController* c : controllers_)
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id) return;  // already open
    if (SDL_GameController* c = SDL_GameControllerOpen(deviceIndex)) {
        controllers_.push_back(c);
        Log::Info(std::string("gamepad connected: ") + (SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "?"));
    }
}

void Renderer::CloseController(int32_t instanceId) {
    for (size_t i = 0; i < controllers_.size(); ++i) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controllers_[i])) != instanceId) continue;
        SDL_GameControllerClose(controllers_[i]);
        controllers_.erase(controllers_.begin() + static_cast<long>(i));
        // A pad pulled out mid-steer must not keep steering.
        Input::gamepadStick = {};
        // These are the keys that the pad buttons set in PumpEvents; a button newly mapped there
        // must be released here as well.
        for (Input::Key k : {Input::Key::PadA, Input::Key::PadB, Input::Key::PadStart, Input::Key::Escape, Input::Key::Left,
                             Input::Key::Right, Input::Key::Up, Input::Key::Down})
            Input::SetKey(k, false);
        return;
    }
}

// Maps SDL's arbitrary finger ids to pointers 1 to 9. Pointer 0 is the mouse, so 0 can also mean
// that no slot was found. The lowest free slot is taken: with fingers on 1 and 2, lifting the
// first lets the next touch become 1 again.
int Renderer::PointerIdForFinger(int64_t fingerId, bool allocate) {
    for (int i = 0; i < 9; ++i)
        if (fingerUsed_[i] && fingers_[i] == fingerId) return i + 1;
    if (!allocate) return 0;
    for (int i = 0; i < 9; ++i)
        if (!fingerUsed_[i]) {
            fingerUsed_[i] = true;
            fingers_[i] = fingerId;
            return i + 1;
        }
    return 0;  // a tenth finger is ignored
}

namespace {
bool KeyFor(const SDL_KeyboardEvent& k, Input::Key& out) { return Input::FromSdl(k.keysym.scancode, k.keysym.sym, out); }

// The platform's text input (and its IME) runs only while a text field has the focus, so the
// game's keys never go to an input method.
void SyncTextInput(EventSystem* es) {
    const bool want = es && es->textFocus();
    // Acts only on a change, so it can be called after anything that might move the focus without
    // restarting text input.
    if (want != (SDL_IsTextInputActive() == SDL_TRUE)) {
        if (want) SDL_StartTextInput();
        else SDL_StopTextInput();
    }
}

// Editing keys of the focused text field; true when the key was the field's.
bool EditKey(EventSystem& es, const SDL_KeyboardEvent& k) {
    using K = EventSystem::TextKey;
    const bool shift = (k.keysym.mod & KMOD_SHIFT) != 0;
    // The GUI key counts as Ctrl, so Command shortcuts work on a Mac.
    const bool ctrl = (k.keysym.mod & (KMOD_CTRL | KMOD_GUI)) != 0;
    switch (k.keysym.sym) {
        case SDLK_BACKSPACE: return es.PressTextKey(K::Backspace, shift);
        case SDLK_DELETE: return es.PressTextKey(K::Delete, shift);
        case SDLK_LEFT: return es.PressTextKey(K::Left, shift);
        case SDLK_RIGHT: return es.PressTextKey(K::Right, shift);
        case SDLK_HOME: return es.PressTextKey(K::Home, shift);
        case SDLK_END: return es.PressTextKey(K::End, shift);
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return es.PressTextKey(K::Submit, shift);
        case SDLK_ESCAPE: return es.PressTextKey(K::Cancel, shift);
        default: break;
    }
    if (!ctrl) return false;
    switch (k.keysym.sym) {
        case SDLK_a: return es.PressTextKey(K::SelectAll, shift);
        case SDLK_c:
        case SDLK_x: {
            // The selection is copied before Cut is sent, while it is still there. An empty
            // selection leaves the clipboard as it was.
            const std::string sel = es.SelectedText();
            if (!sel.empty()) SDL_SetClipboardText(sel.c_str());
            if (k.keysym.sym == SDLK_x) es.PressTextKey(K::Cut, shift);
            return true;
        }
        case SDLK_v:
            // SDL hands over a copy that must be released with SDL_free. Pasted text enters
            // through the same call as typed text.
            if (char* clip = SDL_GetClipboardText()) {
                es.TypeText(clip);
                SDL_free(clip);
            }
            return true;
        default: return false;
    }
}

// The range is lopsided: -32768 / 32767 is slightly below -1, so the clamp brings full deflection
// back to exactly -1.
float Axis(Sint16 v) { return std::clamp(static_cast<float>(v) / 32767.f, -1.f, 1.f); }
}  // namespace

bool Renderer::PumpEvents(EventSystem* es) {
    if (!window_) return true;
    bool keepRunning = true;
    const int ow = width(), oh = height();
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    // Mouse positions come in window units; the UI works in output pixels (they differ on HiDPI).
    const float mx = static_cast<float>(ow) / std::max(ww, 1), my = static_cast<float>(oh) / std::max(wh, 1);
    SyncTextInput(es);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: keepRunning = false; break;
            case SDL_TEXTINPUT:
                if (es) es->TypeText(e.text.text);
                break;
            case SDL_TEXTEDITING:
                if (es) es->ComposeText(e.edit.text, e.edit.start);
                break;
            case SDL_WINDOWEVENT:
                // Shown again, uncovered, resized or moved: the platform may have lost the picture.
                Invalidate();
                // Keys released while another window had focus would otherwise stay held.
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Input::Reset();
                if (onWindowEvent) {
                    switch (e.window.event) {
                        case SDL_WINDOWEVENT_SHOWN: onWindowEvent(WindowEvent::Shown); break;
                        case SDL_WINDOWEVENT_HIDDEN: onWindowEvent(WindowEvent::Hidden); break;
                        case SDL_WINDOWEVENT_MINIMIZED: onWindowEvent(WindowEvent::Minimized); break;
                        // Un-minimised into a maximised window, some desktops say only "maximised".
                        case SDL_WINDOWEVENT_RESTORED:
                        case SDL_WINDOWEVENT_MAXIMIZED: onWindowEvent(WindowEvent::Restored); break;
                        case SDL_WINDOWEVENT_FOCUS_GAINED: onWindowEvent(WindowEvent::FocusGained); break;
                        case SDL_WINDOWEVENT_FOCUS_LOST: onWindowEvent(WindowEvent::FocusLost); break;
                        default: break;
                    }
                }
                if (e.window.event == SDL_WINDOWEVENT_MOVED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    e.window.event == SDL_WINDOWEVENT_RESTORED)
                    RememberNormalPlacement();
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !es) break;
                if (e.type == SDL_MOUSEBUTTONDOWN) es->PointerDown(0, {e.button.x * mx, e.button.y * my});
                else es->PointerUp(0, {e.button.x * mx, e.button.y * my});
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID || !es) break;
                es->PointerMove(0, {e.motion.x * mx, e.motion.y * my});
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                int id = PointerIdForFinger(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
                if (id == 0) break;
                Vector2 p{e.tfinger.x * ow, e.tfinger.y * oh};
                if (e.type == SDL_FINGERUP) fingerUsed_[id - 1] = false;
                if (!es) break;
                if (e.type == SDL_FINGERDOWN) es->PointerDown(id, p);
                else if (e.type == SDL_FINGERMOTION) es->PointerMove(id, p);
                else es->PointerUp(id, p);
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                // While a text field is edited, its keys are its own (repeats too); releases still
                // reach the game, so no key stays held.
                if (e.type == SDL_KEYDOWN && es && es->textFocus()) {
                    EditKey(*es, e.key);
                    SyncTextInput(es);
                    break;
                }
                Input::Key k;
                if (!KeyFor(e.key, k)) break;
                bool down = e.type == SDL_KEYDOWN;
                if (down && e.key.repeat) break;
                Input::SetKey(k, down);
                if (down && k == Input::Key::FullScreen) SetFullScreen(!fullScreen());
                break;
            }
            case SDL_CONTROLLERDEVICEADDED: OpenController(e.cdevice.which); break;
            case SDL_CONTROLLERDEVICEREMOVED: CloseController(e.cdevice.which); break;
            case SDL_CONTROLLERAXISMOTION:
                // The stick's y grows downwards; the game's grows upwards.
                if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) Input::gamepadStick.x = Axis(e.caxis.value);
                else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) Input::gamepadStick.y = -Axis(e.caxis.value);
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP: {
                bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
                switch (e.cbutton.button) {
                    case SDL_CONTROLLER_BUTTON_A: Input::SetKey(Input::Key::PadA, down); break;
                    case SDL_CONTROLLER_BUTTON_B: Input::SetKey(Input::Key::PadB, down); break;
                    case SDL_CONTROLLER_BUTTON_START: Input::SetKey(Input::Key::PadStart, down); break;
                    case SDL_CONTROLLER_BUTTON_BACK: Input::SetKey(Input::Key::Escape, down); break;
                    // The pad's cross steers as the arrow keys do, and moves between buttons on a panel.
                    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: Input::SetKey(Input::Key::Left, down); break;
                    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: Input::SetKey(Input::Key::Right, down); break;
                    case SDL_CONTROLLER_BUTTON_DPAD_UP: Input::SetKey(Input::Key::Up, down); break;
                    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: Input::SetKey(Input::Key::Down, down); break;
                    default: break;
                }
                break;
            }
            default: break;
        }
        // A press may have given or taken the text focus: the IME follows at once.
        if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_FINGERDOWN) SyncTextInput(es);
    }
    return keepRunning;
}
