#include "menu/TutorialClip.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Mathf.h"
#include "platform/Scene.h"
#include "platform/SpriteRenderer.h"
#include "platform/TextMesh.h"
#include "platform/TrailRenderer.h"
#include <algorithm>
#include <bit>
#include <cmath>

namespace {
using Key = TutorialClip::Key;
constexpr double kFrame = 1.0 / TutorialClip::kFramesPerSecond;  // the clip's step, as a headless frame
constexpr float kDt = static_cast<float>(kFrame);
// The clip's own rules, the match's in small: cells ease to their cruising speed (the drag of
// the arena), a boost is a push that fades with the same drag, a bomb swells and lasts a second
// and slows a ghost that runs into it.
constexpr float kCruise = 9.5f;       // units a second
constexpr float kDrag = 4.f;          // per second
constexpr float kBoostPush = 32.f;    // units a second added at once
constexpr int kBoostTrailFrames = 36;
constexpr float kFoodGrowth = 0.018f; // scale per pellet
constexpr float kBombSwell = 1.3f;    // of full size per second
constexpr int kBombFrames = 60;
constexpr float kGhostSlow = 0.45f;
constexpr int kEatenFrames = 12;      // an eaten cell shrinks away in a fifth of a second

struct ScriptLine {
    Key key;
    int from, to;
};

// Each page's timeline over its loop of kLoopFrames.
std::vector<ScriptLine> ScriptFor(TutorialClip::Kind kind) {
    switch (kind) {
        case TutorialClip::Kind::Steer:
            return {{Key::Right, 0, 80},    {Key::Up, 55, 125},   {Key::Left, 115, 200},
                    {Key::Down, 185, 250},  {Key::Right, 240, 300}};
        case TutorialClip::Kind::Boost:
            return {{Key::Right, 0, 170}, {Key::Space, 70, 84}, {Key::Up, 150, 215},
                    {Key::Left, 200, 300}, {Key::Space, 232, 246}};
        case TutorialClip::Kind::Bomb:
            return {{Key::Right, 0, 150}, {Key::B, 84, 98}, {Key::Up, 130, 200}, {Key::Left, 185, 300}};
        case TutorialClip::Kind::Pause:
            return {{Key::Right, 0, 100}, {Key::Up, 70, 110}, {Key::Esc, 110, 122},
                    {Key::Esc, 200, 212}, {Key::Left, 212, 300}};
    }
    return {};
}

// Where the Esc page's game is paused: from its first press to its second.
constexpr int kPauseFrom = 110, kPauseTo = 200;

uint64_t Mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
}
uint64_t Bits(float f) { return std::bit_cast<uint32_t>(f); }
}  // namespace

bool TutorialClip::KindFromName(const std::string& name, Kind& kind) {
    static const std::pair<const char*, Kind> names[] = {
        {"steer", Kind::Steer}, {"boost", Kind::Boost}, {"bomb", Kind::Bomb}, {"pause", Kind::Pause}};
    for (const auto& [n, k] : names)
        if (name == n) {
            kind = k;
            return true;
        }
    return false;
}

const char* TutorialClip::KeyLabel(Key key) {
    switch (key) {
        case Key::Space: return "Space";
        case Key::B: return "B";
        case Key::Esc: return "Esc";
        default: return "";
    }
}

TutorialClip::TutorialClip(Kind kind, const Look& look) : kind_(kind), look_(look) {
    for (const ScriptLine& l : ScriptFor(kind)) script_.push_back({l.key, l.from, l.to});
    if (look_.palette.empty()) look_.palette = {{0.96f, 0.26f, 0.21f, 1.f}, {0.13f, 0.59f, 0.95f, 1.f}};
}

TutorialClip::~TutorialClip() = default;

