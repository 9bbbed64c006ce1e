/*
 * Records a frame's drawing as a list of commands over shared vertex and index buffers, then
 * replays it through SDL. A frame runs from Begin through the drawing calls to Submit, which
 * leaves the list in place. New vertices and triangles belong to an open draw call, starting at
 * openVertex_ and openIndex_, until Flush turns them into one Geometry command. Calls that change
 * the texture or blend mode, or add another kind of command, flush first, so the list keeps the
 * drawing order. signature and Describe see only closed commands, so a Flush has to come before
 * them.
 */
#include "platform/GeometryBatch.h"
#include "platform/DrawCounter.h"
#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {
// A fast 64-bit digest of words (multiply-xorshift); enough to tell two frames' lists apart.
struct Digest {
    uint64_t h = 0x9E3779B97F4A7C15ull;
    void Word(uint64_t w) {
        // The old h is mixed in with each word, so the order of the words matters as well as their
        // values.
        h ^= w + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h *= 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
    }
    void Bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            // memcpy reads the word without asking for 8-byte alignment of the source.
            uint64_t w;
            std::memcpy(&w, b + i, 8);
            Word(w);
        }
        uint64_t tail = 0;
        std::memcpy(&tail, b + i, n - i);
        // The length joins the tail, so one zero byte and two zero bytes, both with a tail of 0,
        // feed in 1 << 56 and 2 << 56. The shift keeps only the low 8 bits of n.
        Word(tail ^ (static_cast<uint64_t>(n) << 56));
    }
};
}  // namespace

// The state returns to plain colour, blended and unshaded, so Use and SetShade have to be called
// again for each list. drawCalls_ runs on until ResetStats.
void GeometryBatch::Begin() {
    vertices_.clear();
    indices_.clear();
    commands_.clear();
    openVertex_ = openIndex_ = 0;
    shade_ = 1.f;
    inTarget_ = false;
    texture_ = nullptr;
    mode_ = SDL_BLENDMODE_BLEND;
}

void GeometryBatch::Use(SDL_Texture* texture, SDL_BlendMode mode) {
    // This return is what merges draws: ten small quads in a row with one texture and mode end up
    // in one command.
    if (texture == texture_ && mode == mode_) return;
    Flush();
    texture_ = texture;
    mode_ = mode;
}

int GeometryBatch::Vertex(Vector2 p, SDL_Color c, float u, float v) {
    vertices_.push_back({{p.x, p.y}, Shaded(c), {u, v}});
    // Counted from the open draw call: with openVertex_ at 100 and 103 vertices after the push,
    // the result is 2. An index kept across a Flush would point at the wrong vertex.
    return static_cast<int>(vertices_.size()) - 1 - openVertex_;
}

void GeometryBatch::Quad(Vector2 tl, Vector2 tr, Vector2 br, Vector2 bl, SDL_Color c, float u0, float v0, float u1,
                         float v1) {
    // Large draw calls are split so the rasteriser's own buffers stay small.
    if (static_cast<int>(vertices_.size()) - openVertex_ > 16000) Flush();
    int a = Vertex(tl, c, u0, v0);
    int b = Vertex(tr, c, u1, v0);
    int d = Vertex(br, c, u1, v1);
    int e = Vertex(bl, c, u0, v1);
    // d is the bottom-right corner and e the bottom-left, so the triangles share the diagonal from
    // top-left to bottom-right.
    Triangle(a, b, d);
    Triangle(a, d, e);
}

GeometryBatch::Command& GeometryBatch::Add(Command::Kind kind) {
    commands_.push_back(Command{kind, SDL_BLENDMODE_NONE, nullptr, 0, 0, 0, 0, {}, 0.0, SDL_FLIP_NONE, false, {}, 0, 0});
    // The reference holds only until the next Add, which may move the vector's storage.
    return commands_.back();
}

void GeometryBatch::Flush() {
    const int nv = static_cast<int>(vertices_.size()), ni = static_cast<int>(indices_.size());
    // With openIndex_ at 6 and 12 indices, the command gets indexFirst 6 and indexCount 6. A
    // second Flush in a row finds nothing new and adds no command.
    if (ni > openIndex_) {
        Command& c = Add(Command::Kind::Geometry);
        c.texture = texture_;
        c.mode = mode_;
        c.first = openVertex_;
        c.count = nv - openVertex_;
        c.indexFirst = openIndex_;
        c.indexCount = ni - openIndex_;
    } else {
        // Vertices without triangles draw nothing.
        vertices_.resize(static_cast<size_t>(openVertex_));
    }
    openVertex_ = static_cast<int>(vertices_.size());
    openIndex_ = ni;
}

