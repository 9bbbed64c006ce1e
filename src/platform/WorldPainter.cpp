#include "platform/WorldPainter.h"
#include "platform/Camera.h"
#include "platform/FontCache.h"
#include "platform/GameObject.h"
#include "platform/GeometryBatch.h"
#include "platform/Mathf.h"
#include "platform/ParticleSystem.h"
#include "platform/Scene.h"
#include "platform/SpriteMask.h"
#include "platform/SpriteRenderer.h"
#include "platform/TextMesh.h"
#include "platform/TextureCache.h"
#include "platform/TrailRenderer.h"
#include <algorithm>
#include <cmath>

namespace {
constexpr int kTailSteps = 10;  // pieces the rounded tail of a trail is drawn in

// "additive" adds light; "glow" adds light too, with faint colours (a few per cent of alpha) made
// bright, the way a soft glow builds up where many particles overlap.
SDL_BlendMode BlendFor(const std::string& material) {
    return material == "additive" || material == "glow" ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

Color Mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
}  // namespace

WorldPainter::WorldPainter(TextureCache& textures, FontCache& fonts, GeometryBatch& batch)
    : textures_(textures), fonts_(fonts), batch_(batch) {
    items_.reserve(4096);
    trailScratch_.reserve(TrailRenderer::kMaxPoints + 1);
    trailRound_.reserve(2 * (TrailRenderer::kMaxPoints + 1) + kTailSteps);
}

void WorldPainter::HideAll(Scene& scene) {
    for (SpriteRenderer* s : scene.render.sprites) s->isVisible = false;
}

void WorldPainter::Draw(Scene& scene, Camera& cam, int screenW, int screenH, bool paint) {
    cam_ = cam.gameObject->transform.position().xy();
    float ortho = std::max(cam.orthographicSize, 1e-4f);
    ppu_ = screenH / (2.f * ortho);
    halfW_ = screenW * 0.5f;
    halfH_ = screenH * 0.5f;
    viewHalfH_ = ortho;
    viewHalfW_ = ortho * cam.aspect;
    drawnSprites_ = 0;

    if (paint) DrawGrid(screenW, screenH);

    items_.clear();
    const auto& reg = scene.render;
    for (int i = 0; i < static_cast<int>(reg.sprites.size()); ++i) {
        SpriteRenderer* s = reg.sprites[i];
        s->isVisible = false;
        if (!s->enabled || s->sprite.empty() || !s->gameObject->activeInHierarchy()) continue;
        const Transform& t = s->gameObject->transform;
        Vector3 sc = t.lossyScale();
        float hx = std::fabs(s->size.x * sc.x) * 0.5f, hy = std::fabs(s->size.y * sc.y) * 0.5f;
        if (!cam.IsVisible(t.position().xy(), std::sqrt(hx * hx + hy * hy))) continue;
        s->isVisible = true;
        if (s->color.a > 0.f && hx > 0.f && hy > 0.f) items_.push_back({s->sortingOrder, 0, i});
    }
    if (!paint) return;
    for (int i = 0; i < static_cast<int>(reg.trails.size()); ++i) {
        TrailRenderer* t = reg.trails[i];
        if (t->count() > 0 && t->gameObject->activeInHierarchy()) items_.push_back({t->sortingOrder, 1, i});
    }
    for (int i = 0; i < static_cast<int>(reg.particles.size()); ++i) {
        ParticleSystem* p = reg.particles[i];
        if (p->gameObject->activeInHierarchy() && p->aliveCount() > 0) items_.push_back({p->sortingOrder, 2, i});
    }
    for (int i = 0; i < static_cast<int>(reg.texts.size()); ++i) {
        TextMesh* t = reg.texts[i];
        if (!t->enabled || t->text.empty() || t->color.a <= 0.f || !t->gameObject->activeInHierarchy()) continue;
        const Transform& tr = t->gameObject->transform;
        float h = t->fontSize * std::fabs(tr.lossyScale().y);
        float r = h * std::max(1.f, 0.6f * static_cast<float>(t->text.size()));
        if (cam.IsVisible(tr.position().xy(), r)) items_.push_back({t->sortingOrder, 3, i});
    }
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        if (a.order != b.order) return a.order < b.order;
        if (a.kind != b.kind) return a.kind < b.kind;
        return a.index < b.index;
    });

    const double now = scene.time.time();
    for (const Item& it : items_) {
        switch (it.kind) {
            case 0: DrawSprite(*reg.sprites[it.index]); break;
            case 1: DrawTrail(*reg.trails[it.index], now); break;
            case 2: DrawParticles(*reg.particles[it.index]); break;
            default: DrawText(*reg.texts[it.index]); break;
        }
    }
}

