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
    // Dividing by the larger component stretches the direction until it meets a side. Clockwise at
    // 45 degrees, dx = 0.707, dy = -0.707 and m = 0.707 give (1, 0), the top right corner. The
    // larger component of a unit direction is at least about 0.707, so m is not zero.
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

void UiPainter::Prepare(Canvas& canvas) {
    canvas_ = &canvas;
    scale_ = canvas.scale();
    visited_ = 0;
    coverAt_ = shadeAt_ = 0;
    veil_ = nullptr;
    if (!canvas.activeSelf()) return;
    for (auto& c : canvas.children()) FindCover(*c);
    if (shadeAt_ < coverAt_) shadeAt_ = 0;  // under an opaque layer: drawn as it is
    if (coverAt_ == 0) return;
    visited_ = 0;
    Widget* next = nullptr;
    for (auto& c : canvas.children())
        if ((next = WidgetAt(*c, coverAt_ + 1))) break;
    // Only a flat cover takes a veil into its own drawing.
    const PxRect cr = ToPixels(*cover_);
    const TextureCache::Sprite under = cover_->sprite.empty() ? TextureCache::Sprite{} : textures_.Get(cover_->sprite, std::max(cr.w, cr.h));
    auto* img = dynamic_cast<Image*>(next);
    if (under.shape && under.shape->flat && img && Veils(*img, veilRect_, veilShape_)) veil_ = img;
}

Widget* UiPainter::WidgetAt(Widget& w, int place) {
    if (!w.activeSelf()) return nullptr;
    if (++visited_ == place) return &w;
    for (auto& c : w.children())
        if (Widget* found = WidgetAt(*c, place)) return found;
    return nullptr;
}

bool UiPainter::Veils(Image& img, PxRect& r, const TextureCache::Shape*& shape) {
    if (img.rotation != 0.f || img.circle || img.preserveAspect || img.sprite.empty() || !img.children().empty()) return false;
    if (img.fillMethod != Image::FillMethod::None && img.fillAmount < 1.f) return false;
    if (dynamic_cast<Button*>(&img)) return false;
    r = ToPixels(img);
    const float W = static_cast<float>(canvas_->screenWidth()), H = static_cast<float>(canvas_->screenHeight());
    if (r.x > 0.f || r.y > 0.f || r.x + r.w < W || r.y + r.h < H) return false;
    const TextureCache::Sprite spr = textures_.Get(img.sprite, std::max(r.w, r.h));
    shape = spr.shape;
    return spr.texture && shape && shape->smooth;
}

void UiPainter::FindCover(Widget& w) {
    if (!w.activeSelf()) return;
    ++visited_;
    if (auto* img = dynamic_cast<Image*>(&w); img && Covers(*img)) {
        coverAt_ = visited_;
        cover_ = img;
    } else if (img && Darkens(*img)) {
        shadeAt_ = visited_;
        shade_ = 1.f - img->color.a;
    }
    for (auto& c : w.children()) FindCover(*c);
}

bool UiPainter::Covers(Image& img) {
    // Only a plain, unturned, fully drawn image of opaque colour hides what is under it.
    if (img.rotation != 0.f || img.circle || img.preserveAspect || img.color.a < 1.f) return false;
    if (img.fillMethod != Image::FillMethod::None && img.fillAmount < 1.f) return false;
    if (auto* b = dynamic_cast<Button*>(&img); b && (!b->interactable || b->isPressed)) return false;
    const PxRect r = ToPixels(img);
    const float W = static_cast<float>(canvas_->screenWidth()), H = static_cast<float>(canvas_->screenHeight());
    if (r.x > 0.f || r.y > 0.f || r.x + r.w < W || r.y + r.h < H) return false;
    if (img.sprite.empty()) return true;
    const TextureCache::Sprite spr = textures_.Get(img.sprite, std::max(r.w, r.h));
    return spr.texture && spr.shape && spr.shape->opaque;
}

