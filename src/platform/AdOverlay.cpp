#include "platform/AdOverlay.h"
#include "platform/ui/InterfaceEvents.h"
#include "platform/Localization.h"
#include <cstdio>
#include "platform/AdNetwork.h"
#include "platform/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include <algorithm>
#include <cmath>

namespace {
constexpr Color kInterstitialBackground{0.08f, 0.1f, 0.2f, 1.f};
constexpr Color kRewardedBackground{0.17f, 0.09f, 0.3f, 1.f};
constexpr Color kGlass{0.f, 0.f, 0.f, 0.55f};
// Capsules are opaque (their parts overlap), in the shades glass would give on the backgrounds.
constexpr Color kChip{0.2f, 0.22f, 0.31f, 1.f};
constexpr Color kSkip{0.07f, 0.04f, 0.14f, 1.f};
constexpr Color kBarBack{0.3f, 0.24f, 0.41f, 1.f};
constexpr Color kGreenLip{0.15f, 0.48f, 0.22f, 1.f};
constexpr Color kGold{1.f, 0.78f, 0.2f, 1.f};
constexpr Color kGreen{0.3f, 0.82f, 0.38f, 1.f};
constexpr Color kTitle{1.f, 0.83f, 0.2f, 1.f};
constexpr Color kTitleOutline{0.12f, 0.16f, 0.38f, 1.f};
constexpr float kParadeSpacing = 300.f, kParadeSize = 210.f, kParadeSpeed = 140.f, kFloorY = -205.f;

Image* Rect(Widget& parent, const std::string& name, Vector2 at, Vector2 size, Color color, const std::string& sprite = "") {
    auto* img = parent.AddChild<Image>(name);
    img->anchoredPosition = at;
    img->sizeDelta = size;
    img->color = color;
    img->sprite = sprite;
    img->raycastTarget = false;
    return img;
}

void Stretch(Widget& w) {
    w.anchorMin = {0.f, 0.f};
    w.anchorMax = {1.f, 1.f};
    w.sizeDelta = {0.f, 0.f};
    w.anchoredPosition = {0.f, 0.f};
}

// The trailer's loop through the arena: a figure of eight that stays clear of the walls.
Vector2 Loop(float t) { return {470.f * std::sin(0.62f * t), 150.f * std::sin(1.24f * t + 0.5f)}; }

// Whole seconds left, rounded up, written into a reused buffer.
const std::string& Seconds(float left, std::string& out) {
    char buf[16];
    const int n = std::snprintf(buf, sizeof buf, "%d", static_cast<int>(std::ceil(std::max(0.f, left) - 1e-4f)));
    out.assign(buf, static_cast<size_t>(std::max(n, 0)));
    return out;
}
}  // namespace

Text* AdOverlay::MakeText(Widget& parent, const std::string& name, const std::string& text, int size, Vector2 at,
                          Vector2 box, const std::string& font) {
    auto* t = parent.AddChild<Text>(name);
    t->text = text;
    t->fontSize = size;
    t->anchoredPosition = at;
    t->sizeDelta = box;
    t->font = font;
    t->outlineColor = {0.f, 0.f, 0.f, 0.45f};
    t->outlineWidth = size >= 80 ? 5.f : 2.f;
    return t;
}

void AdOverlay::Pill::Paint(Color c) {
    for (Image* part : parts) part->color = c;
}

AdOverlay::Pill AdOverlay::MakePill(Widget& parent, const std::string& name, Vector2 at, Vector2 size, Color color) {
    Pill p;
    p.holder = parent.AddChild<Widget>(name);
    p.holder->anchoredPosition = at;
    p.holder->sizeDelta = size;
    const float h = size.y;
    p.parts[0] = Rect(*p.holder, "end", {}, {h, h}, color, look_.discSprite);
    p.parts[0]->anchorMin = p.parts[0]->anchorMax = p.parts[0]->pivot = {0.f, 0.5f};
    p.parts[1] = Rect(*p.holder, "end", {}, {h, h}, color, look_.discSprite);
    p.parts[1]->anchorMin = p.parts[1]->anchorMax = p.parts[1]->pivot = {1.f, 0.5f};
    p.parts[2] = Rect(*p.holder, "bar", {}, {}, color);
    Stretch(*p.parts[2]);
    p.parts[2]->sizeDelta = {-h, 0.f};
    return p;
}