void WorldPainter::DrawGrid(int screenW, int screenH) {
    if (!(gridSpacing_ > 0.f) || gridColor_.a <= 0.f) return;
    // Lines closer than a few pixels would turn the floor into a smear: widen the spacing instead.
    float s = gridSpacing_;
    for (int k = 0; k < 128 && s * ppu_ < 12.f; ++k) s *= 2.f;
    if (!(s * ppu_ >= 12.f) || !std::isfinite(s)) return;
    const float lw = screenH >= 1200 ? 2.f : 1.f;
    SDL_Color c = GeometryBatch::ToSdl(gridColor_);
    batch_.Use(nullptr, SDL_BLENDMODE_BLEND);
    // Lines are counted across the screen, not stepped to: far from the origin `x += s` could stop
    // moving, and 12 pixels apart no more than screen / 12 lines fit.
    const auto lines = [](double from, double to, double step, int screen) {
        if (!(to >= from)) return 0;
        return static_cast<int>(std::min((to - from) / step + 1.0, screen / 12.0 + 2.0));
    };
    const double halfX = halfW_ / ppu_, halfY = halfH_ / ppu_;
    const double x0 = std::floor((static_cast<double>(cam_.x) - halfX) / s) * s;
    for (int i = 0, n = lines(x0, static_cast<double>(cam_.x) + halfX, s, screenW); i < n; ++i) {
        float sx = std::round(halfW_ + static_cast<float>(x0 + i * static_cast<double>(s) - cam_.x) * ppu_);
        batch_.Rect(sx - lw * 0.5f, 0.f, lw, static_cast<float>(screenH), c);
    }
    const double y0 = std::floor((static_cast<double>(cam_.y) - halfY) / s) * s;
    for (int i = 0, n = lines(y0, static_cast<double>(cam_.y) + halfY, s, screenH); i < n; ++i) {
        float sy = std::round(halfH_ - static_cast<float>(y0 + i * static_cast<double>(s) - cam_.y) * ppu_);
        batch_.Rect(0.f, sy - lw * 0.5f, static_cast<float>(screenW), lw, c);
    }
}