bool UiPainter::Darkens(Image& img) {
    if (!img.sprite.empty() || img.circle || img.rotation != 0.f || dynamic_cast<Button*>(&img)) return false;
    if (img.color.r != 0.f || img.color.g != 0.f || img.color.b != 0.f || !(img.color.a > 0.f && img.color.a < 1.f)) return false;
    if (img.fillMethod != Image::FillMethod::None && img.fillAmount < 1.f) return false;
    const PxRect r = ToPixels(img);
    const float W = static_cast<float>(canvas_->screenWidth()), H = static_cast<float>(canvas_->screenHeight());
    return r.x <= 0.f && r.y <= 0.f && r.x + r.w >= W && r.y + r.h >= H;
}

void UiPainter::Draw(Canvas& canvas) {
    canvas_ = &canvas;
    scale_ = canvas.scale();
    drawn_ = 0;
    visited_ = 0;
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
    // The top edge is at y + h because canvas rectangles have y up. Taking the minimum and the
    // absolute difference gives a top left corner and a size that is not negative, whichever way
    // the two corners come out.
    Widget::Rect r = w.canvasRect();
    Vector2 tl = canvas_->CanvasToScreen({r.x, r.y + r.h});
    Vector2 br = canvas_->CanvasToScreen({r.x + r.w, r.y});
    return {std::min(tl.x, br.x), std::min(tl.y, br.y), std::fabs(br.x - tl.x), std::fabs(br.y - tl.y)};
}