void AdOverlay::MakeTitle(Widget& parent, const char* phrase, int size, Vector2 at) {
    // Gold on its own navy shadow, as the game's title stands in the menu.
    for (int shadow = 1; shadow >= 0; --shadow) {
        Text* t = MakeText(parent, shadow ? "titleShadow" : "title", "", size, at - Vector2{0.f, shadow ? 12.f : 0.f},
                           {1500.f, size * 1.4f}, look_.titleFont);
        Phrase(t, phrase);
        t->color = shadow ? kTitleOutline : kTitle;
        t->outlineColor = kTitleOutline;
        t->outlineWidth = 8.f;
    }
}

AdOverlay::Cell AdOverlay::MakeCell(Widget& parent, const std::string& name, float size, int index, bool withShadow) {
    Cell c;
    // A disc squeezed flat under the cell (a sprite stretches where a drawn circle keeps round).
    if (withShadow)
        c.shadow = Rect(parent, name + "Shadow", {}, {size * 0.85f, size * 0.2f}, {0.f, 0.f, 0.f, 0.35f}, look_.discSprite);
    c.holder = parent.AddChild<Widget>(name);
    c.holder->sizeDelta = {size, size};
    const Color body = look_.palette.empty() ? Color{0.3f, 0.7f, 0.95f, 1.f}
                                             : look_.palette[(static_cast<size_t>(index) * 4 + 1) % look_.palette.size()];
    c.body = Rect(*c.holder, "body", {}, {}, body, look_.bodySprite);
    Stretch(*c.body);
    // The face is drawn as a cell wears it: 0.8 of the body across, a little to the left.
    c.face = Rect(*c.holder, "face", {}, {}, Color::white(),
                  look_.faces.empty() ? "Skin0" : look_.faces[static_cast<size_t>(index) % look_.faces.size()]);
    c.face->anchorMin = {0.069f, 0.1f};
    c.face->anchorMax = {0.869f, 0.9f};
    c.face->sizeDelta = {0.f, 0.f};
    return c;
}

