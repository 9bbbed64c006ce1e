#include "platform/UiPainter.h"
#include "platform/FontCache.h"
#include "platform/GeometryBatch.h"
#include "platform/Mathf.h"
#include "platform/TextureCache.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/RenderTexture.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/SceneView.h"
#include "platform/Camera.h"
#include "platform/WorldPainter.h"
#include "platform/ui/Text.h"
#include <algorithm>
#include <cmath>

namespace {
Color Tint(const Color& c, const Color& t) { return {c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a}; }

// Where a ray from the centre of the unit square (v down) at angle a, measured from straight up,
// leaves the square. dirX is +1 for clockwise, -1 for counter-clockwise.
Vector2 SquareEdge(float a, float dirX) {
    float dx = std::sin(a) * dirX, dy = -std::cos(a);
    float m = std::max(std::fabs(dx), std::fabs(dy));
    return {0.5f + dx * 0.5f / m, 0.5f + dy * 0.5f / m};
}
}  // namespace

UiPainter::UiPainter(TextureCache& textures, FontCache& fonts, GeometryBatch& batch)
    : textures_(textures),
      fonts_(fonts),
      batch_(batch),
      targets_(kTargetBudgetBytes, [](const uint64_t&, SDL_Texture*& t) { SDL_DestroyTexture(t); }) {}

UiPainter::~UiPainter() {
    targets_.Clear();
    if (sceneTarget_) SDL_DestroyTexture(sceneTarget_);
    for (SDL_Texture* t : retired_) SDL_DestroyTexture(t);
}

void UiPainter::BeginFrame() {
    targets_.BeginFrame();
    for (SDL_Texture* t : retired_) SDL_DestroyTexture(t);
    retired_.clear();
}

void UiPainter::Draw(Canvas& canvas) {
    canvas_ = &canvas;
    scale_ = canvas.scale();
    drawn_ = 0;
    sceneViewDrawn_ = false;
    if (canvas.activeSelf())
        for (auto& c : canvas.children()) DrawWidget(*c);
    // The scene views' picture is kept only while one is on screen (the tutorial is open).
    if (!sceneViewDrawn_ && sceneTarget_) {
        retired_.push_back(sceneTarget_);
        sceneTarget_ = nullptr;
        sceneTargetW_ = sceneTargetH_ = 0;
    }
}

UiPainter::PxRect UiPainter::ToPixels(const Widget& w) const {
    Widget::Rect r = w.canvasRect();
    Vector2 tl = canvas_->CanvasToScreen({r.x, r.y + r.h});
    Vector2 br = canvas_->CanvasToScreen({r.x + r.w, r.y});
    return {std::min(tl.x, br.x), std::min(tl.y, br.y), std::fabs(br.x - tl.x), std::fabs(br.y - tl.y)};
}

void UiPainter::DrawWidget(Widget& w) {
    // A hidden widget hides its whole subtree.
    if (!w.activeSelf()) return;
    if (auto* img = dynamic_cast<Image*>(&w)) {
        DrawImage(*img, ToPixels(w));
    } else if (auto* txt = dynamic_cast<Text*>(&w)) {
        DrawText(*txt, ToPixels(w));
    } else if (auto* raw = dynamic_cast<RawImage*>(&w)) {
        DrawRawImage(*raw, ToPixels(w));
    } else if (auto* view = dynamic_cast<SceneView*>(&w)) {
        DrawSceneView(*view, ToPixels(w));
    }
    for (auto& c : w.children()) DrawWidget(*c);
}