void WorldPainter::DrawSprite(SpriteRenderer& s) {
    const Transform& t = s.gameObject->transform;
    Vector3 sc = t.lossyScale();
    Quaternion rot = t.rotation();
    // The object's axes in the plane: a flip about x (a mirrored face) turns the y axis over.
    Vector3 ax = rot * Vector3{1.f, 0.f, 0.f};
    Vector3 ay = rot * Vector3{0.f, 1.f, 0.f};
    Vector2 ux = ax.xy() * (s.size.x * sc.x * 0.5f);
    Vector2 uy = ay.xy() * (s.size.y * sc.y * 0.5f);
    float px = 2.f * std::max(ux.magnitude(), uy.magnitude()) * ppu_;
    TextureCache::Sprite spr = textures_.Get(s.sprite, px);
    if (!spr.texture) return;
    Vector2 p = t.position().xy();
    const SDL_BlendMode mode = BlendFor(s.material);
    const SDL_Color col = GeometryBatch::ToSdl(s.color);
    const float w = 2.f * ux.magnitude() * ppu_, h = 2.f * uy.magnitude() * ppu_;
    // The rotate-copy builds the whole scaled picture first, so one far bigger than the screen
    // (a zone ring seen from inside) stays in the batch.
    const bool fitsCopy = std::max(w, h) <= 4.f * std::max(halfW_, halfH_);
    if (rotateCopy_ && fitsCopy &&
        (s.flipX || s.flipY || std::fabs(ux.y) > 1e-4f * std::fabs(ux.x) || ux.x < 0.f || uy.y < 0.f)) {
        // Local x along ux; a y axis on the clockwise side of it means a mirror image.
        float angle = -std::atan2(ux.y, ux.x) * Mathf::Rad2Deg;
        bool mirrored = ux.x * uy.y - ux.y * uy.x < 0.f;
        int flip = (s.flipX ? SDL_FLIP_HORIZONTAL : 0) | ((s.flipY != mirrored) ? SDL_FLIP_VERTICAL : 0);
        Vector2 c = ToScreen(p);
        SDL_FRect dst{c.x - w * 0.5f, c.y - h * 0.5f, w, h};
        batch_.Copy(spr.texture, dst, col, mode, true, angle, static_cast<SDL_RendererFlip>(flip));
        ++drawnSprites_;
        return;
    }
    batch_.Use(spr.texture, mode);
    Vector2 tl = ToScreen(p - ux + uy), tr = ToScreen(p + ux + uy), bl = ToScreen(p - ux - uy);
    // The part of the sprite that can be seen, in its own 0..1 coordinates (v down). A sprite much
    // bigger than the screen is cut to that part: huge coordinates upset software rasterising.
    float a0 = 0.f, a1 = 1.f, b0 = 0.f, b1 = 1.f;
    if (!fitsCopy) {
        Vector2 eu = tr - tl, ev = bl - tl;
        float det = eu.x * ev.y - eu.y * ev.x;
        if (std::fabs(det) < 1e-6f) return;
        a0 = b0 = 1.f;
        a1 = b1 = 0.f;
        const Vector2 corners[] = {{0.f, 0.f}, {2.f * halfW_, 0.f}, {0.f, 2.f * halfH_}, {2.f * halfW_, 2.f * halfH_}};
        for (Vector2 q : corners) {
            Vector2 d = q - tl;
            float u = (d.x * ev.y - d.y * ev.x) / det, v = (eu.x * d.y - eu.y * d.x) / det;
            a0 = std::min(a0, u), a1 = std::max(a1, u), b0 = std::min(b0, v), b1 = std::max(b1, v);
        }
        a0 = std::max(a0, 0.f), b0 = std::max(b0, 0.f), a1 = std::min(a1, 1.f), b1 = std::min(b1, 1.f);
        if (a0 >= a1 || b0 >= b1) return;
    }
    auto at = [&](float u, float v) { return tl + (tr - tl) * u + (bl - tl) * v; };
    auto tu = [&](float u) { return s.flipX ? 1.f - u : u; };
    auto tv = [&](float v) { return s.flipY ? 1.f - v : v; };
    batch_.Quad(at(a0, b0), at(a1, b0), at(a1, b1), at(a0, b1), col, tu(a0), tv(b0), tu(a1), tv(b1));
    ++drawnSprites_;
}