void GeometryBatch::Copy(SDL_Texture* texture, const SDL_FRect& dst, SDL_Color tint, SDL_BlendMode mode, bool turned,
                         double angle, SDL_RendererFlip flip) {
    // Triangles collected so far were asked for before this copy and must lie under it.
    Flush();
    Command& c = Add(Command::Kind::Copy);
    c.texture = texture;
    c.dst = dst;
    c.angle = angle;
    c.flip = flip;
    c.color = Shaded(tint);
    c.mode = mode;
    c.turned = turned;
}

void GeometryBatch::Target(SDL_Texture* target, int w, int h) {
    Flush();
    Command& c = Add(Command::Kind::Target);
    // Colours are shaded when recorded, so this flag governs what is added from here on, not what
    // the list already holds.
    inTarget_ = target != nullptr;
    c.texture = target;
    c.w = w;
    c.h = h;
}

void GeometryBatch::Clear(SDL_Color color) {
    Flush();
    Add(Command::Kind::Clear).color = Shaded(color);
}

uint64_t GeometryBatch::signature() const {
    Digest d;
    for (const Command& c : commands_) {
        // Kind sits in bits 0 to 7, mode in 8 to 39, flip from 40 and turned at 48, so the fields
        // do not overlap.
        d.Word(static_cast<uint64_t>(c.kind) | static_cast<uint64_t>(c.mode) << 8 | static_cast<uint64_t>(c.flip) << 40 |
               static_cast<uint64_t>(c.turned) << 48);
        d.Word(reinterpret_cast<uintptr_t>(c.texture));
        switch (c.kind) {
            case Command::Kind::Geometry:
                // SDL_Vertex is floats and colour bytes without padding, so its raw memory depends
                // on its values alone.
                d.Bytes(vertices_.data() + c.first, sizeof(SDL_Vertex) * static_cast<size_t>(c.count));
                d.Bytes(indices_.data() + c.indexFirst, sizeof(int) * static_cast<size_t>(c.indexCount));
                break;
            case Command::Kind::Copy:
                d.Bytes(&c.dst, sizeof c.dst);
                d.Bytes(&c.angle, sizeof c.angle);
                d.Bytes(&c.color, sizeof c.color);
                break;
            case Command::Kind::Target: d.Word(static_cast<uint64_t>(c.w) << 32 | static_cast<uint32_t>(c.h)); break;
            case Command::Kind::Clear: d.Bytes(&c.color, sizeof c.color); break;
        }
    }
    return d.h;
}

void GeometryBatch::Submit() {
    Flush();
    // The Flush above runs even without a renderer, so the list can still be digested or
    // described.
    if (!renderer_) return;
    bool targetOk = true;  // draws meant for a target that cannot be drawn into are dropped
    for (const Command& c : commands_) {
        switch (c.kind) {
            case Command::Kind::Geometry:
                if (!targetOk) break;
                // SDL takes the blend mode from the texture when there is one, and from the
                // renderer's draw state for plain colour.
                if (c.texture) SDL_SetTextureBlendMode(c.texture, c.mode);
                else SDL_SetRenderDrawBlendMode(renderer_, c.mode);
                SDL_RenderGeometry(renderer_, c.texture, vertices_.data() + c.first, c.count, indices_.data() + c.indexFirst,
                                   c.indexCount);
                ++drawCalls_;
                if (counter_) counter_->Triangles(vertices_.data() + c.first, indices_.data() + c.indexFirst, c.indexCount);
                break;
            case Command::Kind::Copy:
                if (!targetOk) break;
                SDL_SetTextureBlendMode(c.texture, c.mode);
                SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
                SDL_SetTextureAlphaMod(c.texture, c.color.a);
                if (c.turned) SDL_RenderCopyExF(renderer_, c.texture, nullptr, &c.dst, c.angle, nullptr, c.flip);
                else SDL_RenderCopyF(renderer_, c.texture, nullptr, &c.dst);
                // The tint is state of the texture itself; left in place, it could colour a later
                // use of the same texture.
                SDL_SetTextureColorMod(c.texture, 255, 255, 255);
                SDL_SetTextureAlphaMod(c.texture, 255);
                ++drawCalls_;
                if (counter_) counter_->Copy(c.dst, c.angle);
                break;
            case Command::Kind::Target:
                // A return to the window (null) lifts the drop whatever SDL reports; a failed
                // target keeps it up until the next Target command.
                targetOk = SDL_SetRenderTarget(renderer_, c.texture) == 0 || !c.texture;
                if (counter_) {
                    if (c.texture) counter_->SetTarget(c.w, c.h);
                    else counter_->SetTargetWindow();
                }
                break;
            case Command::Kind::Clear:
                // Without this check, the clear meant for a failed target could wipe whatever is
                // bound at that moment.
                if (!targetOk) break;
                SDL_SetRenderDrawColor(renderer_, c.color.r, c.color.g, c.color.b, c.color.a);
                SDL_RenderClear(renderer_);
                break;
        }
    }
}