void UiPainter::DrawImage(Image& img, const PxRect& r) {
    Color color = img.color;
    if (auto* b = dynamic_cast<Button*>(&img)) {
        if (!b->interactable) color = Tint(color, b->disabledTint);
        else if (b->isPressed) color = Tint(color, b->pressedTint);
    }
    if (color.a <= 0.f || r.w <= 0.f || r.h <= 0.f) return;
    float amount = img.fillMethod == Image::FillMethod::None ? 1.f : Mathf::Clamp01(img.fillAmount);
    if (amount <= 0.f) return;

    TextureCache::Sprite spr;
    if (!img.sprite.empty()) {
        spr = textures_.Get(img.sprite, std::max(r.w, r.h));
        if (!spr.texture) return;  // a missing sprite draws nothing rather than a white box
    } else if (img.circle) {
        spr = textures_.Circle(std::max(r.w, r.h));
    }
    PxRect d = r;
    if ((img.preserveAspect || img.circle) && spr.texture && spr.w > 0 && spr.h > 0) {
        float k = std::min(r.w / spr.w, r.h / spr.h);
        d = {r.x + (r.w - spr.w * k) * 0.5f, r.y + (r.h - spr.h * k) * 0.5f, spr.w * k, spr.h * k};
    }
    batch_.Use(spr.texture, SDL_BLENDMODE_BLEND);
    SDL_Color c = GeometryBatch::ToSdl(color);
    // A turned image turns every corner and fan vertex about its centre (pixels are y down, so a
    // counter-clockwise turn on screen is clockwise in these coordinates).
    const float turn = img.rotation * Mathf::Deg2Rad;
    const float cs = std::cos(turn), sn = std::sin(turn);
    const Vector2 mid{d.x + d.w * 0.5f, d.y + d.h * 0.5f};
    auto at = [&](float u, float v) {
        const Vector2 p{d.x + u * d.w, d.y + v * d.h};
        if (img.rotation == 0.f) return p;
        const float dx = p.x - mid.x, dy = p.y - mid.y;
        return Vector2{mid.x + dx * cs + dy * sn, mid.y - dx * sn + dy * cs};
    };
    ++drawn_;

    if (amount >= 1.f || img.fillMethod == Image::FillMethod::None) {
        batch_.Quad(at(0, 0), at(1, 0), at(1, 1), at(0, 1), c);
        return;
    }
    switch (img.fillMethod) {
        case Image::FillMethod::Horizontal: {
            // Clockwise fills from the left edge, counter-clockwise from the right.
            float u0 = img.fillClockwise ? 0.f : 1.f - amount, u1 = img.fillClockwise ? amount : 1.f;
            batch_.Quad(at(u0, 0), at(u1, 0), at(u1, 1), at(u0, 1), c, u0, 0.f, u1, 1.f);
            break;
        }
        case Image::FillMethod::Vertical: {
            // Fills up from the bottom edge.
            float v0 = 1.f - amount;
            batch_.Quad(at(0, v0), at(1, v0), at(1, 1), at(0, 1), c, 0.f, v0, 1.f, 1.f);
            break;
        }
        case Image::FillMethod::Radial360: {
            // A fan from the centre, starting straight up; the square's corners are fan vertices so
            // the filled part is exact.
            const float dirX = img.fillClockwise ? 1.f : -1.f;
            const float end = amount * 2.f * Mathf::PI;
            auto vertexAt = [&](float a) {
                Vector2 uv = SquareEdge(a, dirX);
                return batch_.Vertex(at(uv.x, uv.y), c, uv.x, uv.y);
            };
            int centre = batch_.Vertex(at(0.5f, 0.5f), c, 0.5f, 0.5f);
            int prev = vertexAt(0.f);
            for (int k = 0; k < 4; ++k) {
                float corner = (0.25f + 0.5f * k) * Mathf::PI;
                if (corner >= end) break;
                int cur = vertexAt(corner);
                batch_.Triangle(centre, prev, cur);
                prev = cur;
            }
            int last = vertexAt(end);
            batch_.Triangle(centre, prev, last);
            break;
        }
        case Image::FillMethod::None: break;
    }
}

void UiPainter::DrawText(Text& txt, const PxRect& r) {
    if (txt.text.empty() || txt.color.a <= 0.f) return;
    // A panel scaled to fit a small window draws its texts at its scale too.
    const float k = scale_ * std::fabs(txt.lossyScale().y);
    int px = static_cast<int>(std::lround(txt.fontSize * k));
    if (px < 2) return;
    int outline = (txt.outlineWidth > 0.f && txt.outlineColor.a > 0.f)
                      ? std::max(1, static_cast<int>(std::lround(txt.outlineWidth * k)))
                      : 0;
    auto align = txt.alignment == Text::Align::Left    ? FontCache::Align::Left
                 : txt.alignment == Text::Align::Right ? FontCache::Align::Right
                                                       : FontCache::Align::Center;
    // Lines longer than the rectangle wrap, as in the panels' paragraphs.
    int wrap = r.w >= 1.f && !txt.bestFit ? static_cast<int>(r.w) : 0;
    const FontCache::Label* fit = &fonts_.Get(txt.text, txt.font, px, outline, wrap, align);
    int drawnPx = px;
    if (txt.bestFit && fit->fill && fit->w > r.w && r.w >= 1.f) {
        // Never under three quarters of its size, nor under the legible size.
        const int minPx = std::max({2, static_cast<int>(std::lround(txt.smallestSize() * k)),
                                    static_cast<int>(std::ceil(canvas_->minTextPixels))});
        const int smaller = std::max(minPx, static_cast<int>(px * r.w / fit->w));
        if (smaller < px) {
            fit = &fonts_.Get(txt.text, txt.font, smaller, outline, 0, align);
            drawnPx = smaller;
        }
        // Too long even at its smallest: two lines rather than a smaller one.
        if (fit->fill && fit->w > r.w && drawnPx <= minPx) fit = &fonts_.Get(txt.text, txt.font, drawnPx, outline, static_cast<int>(r.w), align);
    }
    const FontCache::Label& label = *fit;
    if (!label.fill) return;
    txt.drawnPx = drawnPx;
    float x = align == FontCache::Align::Left    ? r.x
              : align == FontCache::Align::Right ? r.x + r.w - label.w
                                                 : r.x + (r.w - label.w) * 0.5f;
    float y = r.y + (r.h - label.h) * 0.5f;
    // Whole pixels keep glyphs crisp.
    x = std::round(x);
    y = std::round(y);
    ++drawn_;
    if (label.outline) {
        float o = static_cast<float>(label.outlinePx);
        float w = label.w + 2.f * o, h = label.h + 2.f * o;
        batch_.Use(label.outline, SDL_BLENDMODE_BLEND);
        batch_.Quad({x - o, y - o}, {x - o + w, y - o}, {x - o + w, y - o + h}, {x - o, y - o + h},
                    GeometryBatch::ToSdl(txt.outlineColor));
    }
    batch_.Use(label.fill, SDL_BLENDMODE_BLEND);
    batch_.Quad({x, y}, {x + label.w, y}, {x + label.w, y + label.h}, {x, y + label.h}, GeometryBatch::ToSdl(txt.color));
}