void WorldPainter::DrawTrail(TrailRenderer& tr, double now) {
    if (!(tr.time > 0.f)) return;
    trailScratch_.clear();
    for (int i = 0; i < tr.count(); ++i) {
        const auto& pt = tr.point(i);
        float age = static_cast<float>(now - pt.born) / tr.time;
        if (age < 1.f) trailScratch_.push_back({ToScreen(pt.pos), std::max(age, 0.f), 0.f});
    }
    // While emitting, the ribbon reaches the object itself.
    if (tr.emitting) {
        Vector2 head = ToScreen(tr.gameObject->transform.position().xy());
        if (trailScratch_.empty() || (trailScratch_.back().pos - head).sqrMagnitude() > 0.25f)
            trailScratch_.push_back({head, 0.f, 0.f});
    }
    int n = static_cast<int>(trailScratch_.size());
    if (n < 2) return;
    for (int i = 1; i < n; ++i)
        trailScratch_[i].along = trailScratch_[i - 1].along + (trailScratch_[i].pos - trailScratch_[i - 1].pos).magnitude();
    const float total = trailScratch_[n - 1].along;
    if (!(total > 0.5f)) return;
    // The tail narrows to a rounded point over its last stretch (a quarter-circle profile), so even
    // a ribbon of two points, in its first frames, is a drop and not a square-ended plank.
    const float startPx = std::max(tr.startWidth, tr.endWidth) * ppu_;
    const float taper = std::max(std::min(0.5f * total, 1.5f * startPx), 1e-3f);
    auto halfWidth = [&](const TrailPoint& p) {
        const float x = std::min(p.along / taper, 1.f);
        return Mathf::LerpUnclamped(tr.startWidth, tr.endWidth, p.t) * ppu_ * 0.5f * std::sqrt(x * (2.f - x));
    };
    // The recorded points are far apart in the first frames: the tapered stretch gets points of
    // its own, so its outline is a curve.
    trailRound_.clear();
    const float step = taper / kTailSteps;
    for (int i = 0; i + 1 < n; ++i) {
        const TrailPoint& p = trailScratch_[i];
        const TrailPoint& q = trailScratch_[i + 1];
        trailRound_.push_back(p);
        const float seg = q.along - p.along;
        for (float d = step; seg > 0.f && p.along + d < std::min(q.along, taper); d += step) {
            const float k = d / seg;
            trailRound_.push_back({p.pos + (q.pos - p.pos) * k, p.t + (q.t - p.t) * k, p.along + d});
        }
    }
    trailRound_.push_back(trailScratch_[n - 1]);
    trailScratch_.swap(trailRound_);
    n = static_cast<int>(trailScratch_.size());
    batch_.Use(nullptr, SDL_BLENDMODE_BLEND);
    int first = -1;
    Vector2 headDir{1.f, 0.f};
    for (int i = 0; i < n; ++i) {
        Vector2 a = trailScratch_[std::max(i - 1, 0)].pos, b = trailScratch_[std::min(i + 1, n - 1)].pos;
        Vector2 dir = (b - a).normalized();
        if (i == n - 1 && dir.sqrMagnitude() > 0.f) headDir = dir;
        float halfW = halfWidth(trailScratch_[i]);
        Vector2 nrm{-dir.y * halfW, dir.x * halfW};
        SDL_Color c = GeometryBatch::ToSdl(Mix(tr.startColor, tr.endColor, trailScratch_[i].t));
        int v = batch_.Vertex(trailScratch_[i].pos + nrm, c);
        batch_.Vertex(trailScratch_[i].pos - nrm, c);
        if (first < 0) first = v;
        else {
            batch_.Triangle(v - 2, v - 1, v);
            batch_.Triangle(v - 1, v + 1, v);
        }
    }
    // A round cap over the head end: a half disc as wide as the ribbon there.
    const TrailPoint& h = trailScratch_[n - 1];
    const float r = halfWidth(h);
    if (r < 0.5f) return;
    SDL_Color c = GeometryBatch::ToSdl(Mix(tr.startColor, tr.endColor, h.t));
    const Vector2 side{-headDir.y, headDir.x};
    const int centre = batch_.Vertex(h.pos, c);
    constexpr int kSegments = 8;
    for (int k = 0; k <= kSegments; ++k) {
        const float ang = Mathf::PI * (static_cast<float>(k) / kSegments - 0.5f);  // from one side round the front
        batch_.Vertex(h.pos + (headDir * std::cos(ang) + side * std::sin(ang)) * r, c);
        if (k > 0) batch_.Triangle(centre, centre + k, centre + k + 1);
    }
}