void AdOverlay::Build(Canvas& canvas, EventSystem& events, AdNetwork& network, const Look& look) {
    look_ = look;
    network_ = &network;
    events_ = &events;
    auto* root = canvas.AddChild<Image>("AdOverlay");
    root_ = root;
    Stretch(*root);
    root->color = kInterstitialBackground;
    root->raycastTarget = true;  // the game behind takes no pointer

    // --- the interstitial: a match trailer ---
    trailer_ = root->AddChild<Widget>("trailer");
    Stretch(*trailer_);
    MakeTitle(*trailer_, "Gleam.io", 130, {0.f, 400.f});
    Phrase(MakeText(*trailer_, "tagline", "", 46, {0.f, 305.f}, {1200.f, 60.f}), "Eat. Grow. Rule the arena!");
    Rect(*trailer_, "arenaWall", {0.f, -20.f}, {1344.f, 584.f}, {0.55f, 0.6f, 0.7f, 1.f});
    arena_ = Rect(*trailer_, "arena", {0.f, -20.f}, {1320.f, 560.f}, Color::white(), look_.floorSprite);
    for (int i = 0; i < 34; ++i) {
        // Scattered, the same way every time.
        const float u = static_cast<float>((i * 7919) % 1000) / 1000.f, v = static_cast<float>((i * 104729) % 997) / 997.f;
        Pellet p;
        p.at = {(u - 0.5f) * 1220.f, (v - 0.5f) * 470.f};
        const Color c = look_.palette.empty() ? Color::white() : look_.palette[static_cast<size_t>(i) % look_.palette.size()];
        p.image = Rect(*arena_, "food", p.at, {26.f, 26.f}, c, look_.foodSprite);
        pellets_.push_back(p);
    }
    // The chaser, the player's cell and its prey, all on one loop.
    for (int i = 0; i < 3; ++i) {
        static const float sizes[3] = {180.f, 110.f, 80.f};
        trailerCells_.push_back(MakeCell(*arena_, "cell", sizes[i], 5 + i, false));
    }
    static const char* modes[4] = {"FFA", "TEAMS", "TAG", "BATTLE ROYALE"};
    // Wide enough for the modes' names in every language; a longer name shrinks onto one line.
    static const float widths[4] = {250.f, 250.f, 210.f, 420.f};
    float x = -(250.f + 250.f + 210.f + 420.f + 3 * 28.f) * 0.5f;
    for (int i = 0; i < 4; ++i) {
        Pill chip = MakePill(*trailer_, "mode", {x + widths[i] * 0.5f, -370.f}, {widths[i], 62.f}, kChip);
        Phrase(MakeText(*chip.holder, "label", "", 32, {}, {widths[i] - 32.f, 62.f}), modes[i])->bestFit = true;
        modeChips_.push_back(chip);
        x += widths[i] + 28.f;
    }
    // The call to action: a green capsule on its darker lip.
    playButton_ = trailer_->AddChild<Widget>("playNow");
    playButton_->anchoredPosition = {0.f, -462.f};
    playButton_->sizeDelta = {470.f, 100.f};
    MakePill(*playButton_, "lip", {0.f, -7.f}, {470.f, 88.f}, kGreenLip);
    MakePill(*playButton_, "face", {0.f, 3.f}, {470.f, 88.f}, kGreen);
    Phrase(MakeText(*playButton_, "label", "", 44, {0.f, 3.f}, {430.f, 88.f}, look_.titleFont), "PLAY FREE NOW")->bestFit = true;

    // --- the rewarded ad: a parade of skins ---
    parade_ = root->AddChild<Widget>("parade");
    Stretch(*parade_);
    for (int i = 0; i < 3; ++i) {
        const Color c = look_.palette.empty() ? Color::white() : look_.palette[static_cast<size_t>(i) * 5 % look_.palette.size()];
        Image* spot = Rect(*parade_, "spotlight", {(i - 1) * 600.f, -70.f}, {720.f, 720.f}, {c.r, c.g, c.b, 0.12f});
        spot->circle = true;
    }
    MakeTitle(*parade_, "Collect them all!", 110, {0.f, 400.f});
    Phrase(MakeText(*parade_, "tagline", "", 40, {0.f, 312.f}, {1500.f, 56.f}),
           "Premium, moving, glasses and special skins wait in the shop");
    Rect(*parade_, "floor", {0.f, kFloorY - 6.f}, {1920.f, 6.f}, {1.f, 1.f, 1.f, 0.16f});
    const int paradeCount = 8;
    for (int i = 0; i < paradeCount; ++i) paradeCells_.push_back(MakeCell(*parade_, "skin", kParadeSize, i, true));
    rewardText_ = MakeText(*parade_, "rewardText", "", 42, {0.f, -300.f}, {1400.f, 60.f});
    Pill rewardBar = MakePill(*parade_, "rewardBar", {0.f, -372.f}, {900.f, 34.f}, kBarBack);
    rewardBarWidth_ = 900.f;
    rewardFill_ = MakePill(*rewardBar.holder, "fill", {}, {34.f, 34.f}, kGold);
    rewardFill_.holder->anchorMin = rewardFill_.holder->anchorMax = rewardFill_.holder->pivot = {0.f, 0.5f};

    // --- what every ad shows ---
    Image* progress = Rect(*root, "progressBar", {0.f, 536.f}, {1920.f, 8.f}, {1.f, 1.f, 1.f, 0.12f});
    progressFill_ = Rect(*progress, "fill", {}, {}, kGold);
    Stretch(*progressFill_);
    progressFill_->fillMethod = Image::FillMethod::Horizontal;
    // Room for the word in every language; a longer one shrinks to fit.
    Pill badge = MakePill(*root, "adBadge", {-872.f, 490.f}, {140.f, 48.f}, kGold);
    Text* badgeText = Phrase(MakeText(*badge.holder, "label", "", 32, {}, {124.f, 48.f}), "Ad");
    badgeText->bestFit = true;
    badgeText->color = {0.1f, 0.1f, 0.15f, 1.f};
    badgeText->outlineWidth = 0.f;
    countdownText_ = MakeText(*root, "countdownText", "", 34, {-468.f, 490.f}, {620.f, 50.f});
    countdownText_->alignment = Text::Align::Left;

    skipButton_ = root->AddChild<Button>("SkipButton");
    skipButton_->anchoredPosition = {720.f, 488.f};
    skipButton_->sizeDelta = {330.f, 72.f};
    skipButton_->color = Color::clear();  // takes the press; its capsule draws it
    MakePill(*skipButton_, "face", {}, {330.f, 72.f}, kSkip);
    Phrase(MakeText(*skipButton_, "label", "", 30, {}, {330.f, 72.f}), "Skip \xC2\xB7 no reward");
    skipButton_->onClick = [this] { network_->CloseShownAd(); };
    closeButton_ = root->AddChild<Button>("CloseButton");
    closeButton_->anchoredPosition = {872.f, 488.f};
    closeButton_->sizeDelta = {96.f, 96.f};
    closeButton_->sprite = "button_bg";
    closeButton_->color = kGlass;
    MakeText(*closeButton_, "label", "\xC3\x97", 72, {0.f, 4.f}, {96.f, 96.f});
    closeButton_->onClick = [this] { network_->CloseShownAd(); };

    RefreshTexts();
    root->SetActive(false);
}

