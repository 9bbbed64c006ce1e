/*
 * Gathers triangles until a change of texture or blend mode, or a full buffer, forces a draw.
 * Whatever is still collected appears only after a Flush, so drawing has to end with one.
 */
#include "platform/GeometryBatch.h"

void GeometryBatch::Use(SDL_Texture* texture, SDL_BlendMode mode) {
    if (texture == texture_ && mode == mode_) return;
    // The collected triangles belong to the old texture and mode, so they go out before either
    // changes.
    Flush();
    texture_ = texture;
    mode_ = mode;
}

// The index holds only until the next Flush, which Use and Quad may trigger.
int GeometryBatch::Vertex(Vector2 p, SDL_Color c, float u, float v) {
    vertices_.push_back({{p.x, p.y}, c, {u, v}});
    return static_cast<int>(vertices_.size()) - 1;
}

void GeometryBatch::Quad(Vector2 tl, Vector2 tr, Vector2 br, Vector2 bl, SDL_Color c, float u0, float v0, float u1,
                         float v1) {
    // Large batches are sent early so the buffers stay small.
    if (vertices_.size() > 16000) Flush();
    int a = Vertex(tl, c, u0, v0);
    int b = Vertex(tr, c, u1, v0);
    int d = Vertex(br, c, u1, v1);
    int e = Vertex(bl, c, u0, v1);
    Triangle(a, b, d);
    // Both triangles share the top-left to bottom-right diagonal; in an empty batch the indices
    // are 0,1,2 and 0,2,3.
    Triangle(a, d, e);
}

void GeometryBatch::Flush() {
    if (!indices_.empty() && renderer_) {
        if (texture_) SDL_SetTextureBlendMode(texture_, mode_);
        else SDL_SetRenderDrawBlendMode(renderer_, mode_);
        SDL_RenderGeometry(renderer_, texture_, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                           static_cast<int>(indices_.size()));
        ++drawCalls_;
    }
    vertices_.clear();
    indices_.clear();
}