uint64_t TutorialClip::NextRandom() {
    // splitmix64: the clip's own sequence, started again from the seed at every loop.
    uint64_t z = (rng_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

float TutorialClip::RandomRange(float a, float b) {
    return a + (b - a) * static_cast<float>(NextRandom() >> 40) / static_cast<float>(1ull << 24);
}

TutorialClip::Cell TutorialClip::MakeCell(Color color, const std::string& face, bool ghost) {
    Scene& s = *scene_;
    Cell c;
    GameObject* root = s.CreateObject("Cell");
    c.root = &root->transform;
    c.trail = root->AddComponent<TrailRenderer>();
    c.trail->time = 0.35f;
    c.trail->emitting = false;
    c.trail->startColor = color;
    c.trail->endColor = {color.r, color.g, color.b, 0.f};
    GameObject* character = s.CreateObject("Character", c.root);
    c.character = &character->transform;
    auto sprite = [&](Transform* parent, const std::string& art, float size, int order, Vector3 at) {
        GameObject* go = s.CreateObject(art, parent);
        go->transform.localPosition = at;
        auto* sr = go->AddComponent<SpriteRenderer>(art, Vector2{size, size});
        sr->sortingOrder = order;
        sr->color = color;
        return sr;
    };
    // Drawn as the arena draws a cell: teeth and thorn behind the body, the face over it.
    GameObject* teeth = s.CreateObject("Teeth", c.character);
    c.teeth = &teeth->transform;
    if (!ghost) {
        for (int i = 0; i < 12; ++i) {
            const float a = 2.f * Mathf::PI * static_cast<float>(i) / 12.f;
            SpriteRenderer* t = sprite(c.teeth, "tooth", 1.28f, 8, {std::cos(a) * 3.92f, std::sin(a) * 3.92f, 0.f});
            t->transform()->localRotation = Quaternion::AngleAxis(a * Mathf::Rad2Deg - 90.f, {0, 0, 1});
        }
        c.thorn = sprite(c.character, "thorn", 2.56f, 9, {0.f, 4.2f, 0.f});
    }
    c.body = sprite(c.character, ghost ? look_.ghostSprite : look_.cellSprite, 8.f, 10, {});
    c.face = sprite(c.character, face, 6.4f, 12, {-0.25f, ghost ? 0.6f : 0.f, 0.f});
    c.face->color = {1.f, 1.f, 1.f, 1.f};
    if (ghost) c.body->color.a = 0.8f;
    GameObject* label = s.CreateObject("Label", c.root);
    c.label = label->AddComponent<TextMesh>();
    c.label->fontSize = 1.7f;
    c.label->maxScreenHeight = 0.06f;
    c.label->sortingOrder = 100;
    return c;
}

void TutorialClip::Build() {
    scene_ = std::make_unique<Scene>();
    GameObject* cam = scene_->CreateObject("Camera");
    cam->transform.localPosition = {0.f, 0.f, -10.f};
    camera_ = cam->AddComponent<Camera>();
    camera_->orthographicSize = look_.viewHalfHeight;
    SetDarkMode(dark_);
    const auto color = [&](size_t i) { return look_.palette[i % look_.palette.size()]; };
    // Food first, so it lies under the cells.
    const int foodCount = kind_ == Kind::Bomb ? 14 : 28;
    for (int i = 0; i < foodCount; ++i) {
        GameObject* go = scene_->CreateObject("Food");
        Food f;
        f.sprite = go->AddComponent<SpriteRenderer>("food", Vector2{look_.foodSize, look_.foodSize});
        f.sprite->color = color(static_cast<size_t>(i));
        f.sprite->sortingOrder = 1;
        food_.push_back(f);
    }
    GameObject* bomb = scene_->CreateObject("Bomb");
    bomb_ = bomb->AddComponent<SpriteRenderer>("bomb", Vector2{8.f, 8.f});
    bomb_->sortingOrder = 2;
    // The player's cell, and on the boost and bomb pages the cell it meets.
    local_ = MakeCell(color(1), "Skin0", false);
    hasOther_ = kind_ == Kind::Boost || kind_ == Kind::Bomb;
    if (hasOther_) other_ = MakeCell(color(kind_ == Kind::Bomb ? 2 : 3), kind_ == Kind::Bomb ? "Skin3" : "Skin5", kind_ == Kind::Bomb);
    else other_.root = nullptr;
    SetNickname(nickname_);
}

void TutorialClip::Reset() {
    frame_ = 0;
    pending_ = 0.0;
    rng_ = look_.seed * 4 + static_cast<uint64_t>(kind_);
    const float h = look_.viewHalfHeight, w = h * 16.f / 9.f;
    for (Food& f : food_) {
        // Anywhere on the floor but under the key caps in its lower corners.
        do {
            f.pos = {RandomRange(-w + 1.f, w - 1.f), RandomRange(-h + 1.f, h - 1.f)};
        } while (f.pos.y < -0.45f * h && (f.pos.x < -0.5f * w || f.pos.x > 0.15f * w));
        f.eaten = false;
        f.sprite->gameObject->transform.localPosition = {f.pos.x, f.pos.y, 0.f};
        f.sprite->gameObject->SetActive(true);
    }
    const auto start = [](Cell& c, Vector2 at, float size) {
        c.pos = at;
        c.vel = {};
        c.size = c.shownSize = size;
        c.heading = 0.f;
        c.speedFactor = 1.f;
        c.alive = true;
        c.fade = 0;
        c.root->gameObject->SetActive(true);
        c.trail->emitting = false;
        c.trail->Clear();
    };
    switch (kind_) {
        case Kind::Steer: start(local_, {-0.55f * w, -0.35f * h}, 0.95f); break;
        case Kind::Boost:
            start(local_, {-0.8f * w, -0.3f * h}, 1.f);
            start(other_, {-0.2f * w, -0.3f * h}, 0.6f);
            break;
        case Kind::Bomb:
            start(local_, {-0.45f * w, -0.25f * h}, 0.95f);
            start(other_, {-0.95f * w, -0.25f * h}, 0.85f);
            break;
        case Kind::Pause: start(local_, {-0.6f * w, -0.3f * h}, 0.95f); break;
    }
    if (hasOther_) other_.body->color.a = kind_ == Kind::Bomb ? 0.8f : 1.f;
    bombAge_ = -1;
    bomb_->gameObject->SetActive(false);
    boostFrames_ = 0;
    Place(local_);
    if (hasOther_) Place(other_);
}

void TutorialClip::Play() {
    if (!scene_) Build();
    Reset();
    playing_ = true;
}

void TutorialClip::Stop() {
    playing_ = false;
    if (scene_) Reset();
}

void TutorialClip::Advance(double seconds) {
    if (!playing_ || !(seconds > 0.0)) return;
    pending_ += seconds;
    // A long stall plays at most a quarter of a second at once, as the match's clock would.
    pending_ = std::min(pending_, 0.25);
    while (pending_ + 1e-9 >= kFrame) {
        pending_ -= kFrame;
        Step();
    }
}

bool TutorialClip::UsesKey(Key key) const {
    return std::any_of(script_.begin(), script_.end(), [key](const Press& p) { return p.key == key; });
}

bool TutorialClip::KeyDown(Key key) const {
    if (!playing_) return false;
    return std::any_of(script_.begin(), script_.end(),
                       [&](const Press& p) { return p.key == key && frame_ >= p.from && frame_ < p.to; });
}

bool TutorialClip::PressedNow(Key key) const {
    return std::any_of(script_.begin(), script_.end(), [&](const Press& p) { return p.key == key && frame_ == p.from; });
}

bool TutorialClip::paused() const { return kind_ == Kind::Pause && playing_ && frame_ >= kPauseFrom && frame_ < kPauseTo; }

Vector2 TutorialClip::ArrowDirection() const {
    Vector2 d{(KeyDown(Key::Right) ? 1.f : 0.f) - (KeyDown(Key::Left) ? 1.f : 0.f),
              (KeyDown(Key::Up) ? 1.f : 0.f) - (KeyDown(Key::Down) ? 1.f : 0.f)};
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    return len > 0.f ? Vector2{d.x / len, d.y / len} : Vector2{};
}

void TutorialClip::Steer(Cell& c, Vector2 dir, float dt) {
    // Eases toward the cruising speed in the direction steered, as the arena's drag does.
    const float k = 1.f - std::exp(-kDrag * dt);
    const float cruise = kCruise * c.speedFactor;
    c.vel.x += (dir.x * cruise - c.vel.x) * k;
    c.vel.y += (dir.y * cruise - c.vel.y) * k;
    c.pos.x += c.vel.x * dt;
    c.pos.y += c.vel.y * dt;
    // The patch of floor is the arena: its edges stop a cell.
    const float r = Radius(c), h = look_.viewHalfHeight, w = h * 16.f / 9.f;
    c.pos.x = std::clamp(c.pos.x, -w + r, w - r);
    c.pos.y = std::clamp(c.pos.y, -h + r, h - r);
    if (c.vel.x * c.vel.x + c.vel.y * c.vel.y > 0.25f) c.heading = std::atan2(c.vel.y, c.vel.x) * Mathf::Rad2Deg;
    c.shownSize += (c.size - c.shownSize) * std::min(1.f, 8.f * dt);
}

void TutorialClip::Place(Cell& c) {
    c.root->localPosition = {c.pos.x, c.pos.y, 0.f};
    float s = c.shownSize;
    if (c.fade > 0) s *= static_cast<float>(c.fade) / kEatenFrames;
    c.character->localScale = {s, s, 1.f};
    c.character->localRotation = Quaternion::AngleAxis(c.heading, {0, 0, 1});
    // Heading left, the face, thorn and teeth turn over, so they are never upside down.
    const bool right = std::cos(c.heading * Mathf::Deg2Rad) >= 0.f;
    const Quaternion turn = Quaternion::Euler(right ? 0.f : 180.f, 0.f, 0.f);
    Transform* face = c.face->transform();
    face->localRotation = turn;
    face->localPosition.y = std::fabs(face->localPosition.y) * (right ? 1.f : -1.f);
    if (c.thorn) {
        c.thorn->transform()->localRotation = turn;
        c.thorn->transform()->localPosition.y = right ? 4.2f : -4.2f;
    }
    c.teeth->localRotation = turn;
    // The name rides above the cell, as in the arena.
    c.label->transform()->localPosition = {0.f, 4.f * s + 1.4f, 0.f};
}

void TutorialClip::Simulate(float dt) {
    const Vector2 dir = ArrowDirection();
    if (PressedNow(Key::Space)) {
        // A boost: a push along the heading that costs a little size, with its trail.
        const float a = local_.heading * Mathf::Deg2Rad;
        local_.vel.x += std::cos(a) * kBoostPush;
        local_.vel.y += std::sin(a) * kBoostPush;
        local_.size *= 0.97f;
        local_.trail->Clear();
        local_.trail->startWidth = 8.f * local_.shownSize;
        local_.trail->emitting = true;
        boostFrames_ = kBoostTrailFrames;
    }
    if (boostFrames_ > 0 && --boostFrames_ == 0) local_.trail->emitting = false;
    if (PressedNow(Key::B)) {
        bombAge_ = 0;
        bombPos_ = local_.pos;
        bomb_->gameObject->transform.localPosition = {bombPos_.x, bombPos_.y, 0.f};
        bomb_->gameObject->transform.localScale = {0.f, 0.f, 1.f};
        bomb_->gameObject->SetActive(true);
    }
    Steer(local_, dir, dt);

    if (hasOther_ && other_.alive) {
        Vector2 to{};
        if (kind_ == Kind::Boost) {
            // The small cell wanders off ahead, a little slower than a cruising cell.
            to = {0.9f, 0.2f * std::sin(static_cast<float>(frame_) * 0.05f)};
            other_.speedFactor = 0.55f;
        } else {
            // The ghost hunts the player's cell.
            to = {local_.pos.x - other_.pos.x, local_.pos.y - other_.pos.y};
            const float len = std::sqrt(to.x * to.x + to.y * to.y);
            if (len > 0.f) to = {to.x / len, to.y / len};
            if (other_.speedFactor == 1.f) other_.speedFactor = 1.25f;
        }
        Steer(other_, to, dt);
    }
    if (bombAge_ >= 0) {
        ++bombAge_;
        const float s = std::min(1.f, kBombSwell * bombAge_ * dt) * 0.9f;
        bomb_->gameObject->transform.localScale = {s, s, 1.f};
        // A ghost that runs into the bomb is slowed for the rest of the loop.
        if (hasOther_ && kind_ == Kind::Bomb) {
            const float dx = other_.pos.x - bombPos_.x, dy = other_.pos.y - bombPos_.y;
            const float reach = 4.f * s + Radius(other_) * 0.8f;
            if (s > 0.5f && dx * dx + dy * dy < reach * reach && other_.speedFactor > kGhostSlow) {
                other_.speedFactor = kGhostSlow;
                other_.vel = {other_.vel.x * 0.3f, other_.vel.y * 0.3f};
                other_.body->color.a = 0.45f;
            }
        }
        if (bombAge_ >= kBombFrames + 46) {
            bombAge_ = -1;
            bomb_->gameObject->SetActive(false);
        }
    }
    // Food under a cell is eaten and makes it grow.
    for (Food& f : food_) {
        if (f.eaten) continue;
        const float dx = f.pos.x - local_.pos.x, dy = f.pos.y - local_.pos.y, r = Radius(local_);
        if (dx * dx + dy * dy < r * r) {
            f.eaten = true;
            f.sprite->gameObject->SetActive(false);
            local_.size += kFoodGrowth;
        }
    }
    // A bigger cell that covers a smaller one's centre eats it.
    if (hasOther_ && kind_ == Kind::Boost) {
        if (other_.alive && other_.fade == 0) {
            const float dx = other_.pos.x - local_.pos.x, dy = other_.pos.y - local_.pos.y, r = Radius(local_);
            if (dx * dx + dy * dy < r * r) {
                other_.fade = kEatenFrames;
                local_.size += 0.15f;
            }
        }
        if (other_.fade > 0 && --other_.fade == 0) {
            other_.alive = false;
            other_.root->gameObject->SetActive(false);
        }
    }
    Place(local_);
    if (hasOther_ && other_.alive) Place(other_);
}

void TutorialClip::Step() {
    // The Esc page's game stands still while it is paused.
    if (!paused()) {
        Simulate(kDt);
        scene_->Frame(kFrame);
    }
    ++stepped_;
    if (++frame_ >= kLoopFrames) Reset();
}

void TutorialClip::SetDarkMode(bool dark) {
    dark_ = dark;
    if (camera_) camera_->backgroundColor = dark ? look_.darkFloor : look_.lightFloor;
}

void TutorialClip::SetNickname(const std::string& name) {
    nickname_ = name;
    if (local_.label) local_.label->text = name;
}

int TutorialClip::foodEaten() const {
    return static_cast<int>(std::count_if(food_.begin(), food_.end(), [](const Food& f) { return f.eaten; }));
}

uint64_t TutorialClip::StateHash() const {
    uint64_t h = 1469598103934665603ull;
    h = Mix(h, static_cast<uint64_t>(frame_));
    if (!scene_) return h;
    const auto cell = [&](const Cell& c) {
        h = Mix(h, Bits(c.pos.x));
        h = Mix(h, Bits(c.pos.y));
        h = Mix(h, Bits(c.shownSize));
        h = Mix(h, Bits(c.heading));
        h = Mix(h, Bits(c.speedFactor));
        h = Mix(h, (c.alive ? 1u : 0u) | (static_cast<uint64_t>(c.fade) << 1));
    };
    cell(local_);
    if (hasOther_) cell(other_);
    for (const Food& f : food_) h = Mix(h, Bits(f.pos.x) ^ (Bits(f.pos.y) << 32) ^ (f.eaten ? 1ull : 0ull));
    h = Mix(h, static_cast<uint64_t>(bombAge_ + 1));
    return h;
}
