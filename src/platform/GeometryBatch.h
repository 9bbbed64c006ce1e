#pragma once
#include "platform/Color.h"
#include "platform/Vector2.h"
#include <SDL.h>
#include <vector>

// Collects triangles that share a texture and blend mode and sends them in one
// SDL_RenderGeometry call. The buffers keep their capacity, so a steady frame allocates nothing.
class GeometryBatch {
public:
    explicit GeometryBatch(SDL_Renderer* r = nullptr) : renderer_(r) {
        vertices_.reserve(4096);
        indices_.reserve(6144);
    }
    void SetRenderer(SDL_Renderer* r) { renderer_ = r; }
    SDL_Renderer* renderer() const { return renderer_; }
    // Switches to a texture (null = plain colour) and blend mode, sending what was collected.
    void Use(SDL_Texture* texture, SDL_BlendMode mode);
    // A quad given by its four corners in pixels: top-left, top-right, bottom-right, bottom-left,
    // with texture coordinates u0..u1, v0..v1 (v down).
    void Quad(Vector2 tl, Vector2 tr, Vector2 br, Vector2 bl, SDL_Color c, float u0 = 0.f, float v0 = 0.f,
              float u1 = 1.f, float v1 = 1.f);
    void Rect(float x, float y, float w, float h, SDL_Color c) { Quad({x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}, c); }
    // Appends a vertex and returns its index, for fans and strips.
    int Vertex(Vector2 p, SDL_Color c, float u = 0.f, float v = 0.f);
    void Triangle(int a, int b, int c) { indices_.push_back(a); indices_.push_back(b); indices_.push_back(c); }
    void Flush();
    int drawCalls() const { return drawCalls_; }
    void ResetStats() { drawCalls_ = 0; }

    static SDL_Color ToSdl(const Color& c) {
        return {Color::ToByte(c.r), Color::ToByte(c.g), Color::ToByte(c.b), Color::ToByte(c.a)};
    }

private:
    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    SDL_BlendMode mode_ = SDL_BLENDMODE_BLEND;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    int drawCalls_ = 0;
};
