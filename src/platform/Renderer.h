#pragma once
#include "platform/Color.h"
#include "platform/DrawCounter.h"
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
typedef struct _SDL_GameController SDL_GameController;
class Camera;
class Canvas;
class EventSystem;
class FontCache;
class GeometryBatch;
class Scene;
class TextureCache;
class UiPainter;
class WorldPainter;

// The game's output: a desktop window with its event pump, or an offscreen picture for headless
// screenshots (software rendering into memory; needs no display and no video subsystem).
class Renderer {
public:
    // Where a window sits on the desktop: its normal (not full-screen) size and position in
    // window units, and whether it covers the screen.
    struct Placement {
        int w = 1280, h = 720;
        int x = 0, y = 0;
        bool positioned = false;  // false: centred
        bool fullScreen = false;
    };
    // A resizable window with an accelerated renderer (vsync when offered), else a software one.
    // A position off every display is replaced by a centred window. Null when no window can be
    // opened (the reason is logged). SDL's offscreen and dummy video drivers show nobody a window:
    // they are taken only when asked for by name (SDL_VIDEODRIVER, as tests do), else the window
    // is refused and `noDisplay` set.
    static std::unique_ptr<Renderer> CreateWindowed(const std::string& title, const Placement& where,
                                                    bool* noDisplay = nullptr);
    static std::unique_ptr<Renderer> CreateWindowed(const std::string& title, int w, int h);
    // A w x h picture in memory.
    static std::unique_ptr<Renderer> CreateOffscreen(int w, int h);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // One frame: the camera's background and world (no world without a camera), then the UI on top.
    // In a window, a frame that would draw exactly the picture shown already is not drawn, and
    // Present then shows nothing new.
    void Draw(Scene& scene, Camera* cam, Canvas* ui);
    // The next frame is drawn whatever it shows (the window's picture was lost or must be timed).
    void Invalidate();
    // Whether the last Draw rasterised its frame (false: the window keeps the picture it shows).
    bool drewLastFrame() const { return drewLast_; }
    // What the last frame drawn asked of the rasteriser.
    DrawCounter::Frame lastFrameCounts() const { return last_; }
    // Frames rasterised since the renderer was made.
    int64_t framesDrawn() const { return framesDrawn_; }
    // The frame drawn last, as PNG, written whole or not at all. In a window call it between Draw
    // and Present. On failure the reason goes to `problem` when given, else to the log.
    bool SaveScreenshot(const std::string& pngPath, std::string* problem = nullptr);
    // Copies the frame drawn last as 0xAARRGGBB pixels, row by row.
    bool ReadPixels(std::vector<uint32_t>& out);
    // Window events: pointer, touch, keys, gamepad, resize. False once the window is asked to
    // close. Offscreen there is nothing to pump and it returns true.
    bool PumpEvents(EventSystem* es);
    // What the pump saw happen to the window, in order, as the events came.
    enum class WindowEvent { Shown, Hidden, Minimized, Restored, FocusGained, FocusLost };
    std::function<void(WindowEvent)> onWindowEvent;
    // Sleeps until an event comes or `ms` milliseconds pass, without taking the event.
    void WaitForEvents(int ms);
    void Present();
    // A grid of lines on the arena floor, spacing in world units; spacing <= 0 turns it off.
    void SetWorldGrid(float spacing, Color color);
    void SetFullScreen(bool on);
    bool fullScreen() const;
    // The window's placement now, with the size and position it had before going full screen,
    // minimised or maximised.
    Placement placement() const;
    // Minimised or hidden: nothing drawn can be seen.
    bool minimized() const;
    // The window's icon, rasterised from an SVG (or read from a PNG). False when it cannot be read.
    bool SetIcon(const std::string& imagePath);

    // The rasteriser's name as the platform gives it ("opengl", "software", ...).
    std::string name() const;
    int width() const;   // output size in pixels
    int height() const;
    bool windowed() const { return window_ != nullptr; }
    TextureCache& textures() { return *textures_; }
    FontCache& fonts() { return *fonts_; }
    // Draw calls sent by the last frame (batching makes this small).
    int lastDrawCalls() const { return lastDrawCalls_; }
    int lastDrawnSprites() const;
    // The last frame's draw list as text (GeometryBatch::Describe).
    std::string DescribeLastList() const;

private:
    Renderer(SDL_Window* window, SDL_Renderer* renderer, SDL_Surface* surface);
    void OpenController(int deviceIndex);
    void CloseController(int32_t instanceId);
    int PointerIdForFinger(int64_t fingerId, bool allocate);
    void RememberNormalPlacement();
    // Rasterises the frame's kept list if the last Draw left it undrawn (to read its pixels).
    void DrawKept();

    SDL_Window* window_;
    SDL_Renderer* sdl_;
    SDL_Surface* surface_;  // offscreen target, owned
    std::unique_ptr<TextureCache> textures_;
    std::unique_ptr<FontCache> fonts_;
    std::unique_ptr<DrawCounter> counter_;
    std::unique_ptr<GeometryBatch> batch_;
    std::unique_ptr<WorldPainter> world_;
    std::unique_ptr<UiPainter> ui_;
    std::vector<SDL_GameController*> controllers_;
    std::array<int64_t, 9> fingers_{};  // touch finger of pointer ids 1..9
    std::array<bool, 9> fingerUsed_{};
    uint32_t subsystems_ = 0;  // SDL subsystems this renderer started and must stop
    int lastDrawCalls_ = 0;
    // The picture the window shows: the digest of its list, its size and the textures made by then.
    uint64_t shownSignature_ = 0;
    int shownW_ = 0, shownH_ = 0;
    uint64_t shownTextures_ = 0;
    bool shownValid_ = false;
    bool invalid_ = false;   // the next frame is drawn whatever it shows
    bool drewLast_ = false;    // the last Draw rasterised its list
    bool rasterised_ = false;  // the frame's list is in the picture and not presented yet
    DrawCounter::Frame last_;
    int64_t framesDrawn_ = 0;
    int lastDrawnSprites_ = 0;
    uint64_t lastTrimMs_ = 0;  // when free heap pages were last given back
    Placement normal_;  // the last size and position seen while neither full screen, minimised nor maximised
};