Text* AdOverlay::Phrase(Text* text, const char* phrase) {
    labels_.push_back({text, phrase});
    return text;
}

void AdOverlay::RefreshTexts() {
    textRevision_ = Localization::Revision();
    for (const Label& l : labels_) l.text->text = Localization::Get(l.phrase);
    rewardInFormat_ = Localization::Get("Reward in {0} s");
    closeInFormat_ = Localization::Get("You can close this ad in {0}");
    rewardEarned_ = Localization::Get("Reward earned");
    rewardClose_ = Localization::Get("Reward earned! You can close the ad");
    rewardWatch_ = Localization::Get("Watch to the end to earn your reward");
}

void AdOverlay::Show(bool rewarded, float length, float closeAfter) {
    if (!root_) return;
    rewarded_ = rewarded;
    InterfaceEvents::Get().OnAdOverlay(rewarded, true);
    if (textRevision_ != Localization::Revision()) RefreshTexts();
    length_ = length;
    closeAfter_ = closeAfter;
    static_cast<Image*>(root_)->color = rewarded ? kRewardedBackground : kInterstitialBackground;
    trailer_->SetActive(!rewarded);
    parade_->SetActive(rewarded);
    for (Pellet& p : pellets_) p.eatenAt = -100.f;
    root_->SetAsLastSibling();  // over every panel built before it
    root_->SetActive(true);
    events_->SetModal(root_);
    Step(0.f, length <= 0.f, false);
}

void AdOverlay::Hide() {
    if (!root_) return;
    if (root_->activeSelf()) InterfaceEvents::Get().OnAdOverlay(rewarded_, false);
    root_->SetActive(false);
    if (events_->modal() == root_) events_->SetModal(nullptr);
}

