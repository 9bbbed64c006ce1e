#pragma once
#include "platform/Color.h"
#include "platform/Vector2.h"
#include <SDL.h>
#include <cstdint>
#include <string>
#include <vector>

class DrawCounter;

// The frame's draw list. Triangles that share a texture and blend mode are collected into one
// draw call; copies, render-target switches and clears go into the list in their order. Nothing
// reaches the rasteriser until Submit, so a frame whose list is the same as the one shown last can
// be left undrawn (see `signature`). The buffers keep their capacity: a steady frame allocates
// nothing. Textures named in the list must live until Submit (the caches keep whatever the
// current frame used).
class GeometryBatch {
public:
    explicit GeometryBatch(SDL_Renderer* r = nullptr) : renderer_(r) {
        vertices_.reserve(4096);
        indices_.reserve(6144);
        commands_.reserve(256);
    }
    void SetRenderer(SDL_Renderer* r) { renderer_ = r; }
    SDL_Renderer* renderer() const { return renderer_; }
    void SetCounter(DrawCounter* c) { counter_ = c; }
    // Starts a new list.
    void Begin();
    // Colours drawn into the window from now on are scaled by `k` (0..1, alpha kept): a black
    // see-through layer laid over them afterwards, applied as they are drawn instead.
    void SetShade(float k) { shade_ = k; }
    // Switches to a texture (null = plain colour) and blend mode, closing the draw call collected.
    void Use(SDL_Texture* texture, SDL_BlendMode mode);
    // A quad given by its four corners in pixels: top-left, top-right, bottom-right, bottom-left,
    // with texture coordinates u0..u1, v0..v1 (v down).
    void Quad(Vector2 tl, Vector2 tr, Vector2 br, Vector2 bl, SDL_Color c, float u0 = 0.f, float v0 = 0.f,
              float u1 = 1.f, float v1 = 1.f);
    void Rect(float x, float y, float w, float h, SDL_Color c) { Quad({x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}, c); }
    // Appends a vertex and returns its index in the current draw call, for fans and strips.
    int Vertex(Vector2 p, SDL_Color c, float u = 0.f, float v = 0.f);
    void Triangle(int a, int b, int c) { indices_.push_back(a); indices_.push_back(b); indices_.push_back(c); }
    // Closes the draw call collected so far.
    void Flush();
    // A texture copied onto a rectangle, tinted and blended; `turned` copies go through the
    // renderer's rotate-copy, turned by `angle` degrees about the centre and flipped.
    void Copy(SDL_Texture* texture, const SDL_FRect& dst, SDL_Color tint, SDL_BlendMode mode, bool turned = false,
              double angle = 0.0, SDL_RendererFlip flip = SDL_FLIP_NONE);
    // What follows is drawn into `target` (a target texture of w x h pixels), or the window (null).
    void Target(SDL_Texture* target, int w, int h);
    void Clear(SDL_Color c);
    // Sends the list to the renderer, counting what it asks for.
    void Submit();
    // A digest of the list: equal lists draw equal pictures (given equal texture contents).
    uint64_t signature() const;
    // The list as text, one line a draw call: its texture's size (or "colour"), blend mode, the
    // box its triangles span and the pixels they cover in the window, largest fill first with a
    // sum at the end. For finding which widgets fill the most pixels (draw_bench's listing).
    std::string Describe() const;
    int drawCalls() const { return drawCalls_; }
    void ResetStats() { drawCalls_ = 0; }

    static SDL_Color ToSdl(const Color& c) {
        return {Color::ToByte(c.r), Color::ToByte(c.g), Color::ToByte(c.b), Color::ToByte(c.a)};
    }

private:
    struct Command {
        enum class Kind : uint8_t { Geometry, Copy, Target, Clear } kind;
        SDL_BlendMode mode;
        SDL_Texture* texture;
        int first, count;      // geometry: vertices; its indices are [indexFirst, +indexCount)
        int indexFirst, indexCount;
        SDL_FRect dst;         // copy
        double angle;
        SDL_RendererFlip flip;
        bool turned;
        SDL_Color color;       // copy: tint; clear: the colour
        int w, h;              // target size
    };
    Command& Add(Command::Kind kind);

    SDL_Renderer* renderer_;
    DrawCounter* counter_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_BlendMode mode_ = SDL_BLENDMODE_BLEND;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;  // relative to the first vertex of their draw call
    std::vector<Command> commands_;
    int openVertex_ = 0, openIndex_ = 0;  // where the draw call being collected starts
    float shade_ = 1.f;
    bool inTarget_ = false;  // drawing into a target texture: no shade (its copy is shaded)
    SDL_Color Shaded(SDL_Color c) const {
        if (shade_ >= 1.f || inTarget_) return c;
        auto f = [this](Uint8 v) { return static_cast<Uint8>(v * shade_ + 0.5f); };
        return {f(c.r), f(c.g), f(c.b), c.a};
    }
    int drawCalls_ = 0;
};