void UiPainter::DrawWidget(Widget& w) {
    // A hidden widget hides its whole subtree.
    if (!w.activeSelf()) return;
    // What a later opaque widget covers whole is not drawn; its texts are still laid out.
    const bool covered = ++visited_ < coverAt_;
    if (&w == veil_) return;  // drawn with the cover under it
    if (visited_ == shadeAt_) {
        // Everything under the black layer is drawn darkened already; what is over it is not.
        batch_.SetShade(1.f);
        for (auto& c : w.children()) DrawWidget(*c);
        return;
    }
    if (covered) {
        if (auto* txt = dynamic_cast<Text*>(&w)) DrawText(*txt, ToPixels(w), false);
    } else if (auto* img = dynamic_cast<Image*>(&w)) {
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
    // A floor-like picture, drawn whole and upright, is plain rectangles: no texture to sample.
    if (spr.shape && spr.shape->flat && img.rotation == 0.f && amount >= 1.f) {
        ++drawn_;
        DrawFlat(d, *spr.shape, color, visited_ == coverAt_);
        return;
    }
    if (facesAsColour_ && spr.shape && spr.shape->inner && img.rotation == 0.f && amount >= 1.f && DrawFace(spr, d, color)) {
        ++drawn_;
        return;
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

void UiPainter::ThinGrid(const std::vector<float>& xs, const std::vector<float>& ys, const std::vector<Color>& fine,
                         float tolerance, std::vector<float>& keptX, std::vector<float>& keptY) {
    const int nx = static_cast<int>(xs.size()), ny = static_cast<int>(ys.size());
    std::vector<int> kx(static_cast<size_t>(nx)), ky(static_cast<size_t>(ny));
    for (int i = 0; i < nx; ++i) kx[static_cast<size_t>(i)] = i;
    for (int j = 0; j < ny; ++j) ky[static_cast<size_t>(j)] = j;
    auto F = [&](int i, int j) -> const Color& { return fine[static_cast<size_t>(j) * nx + i]; };
    // Whether the cell between grid lines xa..xb and yc..yd, drawn as two triangles split from its
    // top-left to its bottom-right corner, comes within `tolerance` levels of every grid point in it.
    auto cellFits = [&](int xa, int xb, int yc, int yd) {
        const Color &tl = F(xa, yc), &tr = F(xb, yc), &br = F(xb, yd), &bl = F(xa, yd);
        const float w = xs[xb] - xs[xa], h = ys[yd] - ys[yc];
        for (int j = yc; j <= yd; ++j)
            for (int i = xa; i <= xb; ++i) {
                const float u = (xs[i] - xs[xa]) / w, v = (ys[j] - ys[yc]) / h;
                auto lerp = [&](float Color::*ch) {
                    return u >= v ? tl.*ch + u * (tr.*ch - tl.*ch) + v * (br.*ch - tr.*ch)
                                  : tl.*ch + v * (bl.*ch - tl.*ch) + u * (br.*ch - bl.*ch);
                };
                const Color& c = F(i, j);
                for (float Color::*ch : {&Color::r, &Color::g, &Color::b})
                    if (std::fabs(lerp(ch) - c.*ch) * 255.f > tolerance) return false;
            }
        return true;
    };
    // Lines are dropped one at a time, each only when every cell it would merge still fits; cells
    // grow both ways in turn (at most `span` lines of the grid wide), so neither way's merges
    // leave the other none.
    for (int span = 2; span < 2 * std::max(nx, ny); span *= 2) {
        for (size_t k = 1; k + 1 < kx.size();) {
            bool fits = kx[k + 1] - kx[k - 1] <= span;
            for (size_t m = 0; fits && m + 1 < ky.size(); ++m) fits = cellFits(kx[k - 1], kx[k + 1], ky[m], ky[m + 1]);
            if (fits) kx.erase(kx.begin() + static_cast<long>(k));
            else ++k;
        }
        for (size_t k = 1; k + 1 < ky.size();) {
            bool fits = ky[k + 1] - ky[k - 1] <= span;
            for (size_t m = 0; fits && m + 1 < kx.size(); ++m) fits = cellFits(kx[m], kx[m + 1], ky[k - 1], ky[k + 1]);
            if (fits) ky.erase(ky.begin() + static_cast<long>(k));
            else ++k;
        }
    }
    keptX.clear();
    keptY.clear();
    for (int i : kx) keptX.push_back(xs[static_cast<size_t>(i)]);
    for (int j : ky) keptY.push_back(ys[static_cast<size_t>(j)]);
}

bool UiPainter::DrawFace(const TextureCache::Sprite& spr, const PxRect& d, const Color& tint) {
    const TextureCache::Shape& shape = *spr.shape;
    if (spr.w <= 0 || spr.h <= 0) return false;
    const float tw = static_cast<float>(spr.w), th = static_cast<float>(spr.h);
    // The pixels whose samples read only the face's texels (a texel in from its edge, for the
    // filtering), on whole pixels.
    const float fx0 = std::ceil(d.x + (shape.innerX0 + 1) / tw * d.w), fx1 = std::floor(d.x + (shape.innerX1 - 1) / tw * d.w);
    const float fy0 = std::ceil(d.y + (shape.innerY0 + 1) / th * d.h), fy1 = std::floor(d.y + (shape.innerY1 - 1) / th * d.h);
    if (fx1 <= fx0 || fy1 <= fy0 || (fx1 - fx0) * (fy1 - fy0) < kSmallestFace) return false;
    const uint32_t argb = shape.innerColor;
    const Color face = Tint({static_cast<float>((argb >> 16) & 0xFF) / 255.f, static_cast<float>((argb >> 8) & 0xFF) / 255.f,
                             static_cast<float>(argb & 0xFF) / 255.f, 1.f},
                            tint);
    const SDL_Color fc = GeometryBatch::ToSdl(face);
    batch_.Use(nullptr, fc.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    batch_.Rect(fx0, fy0, fx1 - fx0, fy1 - fy0, fc);
    // The frame round it from the texture, each piece with the texture coordinates of where it
    // lies, so the pieces meet as the whole picture would.
    batch_.Use(spr.texture, SDL_BLENDMODE_BLEND);
    const SDL_Color c = GeometryBatch::ToSdl(tint);
    auto piece = [&](float x0, float y0, float x1, float y1) {
        if (x1 <= x0 || y1 <= y0) return;
        const float u0 = (x0 - d.x) / d.w, u1 = (x1 - d.x) / d.w, v0 = (y0 - d.y) / d.h, v1 = (y1 - d.y) / d.h;
        batch_.Quad({x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, c, u0, v0, u1, v1);
    };
    const float right = d.x + d.w, bottom = d.y + d.h;
    piece(d.x, d.y, right, fy0);
    piece(d.x, fy0, fx0, fy1);
    piece(fx1, fy0, right, fy1);
    piece(d.x, fy1, right, bottom);
    return true;
}

void UiPainter::DrawFlat(const PxRect& d, const TextureCache::Shape& shape, const Color& tint, bool isCover) {
    // Only the part in the window is filled; the bands are cut to it as well.
    const float W = static_cast<float>(canvas_->screenWidth()), H = static_cast<float>(canvas_->screenHeight());
    // Whole pixels: pieces that meet leave no seam between them.
    const float x0 = std::round(std::max(d.x, 0.f)), y0 = std::round(std::max(d.y, 0.f));
    const float x1 = std::round(std::min(d.x + d.w, W)), y1 = std::round(std::min(d.y + d.h, H));
    if (x1 <= x0 || y1 <= y0) return;
    auto colour = [&](uint32_t argb) {
        const Color c{static_cast<float>((argb >> 16) & 0xFF) / 255.f, static_cast<float>((argb >> 8) & 0xFF) / 255.f,
                      static_cast<float>(argb & 0xFF) / 255.f, static_cast<float>(argb >> 24) / 255.f};
        return Tint(c, tint);
    };
    const bool veiled = isCover && veil_ && veilShape_ && shape.opaque && tint.a >= 1.f;
    // The veil's colour blended over `base` at a point of the window.
    const Color veilTint = veil_ ? veil_->color : Color{};
    auto mixed = [&](Vector2 p, const Color& base) {
        float v[4];
        veilShape_->ColorAt((p.x - veilRect_.x) / veilRect_.w, (p.y - veilRect_.y) / veilRect_.h, v);
        const float a = v[3] * veilTint.a;
        return Color{v[0] * veilTint.r * a + base.r * (1.f - a), v[1] * veilTint.g * a + base.g * (1.f - a),
                     v[2] * veilTint.b * a + base.b * (1.f - a), 1.f};
    };
    auto at = [&](Vector2 p, const Color& base) {
        if (!veiled) return GeometryBatch::ToSdl(base);
        return GeometryBatch::ToSdl(mixed(p, base));
    };
    // Where the veil's colours are known: its grid lines inside the window, and the window's edges.
    xs_.assign({x0});
    ys_.assign({y0});
    if (veiled) {
        for (int i = 0; i <= TextureCache::Shape::kGrid; ++i) {
            const float x = std::round(veilRect_.x + veilRect_.w * i / TextureCache::Shape::kGrid);
            const float y = std::round(veilRect_.y + veilRect_.h * i / TextureCache::Shape::kGrid);
            if (x > x0 && x < x1) xs_.push_back(x);
            if (y > y0 && y < y1) ys_.push_back(y);
        }
    }
    xs_.push_back(x1);
    ys_.push_back(y1);
    if (veiled) {
        // Every triangle costs the rasteriser its set-up and its ragged edges: the grid keeps only
        // the lines without which the mesh would miss the veil's colours somewhere by a level.
        const Color fill = colour(shape.fill);
        const float key[] = {x0, y0, x1, y1, veilRect_.x, veilRect_.y, veilRect_.w, veilRect_.h,
                             fill.r, fill.g, fill.b, veilTint.r, veilTint.g, veilTint.b, veilTint.a};
        if (thinShape_ != veilShape_ || !std::equal(std::begin(key), std::end(key), thinKey_)) {
            fine_.clear();
            for (float y : ys_)
                for (float x : xs_) fine_.push_back(mixed({x, y}, fill));
            ThinGrid(xs_, ys_, fine_, kGridTolerance, keptX_, keptY_);
            std::copy(std::begin(key), std::end(key), thinKey_);
            thinShape_ = veilShape_;
        }
        xs_ = keptX_;
        ys_ = keptY_;
    }
    // A mesh over [a, b] x [c, e], split where the veil's colours are known along `split` axes.
    auto mesh = [&](float a, float b, float c, float e, const Color& base, bool splitX, bool splitY) {
        const SDL_Color plain = GeometryBatch::ToSdl(base);
        batch_.Use(nullptr, plain.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        if (!veiled) {
            batch_.Rect(a, c, b - a, e - c, plain);
            return;
        }
        cutX_.assign({a});
        cutY_.assign({c});
        if (splitX) for (float x : xs_) if (x > a && x < b) cutX_.push_back(x);
        if (splitY) for (float y : ys_) if (y > c && y < e) cutY_.push_back(y);
        cutX_.push_back(b);
        cutY_.push_back(e);
        const int nx = static_cast<int>(cutX_.size());
        int first = -1;
        for (float y : cutY_)
            for (float x : cutX_) {
                const int k = batch_.Vertex({x, y}, at({x, y}, base));
                if (first < 0) first = k;
            }
        for (int j = 0; j + 1 < static_cast<int>(cutY_.size()); ++j)
            for (int i = 0; i + 1 < nx; ++i) {
                const int q = first + j * nx + i;
                batch_.Triangle(q, q + 1, q + nx + 1);
                batch_.Triangle(q, q + nx + 1, q + nx);
            }
    };
    const Color fill = colour(shape.fill);
    mesh(x0, x1, y0, y1, fill, true, true);
    // The bands, seen at the window's pixels: each pixel row (or column) they touch gets their
    // colours mixed by how much of it they cover, as the picture shrunk to that size would have.
    for (const bool vertical : {false, true}) {
        const float origin = vertical ? d.x : d.y, length = vertical ? d.w : d.h;
        const float lo = vertical ? x0 : y0, hi = vertical ? x1 : y1;
        for (size_t i = 0; i < shape.bands.size();) {
            const TextureCache::Shape::Band& first = shape.bands[i];
            if (first.vertical != vertical) {
                ++i;
                continue;
            }
            // The run of bands that share pixels, and the pixels it touches.
            size_t j = i + 1;
            float end = origin + first.to * length;
            while (j < shape.bands.size() && shape.bands[j].vertical == vertical &&
                   origin + shape.bands[j].from * length < std::floor(end) + 1.f) {
                end = origin + shape.bands[j].to * length;
                ++j;
            }
            const float start = origin + first.from * length;
            // Pixels of one mix in a row (the inside of a wide band) are drawn as one piece.
            float runFrom = 0.f, runTo = 0.f;
            Color run{};
            auto drawRun = [&] {
                if (runTo <= runFrom) return;
                if (vertical) mesh(runFrom, runTo, y0, y1, run, false, true);
                else mesh(x0, x1, runFrom, runTo, run, true, false);
            };
            for (float p = std::max(std::floor(start), lo); p < std::min(std::ceil(end), hi); p += 1.f) {
                Color mix{0, 0, 0, 0};
                float covered = 0.f;
                for (size_t k = i; k < j; ++k) {
                    const float a = std::max(origin + shape.bands[k].from * length, p);
                    const float z = std::min(origin + shape.bands[k].to * length, p + 1.f);
                    if (z <= a) continue;
                    const Color c = colour(shape.bands[k].color);
                    const float w = z - a;
                    mix = {mix.r + c.r * w, mix.g + c.g * w, mix.b + c.b * w, mix.a + c.a * w};
                    covered += w;
                }
                if (covered <= 0.f) continue;
                const float rest = 1.f - std::min(covered, 1.f);
                mix = {mix.r + fill.r * rest, mix.g + fill.g * rest, mix.b + fill.b * rest, mix.a + fill.a * rest};
                const SDL_Color a = GeometryBatch::ToSdl(mix), b = GeometryBatch::ToSdl(run);
                if (runTo == p && a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a) {
                    runTo = p + 1.f;
                    continue;
                }
                drawRun();
                runFrom = p;
                runTo = p + 1.f;
                run = mix;
            }
            drawRun();
            i = j;
        }
    }
}

void UiPainter::DrawText(Text& txt, const PxRect& r, bool paint) {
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
    // An outlined text in opaque colours is one texture of both layers.
    auto argb = [](const Color& c) {
        const SDL_Color b = GeometryBatch::ToSdl(c);
        return static_cast<uint32_t>(b.a) << 24 | static_cast<uint32_t>(b.r) << 16 | static_cast<uint32_t>(b.g) << 8 | b.b;
    };
    const uint32_t fillArgb = argb(txt.color), outlineArgb = argb(txt.outlineColor);
    const FontCache::Label* fit = &fonts_.Get(txt.text, txt.font, px, outline, wrap, align, true, fillArgb, outlineArgb);
    int drawnPx = px;
    if (txt.bestFit && fit->fill && fit->w > r.w && r.w >= 1.f) {
        // Never under three quarters of its size, nor under the legible size.
        const int minPx = std::max({2, static_cast<int>(std::lround(txt.smallestSize() * k)),
                                    static_cast<int>(std::ceil(canvas_->minTextPixels))});
        const int smaller = std::max(minPx, static_cast<int>(px * r.w / fit->w));
        if (smaller < px) {
            fit = &fonts_.Get(txt.text, txt.font, smaller, outline, 0, align, true, fillArgb, outlineArgb);
            drawnPx = smaller;
        }
        // Too long even at its smallest: two lines rather than a smaller one.
        if (fit->fill && fit->w > r.w && drawnPx <= minPx) fit = &fonts_.Get(txt.text, txt.font, drawnPx, outline, static_cast<int>(r.w), align, true,
                                                                                      fillArgb, outlineArgb);
    }
    const FontCache::Label& label = *fit;
    if (!label.fill) return;
    txt.drawnPx = drawnPx;
    if (!paint) return;
    float x = align == FontCache::Align::Left    ? r.x
              : align == FontCache::Align::Right ? r.x + r.w - label.w
                                                 : r.x + (r.w - label.w) * 0.5f;
    float y = r.y + (r.h - label.h) * 0.5f;
    // Whole pixels keep glyphs crisp.
    x = std::round(x);
    y = std::round(y);
    ++drawn_;
    // Each layer is drawn at its own size on whole pixels, so only the part its ink covers need
    // be filled: the rest of the text's box is see-through.
    auto layer = [&](SDL_Texture* tex, float left, float top, const FontCache::Label::Ink& ink, const Color& c) {
        if (ink.w <= 0 || ink.h <= 0) return;
        const float x0 = left + static_cast<float>(ink.x), y0 = top + static_cast<float>(ink.y);
        const float x1 = x0 + static_cast<float>(ink.w), y1 = y0 + static_cast<float>(ink.h);
        batch_.Use(tex, SDL_BLENDMODE_BLEND);
        batch_.Quad({x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, GeometryBatch::ToSdl(c));
    };
    if (label.composed) {
        // In its own colours, in the outline layer's frame.
        const float o = static_cast<float>(label.outlinePx);
        layer(label.fill, x - o, y - o, label.fillInk, {1.f, 1.f, 1.f, 1.f});
        return;
    }
    if (label.outline) {
        const float o = static_cast<float>(label.outlinePx);
        layer(label.outline, x - o, y - o, label.outlineInk, txt.outlineColor);
    }
    layer(label.fill, x, y, label.fillInk, txt.color);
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
    // Comes before the batch is set up for this image, because a redraw flushes the batch and
    // leaves it using another texture.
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
