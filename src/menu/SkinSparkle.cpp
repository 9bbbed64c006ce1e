/*
 * Runs a small particle effect on a fixed pool of images made in Build. A spark is in use exactly
 * while its image is active: Spawn switches it on with random motion, Step ages and redraws it,
 * and expiry switches it off so that it can be used again. Play restarts the whole pool for a
 * premium burst, while for a special effect it only sets the playing state and Step emits sparks
 * over time. Show switches just the holder, so hidden sparks still age when Step is called.
 */
#include "menu/SkinSparkle.h"
#include "menu/MenuWidgets.h"
#include "platform/ui/Image.h"
#include <algorithm>
#include <cmath>

namespace {
constexpr int kPremiumSparks = 12;   // one burst, as many as a cell's
// Enough for steady emission: a special spark lives at most 1.5 seconds, so at 10 a second about
// 15 are alive together.
constexpr int kSpecialSparks = 16;
constexpr float kSpecialRate = 10.f; // sparks a second
}  // namespace

void SkinSparkle::Build(Widget& parent, const std::string& name, Kind kind, Vector2 centre, float radius) {
    kind_ = kind;
    radius_ = radius;
    holder_ = parent.AddChild<Widget>(name);
    MenuWidgets::Place(*holder_, {0.5f, 0.5f}, {radius * 2.f, radius * 2.f}, centre);
    // Mixes name length and radius into the seed so that effects differing in either run different
    // sequences; two with the same length and radius move alike.
    seed_ ^= static_cast<uint32_t>(name.size() * 2654435761u) ^ static_cast<uint32_t>(radius * 977.f);
    const int n = kind == Kind::Premium ? kPremiumSparks : kSpecialSparks;
    for (int i = 0; i < n; ++i) {
        Image* img = MenuWidgets::Picture(*holder_, "spark", "particle", {1.f, 1.f}, {});
        img->SetActive(false);
        sparks_.push_back({img, 0.f, 0.f, {}, {}, 0.f});
    }
    holder_->SetActive(false);
}

void SkinSparkle::Show(bool show) {
    if (holder_) holder_->SetActive(show);
}

bool SkinSparkle::shown() const { return holder_ && holder_->activeSelf(); }

void SkinSparkle::SetColor(Color c) { color_ = c; }

// Steps a linear congruential generator, whose low bits are the least random, and drops 8 of them.
// The 24 left fit a float exactly, so the result can be 0 but stays below 1.
float SkinSparkle::Next() {
    seed_ = seed_ * 1664525u + 1013904223u;
    return static_cast<float>(seed_ >> 8) / 16777216.f;
}

void SkinSparkle::Spawn(Spark& s) {
    s.age = 0.f;
    s.image->SetActive(true);
    if (kind_ == Kind::Premium) {
        const float a = Next() * 6.2831853f;
        const float speed = radius_ * (0.9f + Next() * 0.6f);
        // Starts on a ring at 0.35 of the radius and flies straight out along the same angle.
        s.from = {std::cos(a) * radius_ * 0.35f, std::sin(a) * radius_ * 0.35f};
        s.velocity = {std::cos(a) * speed, std::sin(a) * speed};
        s.life = 0.8f + Next() * 0.3f;
        s.size = radius_ * (0.22f + Next() * 0.14f);
    } else {
        // Inside the body, drifting up a little: the arena keeps them within its outline.
        const float a = Next() * 6.2831853f;
        // The square root spreads the starts evenly over the disc; without it they would crowd at
        // the centre.
        const float d = std::sqrt(Next()) * radius_ * 0.62f;
        s.from = {std::cos(a) * d, std::sin(a) * d};
        s.velocity = {(Next() - 0.5f) * radius_ * 0.2f, radius_ * (0.12f + Next() * 0.12f)};
        s.life = 1.f + Next() * 0.5f;
        s.size = radius_ * (0.25f + Next() * 0.2f);
    }
    // Drawn at once, so a reused image doesn't show its last spark's place for a frame.
    Draw(s);
}

void SkinSparkle::Draw(Spark& s) {
    // Share of the life used up, from 0 to 1; a spark without a life counts as finished and is
    // drawn fully transparent.
    const float f = s.life > 0.f ? std::clamp(s.age / s.life, 0.f, 1.f) : 1.f;
    Color c = color_;
    // An alpha of 0.03 becomes 0.72; the cap keeps stronger colours at 1.
    if (kind_ == Kind::Premium) c.a = std::min(1.f, c.a * kGlow);
    // Fade in quickly, out slowly.
    c.a *= std::min(1.f, f * 6.f) * (1.f - f);
    s.image->color = c;
    // Premium sparks shrink to half their size, special ones grow from 0.7 to full size.
    const float size = s.size * (kind_ == Kind::Premium ? 1.f - 0.5f * f : 0.7f + 0.3f * f);
    s.image->sizeDelta = {size, size};
    s.image->anchoredPosition = {s.from.x + s.velocity.x * s.age, s.from.y + s.velocity.y * s.age};
}

// A premium burst reuses every spark at once, cutting short those still flying, and leaves
// playing_ false. A special effect is cleared first, so playing it again starts empty.
void SkinSparkle::Play() {
    if (kind_ == Kind::Premium) {
        ++bursts_;
        for (Spark& s : sparks_) Spawn(s);
        return;
    }
    Stop();
    playing_ = true;
}

void SkinSparkle::Stop() {
    playing_ = false;
    emitDebt_ = 0.f;
    for (Spark& s : sparks_) s.image->SetActive(false);
}

void SkinSparkle::Step(float dt) {
    if (!holder_) return;
    // Ageing comes before emission, which frees expired sparks for this same step and keeps new
    // ones at age 0.
    for (Spark& s : sparks_) {
        if (!s.image->activeSelf()) continue;
        s.age += dt;
        if (s.age >= s.life) s.image->SetActive(false);
        else Draw(s);
    }
    if (kind_ != Kind::Special || !playing_) return;
    // Carries the fractions of a spark between frames. At 0.016 s a step adds 0.16, so the seventh
    // step reaches 1.12, emits one and keeps 0.12.
    emitDebt_ += dt * kSpecialRate;
    for (Spark& s : sparks_) {
        if (emitDebt_ < 1.f) break;
        if (s.image->activeSelf()) continue;
        Spawn(s);
        emitDebt_ -= 1.f;
    }
    // When no spark is free the debt would pile up and come out later as a burst; at most one is
    // carried over.
    emitDebt_ = std::min(emitDebt_, 1.f);
}
