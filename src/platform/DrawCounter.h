#pragma once
#include <SDL.h>
#include <cstdint>

// What a frame asks the rasteriser to do: draw calls, textures made from pixels (uploads) and the
// pixels its triangles cover, each cut to the picture it is drawn into. Overdraw is the pixels
// filled over the window's own: 1 is every pixel once.
class DrawCounter {
public:
    struct Frame {
        int calls = 0;
        int uploads = 0;
        int64_t pixels = 0;
        double overdraw = 0.0;
    };
    // A new frame into a window of w x h pixels; the window is the target until SetTarget.
    void BeginFrame(int w, int h);
    // Where the following draws land: a texture of w x h pixels, or the window again.
    void SetTarget(int w, int h) { targetW_ = w, targetH_ = h; }
    void SetTargetWindow() { targetW_ = windowW_, targetH_ = windowH_; }
    // One draw call of triangles; indices are into `v`.
    void Triangles(const SDL_Vertex* v, const int* indices, int indexCount);
    // One copy of a texture onto a (possibly turned) rectangle, angle in degrees about its centre.
    void Copy(const SDL_FRect& dst, double angleDeg);
    void Upload() { ++frame_.uploads, ++madeEver_; }
    // A texture made without pixels (a render target): no upload, but new contents all the same.
    void TargetMade() { ++madeEver_; }
    // The frame counted so far.
    Frame frame() const;
    // Textures made since the counter was made, so a frame after undrawn ones still sees them.
    uint64_t texturesMade() const { return madeEver_; }
    // The area of triangle abc inside [0, w] x [0, h].
    static double ClippedArea(SDL_FPoint a, SDL_FPoint b, SDL_FPoint c, float w, float h);

private:
    Frame frame_;
    int windowW_ = 1, windowH_ = 1, targetW_ = 1, targetH_ = 1;
    double pixels_ = 0.0;
    uint64_t madeEver_ = 0;
};