void WorldPainter::DrawParticles(ParticleSystem& ps) {
    const Transform& t = ps.gameObject->transform;
    // Masked effects show only inside the mask sprite of the parent object.
    const SpriteMask* mask = nullptr;
    const Transform* maskT = nullptr;
    Vector2 maskSize{1.f, 1.f};
    if (ps.maskedBySprite && t.parent()) {
        maskT = t.parent();
        mask = maskT->gameObject->GetComponent<SpriteMask>();
        if (mask) {
            if (!mask->enabled || mask->sprite.empty()) return;
            if (auto* sr = maskT->gameObject->GetComponent<SpriteRenderer>()) maskSize = sr->size;
        }
    }
    Vector3 sc = t.lossyScale();
    float scale = std::max(std::fabs(sc.x), std::fabs(sc.y));
    TextureCache::Sprite spr = textures_.Get(ps.sprite, ps.startSize * scale * ppu_);
    if (!spr.texture) return;
    batch_.Use(spr.texture, BlendFor(ps.material));
    Vector2 base = ps.worldSpace ? Vector2{} : t.position().xy();
    for (const auto& p : ps.particles()) {
        if (!p.alive) continue;
        float f = Mathf::Clamp01(p.age / p.life);
        float size = p.size * (ps.shrink ? 1.f - f : 1.f);
        Color c = p.color;
        if (ps.material == "glow") c.a = std::min(1.f, c.a * 24.f);
        if (ps.fadeOut) c.a *= 1.f - f;
        if (size <= 0.f || c.a <= 0.f) continue;
        Vector2 w = base + p.pos;
        if (mask) {
            Vector3 l = maskT->InverseTransformPoint(Vector3{w.x, w.y, 0.f});
            float u = l.x / maskSize.x + 0.5f, v = 0.5f - l.y / maskSize.y;
            if (textures_.AlphaAt(mask->sprite, u, v) < 0.5f) continue;
        }
        float h = size * 0.5f;
        float cs = std::cos(p.rot) * h, sn = std::sin(p.rot) * h;
        Vector2 ux{cs, sn}, uy{-sn, cs};
        batch_.Quad(ToScreen(w - ux + uy), ToScreen(w + ux + uy), ToScreen(w + ux - uy), ToScreen(w - ux - uy),
                    GeometryBatch::ToSdl(c));
    }
}

void WorldPainter::DrawText(TextMesh& tm) {
    const Transform& t = tm.gameObject->transform;
    float hpx = tm.fontSize * std::fabs(t.lossyScale().y) * ppu_;
    if (hpx < 4.f) return;  // too small to read
    // However big its object grows, a label is drawn no taller than a readable line.
    if (tm.maxScreenHeight > 0.f) hpx = std::min(hpx, std::max(4.f, tm.maxScreenHeight * 2.f * halfH_));
    // Rendered at a size bucket and drawn a little smaller, so a growing label is not re-rendered
    // every frame.
    int fontPx = std::min(TextureCache::BucketFor(hpx), FontCache::kMaxPixels);
    float k = hpx / fontPx;
    int outlinePx = (tm.outlineColor.a > 0.f && tm.outlineWidth > 0.f)
                        ? std::max(1, static_cast<int>(std::lround(tm.outlineWidth * fontPx)))
                        : 0;
    const FontCache::Label& label = fonts_.Get(tm.text, tm.font, fontPx, outlinePx);
    if (!label.fill) return;
    Vector2 c = ToScreen(t.position().xy());
    if (label.outline) {
        float w = (label.w + 2.f * label.outlinePx) * k * 0.5f, h = (label.h + 2.f * label.outlinePx) * k * 0.5f;
        batch_.Use(label.outline, SDL_BLENDMODE_BLEND);
        batch_.Quad({c.x - w, c.y - h}, {c.x + w, c.y - h}, {c.x + w, c.y + h}, {c.x - w, c.y + h},
                    GeometryBatch::ToSdl(tm.outlineColor));
    }
    float w = label.w * k * 0.5f, h = label.h * k * 0.5f;
    batch_.Use(label.fill, SDL_BLENDMODE_BLEND);
    batch_.Quad({c.x - w, c.y - h}, {c.x + w, c.y - h}, {c.x + w, c.y + h}, {c.x - w, c.y + h},
                GeometryBatch::ToSdl(tm.color));
}