void AdOverlay::Step(float elapsed, bool ended, bool closable) {
    if (!root_ || !root_->activeSelf()) return;
    progressFill_->fillAmount = length_ > 0.f ? std::min(1.f, elapsed / length_) : 1.f;
    const bool closeShown = rewarded_ ? ended : closable;
    closeButton_->SetActive(closeShown);
    skipButton_->SetActive(rewarded_ && closable && !ended);
    if (rewarded_) {
        if (ended) countdownText_->text = rewardEarned_;
        else Localization::FormatTo(countdownText_->text, rewardInFormat_, {Seconds(length_ - elapsed, seconds_)});
        StepParade(elapsed);
        const float h = rewardFill_.holder->sizeDelta.y;
        rewardFill_.holder->sizeDelta.x = h + (rewardBarWidth_ - h) * progressFill_->fillAmount;
        rewardFill_.Paint(ended ? kGreen : kGold);
        rewardText_->text = ended ? rewardClose_ : rewardWatch_;
    } else {
        if (closable) countdownText_->text.clear();
        else Localization::FormatTo(countdownText_->text, closeInFormat_, {Seconds(closeAfter_ - elapsed, seconds_)});
        StepTrailer(elapsed);
    }
    // Escape, or a gamepad's back, does what the visible button does.
    if (closable && Input::AdKeyDown(Input::Key::Escape)) network_->CloseShownAd();
}

void AdOverlay::StepTrailer(float t) {
    static const float lags[3] = {-1.7f, 0.f, 1.1f};
    for (size_t i = 0; i < trailerCells_.size(); ++i) {
        Cell& c = trailerCells_[i];
        c.holder->anchoredPosition = Loop(t + lags[i]);
        // The player's cell grows as it eats.
        const float grow = i == 1 ? std::min(1.6f, 1.f + 0.07f * t) : 1.f;
        c.holder->localScale = {grow, grow};
    }
    for (Pellet& p : pellets_) {
        const float since = t - p.eatenAt;
        for (size_t i = 0; i < 2; ++i) {
            const Cell& c = trailerCells_[i];
            const float reach = c.holder->sizeDelta.x * c.holder->localScale.x * 0.45f;
            if (since > 2.5f && (c.holder->anchoredPosition - p.at).magnitude() < reach) p.eatenAt = t;
        }
        const float back = t - p.eatenAt;
        // Eaten food comes back after a while, popping in.
        p.image->SetActive(back > 2.5f);
        const float pop = back > 2.5f ? std::min(1.f, (back - 2.5f) * 4.f) : 0.f;
        p.image->localScale = {pop, pop};
    }
    const int lit = static_cast<int>(t / 1.6f) % static_cast<int>(std::max<size_t>(1, modeChips_.size()));
    for (size_t i = 0; i < modeChips_.size(); ++i) modeChips_[i].Paint(static_cast<int>(i) == lit ? kGold : kChip);
    const float pulse = 1.f + 0.05f * std::sin(t * 4.f);
    playButton_->localScale = {pulse, pulse};
}

void AdOverlay::StepParade(float t) {
    const float span = kParadeSpacing * static_cast<float>(paradeCells_.size());
    for (size_t i = 0; i < paradeCells_.size(); ++i) {
        Cell& c = paradeCells_[i];
        // Marching left and coming round again from the right edge.
        float x = std::fmod(static_cast<float>(i) * kParadeSpacing - kParadeSpeed * t, span);
        if (x < 0.f) x += span;
        x -= span * 0.5f - kParadeSpacing * 0.5f;
        const float hop = std::fabs(std::sin(2.4f * t + static_cast<float>(i) * 0.9f));
        // Squashed a little as it lands, stretched as it leaves the floor.
        const float squash = hop < 0.15f ? 0.82f + 1.2f * hop : 1.f;
        c.holder->localScale = {2.f - squash, squash};
        c.holder->anchoredPosition = {x, kFloorY + kParadeSize * 0.5f * squash + 140.f * hop};
        c.shadow->anchoredPosition = {x, kFloorY - 4.f};
        c.shadow->localScale = {1.f - 0.35f * hop, 1.f - 0.35f * hop};
        c.shadow->color.a = 0.35f * (1.f - 0.6f * hop);
    }
}