SDL_Texture* UiPainter::TargetFor(RenderTexture& rt) {
    SDL_Renderer* r = batch_.renderer();
    if (!r) return nullptr;
    SDL_Texture* tex = nullptr;
    if (SDL_Texture** kept = targets_.Find(rt.id())) {
        tex = *kept;
    } else {
        // New, or dropped while it was not shown: its picture is drawn afresh.
        tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET, rt.width(), rt.height());
        if (!tex) return nullptr;
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        targets_.Insert(rt.id(), tex, static_cast<size_t>(rt.width()) * rt.height() * 4);
        rt.Discard();
    }
    if (!rt.discarded()) return tex;
    // Draw the fresh picture into the target, then go back to the screen.
    batch_.Target(tex, rt.width(), rt.height());
    batch_.Clear(GeometryBatch::ToSdl(rt.clearColor));
    const float W = static_cast<float>(rt.width()), H = static_cast<float>(rt.height());
    for (const RenderTexture::Shape& s : rt.Redraw()) {
        // Whole pixels, so shapes that meet leave no seam between them.
        const float x = std::round(s.x * W), x2 = std::round((s.x + s.w) * W);
        const float y = std::round((1.f - s.y - s.h) * H), y2 = std::round((1.f - s.y) * H);
        const float w = x2 - x, h = y2 - y;
        if (w <= 0.f || h <= 0.f) continue;
        SDL_Texture* sprite = nullptr;
        if (!s.sprite.empty()) {
            sprite = textures_.Get(s.sprite, std::max(w, h)).texture;
            if (!sprite) continue;
        }
        batch_.Use(sprite, SDL_BLENDMODE_BLEND);
        batch_.Rect(x, y, w, h, GeometryBatch::ToSdl(s.color));
    }
    batch_.Target(nullptr, 0, 0);
    return tex;
}

void UiPainter::DrawRawImage(RawImage& img, const PxRect& r) {
    if (!img.texture || img.color.a <= 0.f || r.w <= 0.f || r.h <= 0.f) return;
    SDL_Texture* tex = TargetFor(*img.texture);
    if (!tex) return;
    ++drawn_;
    batch_.Use(tex, SDL_BLENDMODE_BLEND);
    batch_.Rect(r.x, r.y, r.w, r.h, GeometryBatch::ToSdl(img.color));
}

void UiPainter::DrawSceneView(SceneView& view, const PxRect& r) {
    SDL_Renderer* sdl = batch_.renderer();
    if (!world_ || !sdl || !view.scene || !view.camera || view.color.a <= 0.f) return;
    // Whole pixels of the rectangle: the scene is drawn at exactly the size it is shown.
    const int w = static_cast<int>(std::lround(r.w)), h = static_cast<int>(std::lround(r.h));
    if (w <= 0 || h <= 0) return;
    sceneViewDrawn_ = true;
    if (!sceneTarget_ || sceneTargetW_ != w || sceneTargetH_ != h) {
        // The frame's list may still copy from the old picture: it goes when the frame is done.
        if (sceneTarget_) retired_.push_back(sceneTarget_);
        sceneTarget_ = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET, w, h);
        sceneTargetW_ = sceneTarget_ ? w : 0;
        sceneTargetH_ = sceneTarget_ ? h : 0;
        if (!sceneTarget_) return;
    }
    const SDL_Color bg = GeometryBatch::ToSdl(view.camera->backgroundColor);
    batch_.Target(sceneTarget_, w, h);
    batch_.Clear(bg);
    view.camera->aspect = static_cast<float>(w) / static_cast<float>(h);
    world_->Draw(*view.scene, *view.camera, w, h);
    batch_.Target(nullptr, 0, 0);
    ++drawn_;
    // The picture is opaque (its floor fills it) and lands on whole pixels at its own size: a
    // straight copy, with blending only when the view is tinted see-through.
    const SDL_Color tint = GeometryBatch::ToSdl(view.color);
    const SDL_FRect to{static_cast<float>(std::lround(r.x)), static_cast<float>(std::lround(r.y)), static_cast<float>(w),
                       static_cast<float>(h)};
    batch_.Copy(sceneTarget_, to, tint, tint.a == 255 && bg.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}