std::string GeometryBatch::Describe() const {
    struct Line {
        double pixels;
        std::string text;
    };
    std::vector<Line> lines;
    int w = 0, h = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    bool inWindow = true;
    double total = 0.0;
    for (size_t n = 0; n < commands_.size(); ++n) {
        const Command& c = commands_[n];
        if (c.kind == Command::Kind::Target) inWindow = c.texture == nullptr;
        // Draws into target textures are left out, but n still counts them, so the printed number
        // is the command's place in the list.
        if ((c.kind != Command::Kind::Geometry && c.kind != Command::Kind::Copy) || !inWindow) continue;
        // The box starts inside out, so the first vertex sets all four sides.
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        double px = 0.0;
        if (c.kind == Command::Kind::Geometry) {
            const SDL_Vertex* v = vertices_.data() + c.first;
            const int* ix = indices_.data() + c.indexFirst;
            for (int i = 0; i + 2 < c.indexCount; i += 3)
                px += DrawCounter::ClippedArea(v[ix[i]].position, v[ix[i + 1]].position, v[ix[i + 2]].position,
                                               static_cast<float>(w), static_cast<float>(h));
            for (int i = 0; i < c.count; ++i) {
                x0 = std::min(x0, v[i].position.x), y0 = std::min(y0, v[i].position.y);
                x1 = std::max(x1, v[i].position.x), y1 = std::max(y1, v[i].position.y);
            }
        } else {
            // A copy counts its whole rectangle, neither turned nor cut at the window's edge.
            px = static_cast<double>(c.dst.w) * c.dst.h;
            x0 = c.dst.x, y0 = c.dst.y, x1 = c.dst.x + c.dst.w, y1 = c.dst.y + c.dst.h;
        }
        int tw = 0, th = 0;
        if (c.texture) SDL_QueryTexture(c.texture, nullptr, nullptr, &tw, &th);
        char buf[192];
        std::snprintf(buf, sizeof buf, "#%-3zu %-9s %-5s %s %d [%.0f,%.0f]-[%.0f,%.0f] %.0f px", n,
                      c.texture ? (std::to_string(tw) + "x" + std::to_string(th)).c_str() : "colour",
                      c.mode == SDL_BLENDMODE_NONE ? "none" : "blend", c.kind == Command::Kind::Copy ? "copy" : "tris", c.kind == Command::Kind::Copy ? 2 : c.indexCount / 3, x0,
                      y0, x1, y1, px);
        lines.push_back({px, buf});
        total += px;
    }
    // The stable sort keeps draws of equal fill in list order.
    std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.pixels > b.pixels; });
    std::string out;
    for (const Line& l : lines) out += l.text + "\n";
    char sum[96];
    // On an 800 x 600 output, 960000 px prints as overdraw 2.00; without a renderer w and h stay 0
    // and the ratio prints as 0.00.
    std::snprintf(sum, sizeof sum, "%zu draws, %.0f px, overdraw %.2f\n", lines.size(), total,
                  w > 0 && h > 0 ? total / (static_cast<double>(w) * h) : 0.0);
    return out + sum;
}
