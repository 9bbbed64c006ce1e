#pragma once
#include <cstddef>
#include <memory>
#include <string>

struct SDL_Surface;
typedef struct _RsvgHandle RsvgHandle;

// A picture of the game's SVG art, parsed once and drawn at any size.
//
// The text is first read by a strict check that admits only the plain SVG the art is drawn with:
// one <svg> root declaring a plain, positive size within the caller's cap; the elements and
// attributes of shapes, groups and gradients; no DTD, entities, CDATA or processing instructions;
// a bounded number of elements and depth of nesting; and lengths and coordinates that stay
// within a few canvases once drawn at the largest size. That keeps out everything the renderer
// could spend unbounded time or memory on (round joins of enormous strokes, dashes, filters,
// embedded bitmaps and their decoders, text) and everything the art never uses. What passes is
// parsed by librsvg, whose parser is memory-safe, and drawn through cairo; it is given no file
// name, so it can reach no other file.
class SvgDocument {
public:
    // Limits of the text: a few kilobytes make a sprite, and the art's largest has 28 elements.
    static constexpr size_t kMaxBytes = 64u << 10;
    static constexpr int kMaxElements = 512;
    static constexpr int kMaxDepth = 16;
    // The largest square a picture is drawn into, and how far (in pixels at that size) a length
    // or coordinate may reach.
    static constexpr int kMaxRenderPixels = 2048;
    static constexpr double kMaxReach = 4.0 * kMaxRenderPixels;

    // Whether `text` is SVG of the kind above declaring at most `maxSide` pixels a side; its
    // declared size (width and height, or the viewBox's) in `w` and `h`. Else false, with the reason.
    static bool Check(const std::string& text, int maxSide, double& w, double& h, std::string& problem);
    // The checked and parsed picture; null, with the reason, when it is refused.
    static std::unique_ptr<SvgDocument> Parse(const std::string& text, int maxSide, std::string& problem);

    ~SvgDocument();
    SvgDocument(const SvgDocument&) = delete;
    SvgDocument& operator=(const SvgDocument&) = delete;

    // The picture scaled to fit a square of `pixels` (1 to kMaxRenderPixels) keeping its shape,
    // as ARGB8888 with straight alpha, for the caller to free; null, with the reason, if it
    // cannot be drawn.
    SDL_Surface* Render(int pixels, std::string& problem) const;
    double width() const { return w_; }
    double height() const { return h_; }

private:
    SvgDocument(RsvgHandle* handle, double w, double h) : handle_(handle), w_(w), h_(h) {}
    RsvgHandle* handle_;
    double w_, h_;
};
