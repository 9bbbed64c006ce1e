#pragma once
#include "platform/Color.h"
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// An image that game code draws into (the mini-map), shown by a RawImage widget. Drawing is
// lazy: Discard() throws the picture away, and the next time the image is on screen the
// painter asks `onRedraw` for a fresh list of shapes and renders them into a texture of its own.
// Headless, nothing is drawn until a screenshot is taken.
class RenderTexture {
public:
    RenderTexture(int width, int height);
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    // One shape, in fractions of the image (x, y of the lower-left corner, y up).
    struct Shape {
        float x, y, w, h;
        Color color;
        std::string sprite;  // "" = a plain rectangle
    };
    int width() const { return width_; }
    int height() const { return height_; }
    uint64_t id() const { return id_; }

    void Discard() { discarded_ = true; }
    bool discarded() const { return discarded_; }
    // Fills the shape list afresh (the painter calls it before rendering a discarded image).
    const std::vector<Shape>& Redraw();
    const std::vector<Shape>& shapes() const { return shapes_; }
    int redraws() const { return redraws_; }

    // Draws the picture: clears and fills the list with Add.
    std::function<void(RenderTexture&)> onRedraw;
    Color clearColor{0, 0, 0, 0};
    void Add(float x, float y, float w, float h, Color c, std::string sprite = {});

private:
    int width_, height_;
    uint64_t id_;
    bool discarded_ = true;
    int redraws_ = 0;
    std::vector<Shape> shapes_;
};
