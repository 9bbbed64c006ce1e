/*
 * Tallies the work of one frame as draws are reported to it. BeginFrame clears the tally and sets
 * the window size; after that each draw adds one call and the area it covers within the current
 * target, through ClippedArea where an edge may cut it. Areas gather as fractions in pixels_, and
 * frame() rounds them and sets them against the window.
 */
#include "platform/DrawCounter.h"
#include <algorithm>
#include <cmath>

void DrawCounter::BeginFrame(int w, int h) {
    frame_ = {};
    pixels_ = 0.0;
    // At least 1 each way, so the division in frame() never meets a zero window. madeEver_ is left
    // alone, as it counts across frames.
    windowW_ = targetW_ = std::max(w, 1);
    windowH_ = targetH_ = std::max(h, 1);
}

double DrawCounter::ClippedArea(SDL_FPoint a, SDL_FPoint b, SDL_FPoint c, float w, float h) {
    // The triangle cut by each edge of the picture in turn (a convex polygon stays convex), then
    // the shoelace area of what is left.
    SDL_FPoint buf[2][9];
    // One cut adds at most one corner to a convex polygon, so four cuts leave at most 3 + 4 = 7,
    // within the 9 slots.
    int n = 3;
    buf[0][0] = a, buf[0][1] = b, buf[0][2] = c;
    int cur = 0;
    for (int edge = 0; edge < 4 && n > 0; ++edge) {
        auto inside = [&](const SDL_FPoint& p) {
            switch (edge) {
                case 0: return p.x >= 0.f;
                case 1: return p.x <= w;
                case 2: return p.y >= 0.f;
                default: return p.y <= h;
            }
        };
        // Called only when p and q lie on different sides of the edge, so the divisor is not zero.
        auto cross = [&](const SDL_FPoint& p, const SDL_FPoint& q) {
            float t = 0.f;
            switch (edge) {
                case 0: t = (0.f - p.x) / (q.x - p.x); break;
                case 1: t = (w - p.x) / (q.x - p.x); break;
                case 2: t = (0.f - p.y) / (q.y - p.y); break;
                default: t = (h - p.y) / (q.y - p.y); break;
            }
            return SDL_FPoint{p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t};
        };
        const SDL_FPoint* in = buf[cur];
        SDL_FPoint* out = buf[cur ^ 1];
        int m = 0;
        for (int i = 0; i < n; ++i) {
            const SDL_FPoint& p = in[i];
            const SDL_FPoint& q = in[(i + 1) % n];
            const bool pin = inside(p), qin = inside(q);
            // Corner first, then crossing, keeps the outline in order for the shoelace sum. With w
            // = 2 and h = 4, (0,0), (4,0), (0,4) becomes (0,0), (2,0), (2,2), (0,4), area 6.
            if (pin) out[m++] = p;
            if (pin != qin && m < 9) out[m++] = cross(p, q);
        }
        n = m;
        cur ^= 1;
    }
    double twice = 0.0;
    for (int i = 0; i < n; ++i) {
        const SDL_FPoint& p = buf[cur][i];
        const SDL_FPoint& q = buf[cur][(i + 1) % n];
        twice += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
    }
    // The sign only tells the winding, so either order of corners counts the same.
    return std::fabs(twice) * 0.5;
}

void DrawCounter::Triangles(const SDL_Vertex* v, const int* indices, int indexCount) {
    ++frame_.calls;
    const float w = static_cast<float>(targetW_), h = static_cast<float>(targetH_);
    auto inside = [w, h](const SDL_FPoint& p) { return p.x >= 0.f && p.x <= w && p.y >= 0.f && p.y <= h; };
    double twice = 0.0;  // twice the area of the triangles wholly inside: most of them, cut by nothing
    for (int i = 0; i + 2 < indexCount; i += 3) {
        const SDL_FPoint& a = v[indices[i]].position;
        const SDL_FPoint& b = v[indices[i + 1]].position;
        const SDL_FPoint& c = v[indices[i + 2]].position;
        if (inside(a) && inside(b) && inside(c))
            twice += std::fabs(static_cast<double>(b.x - a.x) * (c.y - a.y) - static_cast<double>(c.x - a.x) * (b.y - a.y));
        else pixels_ += ClippedArea(a, b, c, w, h);
    }
    pixels_ += twice * 0.5;
}

void DrawCounter::Copy(const SDL_FRect& d, double angleDeg) {
    ++frame_.calls;
    const double a = angleDeg * M_PI / 180.0;
    const float cs = static_cast<float>(std::cos(a)), sn = static_cast<float>(std::sin(a));
    const float cx = d.x + d.w * 0.5f, cy = d.y + d.h * 0.5f;
    auto corner = [&](float sx, float sy) {
        const float dx = sx * d.w * 0.5f, dy = sy * d.h * 0.5f;
        return SDL_FPoint{cx + dx * cs - dy * sn, cy + dx * sn + dy * cs};
    };
    const SDL_FPoint p0 = corner(-1, -1), p1 = corner(1, -1), p2 = corner(1, 1), p3 = corner(-1, 1);
    const float w = static_cast<float>(targetW_), h = static_cast<float>(targetH_);
    // The diagonal p0 to p2 splits the rectangle into two triangles, which share no area.
    pixels_ += ClippedArea(p0, p1, p2, w, h) + ClippedArea(p0, p2, p3, w, h);
}

DrawCounter::Frame DrawCounter::frame() const {
    Frame f = frame_;
    f.pixels = std::llround(pixels_);
    // Pixels drawn into textures count here too, still over the window's area: 960000 pixels in an
    // 800 x 600 window give 2.
    f.overdraw = pixels_ / (static_cast<double>(windowW_) * windowH_);
    return f;
}
