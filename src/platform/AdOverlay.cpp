/*
 * Draws the full-screen ad that AdNetwork puts over the game: one picture story out of a fixed
 * rotation, with shared parts such as the progress bar, countdown and close button. Build makes
 * all the widgets once and hides them; Show picks the story whose turn it is, and Step then poses
 * the screen from the seconds elapsed. Apart from the food in the trailers, which remembers when
 * it was eaten, the motion is computed afresh from that time. The buttons and the Escape key do
 * not hide anything themselves: they ask AdNetwork to close the ad, and it calls Hide. Texts
 * registered through Phrase are translated again when the language revision changes.
 */
#include "platform/AdOverlay.h"
#include "platform/ui/InterfaceEvents.h"
#include "platform/Localization.h"
#include <cstdio>
#include "platform/AdNetwork.h"
#include "platform/Files.h"
#include "platform/Log.h"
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
// At night the same hues, a good deal deeper.
constexpr Color kInterstitialBackgroundDark{0.03f, 0.035f, 0.07f, 1.f};
constexpr Color kRewardedBackgroundDark{0.07f, 0.035f, 0.12f, 1.f};
constexpr Color kWallLight{0.55f, 0.6f, 0.7f, 1.f}, kWallDark{0.22f, 0.25f, 0.33f, 1.f};
constexpr Color kZoneLight{0.94f, 0.95f, 0.98f, 1.f}, kZoneDark{0.12f, 0.13f, 0.18f, 1.f};
constexpr Color kGlass{0.f, 0.f, 0.f, 0.55f};
// Capsules are opaque (their parts overlap), in the shades glass would give on the backgrounds.
constexpr Color kSkip{0.07f, 0.04f, 0.14f, 1.f};
constexpr Color kBarBack{0.3f, 0.24f, 0.41f, 1.f};
constexpr Color kGreenLip{0.15f, 0.48f, 0.22f, 1.f};
constexpr Color kGold{1.f, 0.78f, 0.2f, 1.f};
constexpr Color kGreen{0.3f, 0.82f, 0.38f, 1.f};
constexpr Color kTitle{1.f, 0.83f, 0.2f, 1.f};
constexpr Color kTitleOutline{0.12f, 0.16f, 0.38f, 1.f};
// At 140 units a second a marching cell covers one 300-unit place in a little over two seconds.
constexpr float kParadeSpacing = 300.f, kParadeSize = 200.f, kParadeSpeed = 140.f, kFloorY = -215.f;
// Where every creative puts its parts: the title, its name and line, the picture, the call to action.
constexpr float kTitleY = 408.f, kHeadingY = 306.f, kTaglineY = 240.f, kPictureY = -25.f, kActionY = -340.f;
// Centred on kPictureY it spans y from -235 to 185, between the tagline's box, which ends at 213,
// and the call to action, which starts at -290. A taller arena would run into them.
constexpr Vector2 kArena{1320.f, 420.f};

// Pictures made here do not take the pointer, so a press over a button's artwork still reaches the
// button.
Image* Rect(Widget& parent, const std::string& name, Vector2 at, Vector2 size, Color color, const std::string& sprite = "") {
    auto* img = parent.AddChild<Image>(name);
    img->anchoredPosition = at;
    img->sizeDelta = size;
    img->color = color;
    img->sprite = sprite;
    img->raycastTarget = false;
    return img;
}

// With the anchors on the parent's corners, sizeDelta is the difference from the parent's size.
// MakePill relies on this when it sets a negative width afterwards.
void Stretch(Widget& w) {
    w.anchorMin = {0.f, 0.f};
    w.anchorMax = {1.f, 1.f};
    w.sizeDelta = {0.f, 0.f};
    w.anchoredPosition = {0.f, 0.f};
}

// The trailer's loop through the arena, a figure of eight, as a share of the room it has.
Vector2 Loop(float t) { return {std::sin(0.62f * t), std::sin(1.24f * t + 0.5f)}; }
// The other cells' round, an ellipse of their own.
Vector2 Round(float t, float phase) { return {std::cos(0.45f * t + phase), std::sin(0.9f * t + phase)}; }

// Whole seconds left, rounded up, written into a reused buffer.
const std::string& Seconds(float left, std::string& out) {
    char buf[16];
    // The small subtraction keeps a rounding remainder from adding a second: 4.2 reads 5, but
    // 3.00005 reads 3. Time past the deadline is held at 0.
    const int n = std::snprintf(buf, sizeof buf, "%d", static_cast<int>(std::ceil(std::max(0.f, left) - 1e-4f)));
    out.assign(buf, static_cast<size_t>(std::max(n, 0)));
    return out;
}
}  // namespace

// `text` is shown as given. Callers that want it translated pass an empty string and hand the
// result to Phrase.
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

// The parts overlap, so they have to change colour together or the seams would show.
void AdOverlay::Pill::Paint(Color c) {
    for (Image* part : parts) part->color = c;
}

// Two discs as tall as the capsule sit at its ends, and a bar joins their centres. At 330 by 72
// the bar is 258 wide; when width equals height it has no width and the capsule is a plain disc.
// The parts hang on anchors, so resizing the holder alone stretches the capsule, as Step does with
// the reward fill.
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
    // Half a height is taken off each end, so the bar's square corners stay inside the discs.
    p.parts[2]->sizeDelta = {-h, 0.f};
    return p;
}

void AdOverlay::MakeTitle(Widget& parent, const char* phrase, int size, Vector2 at) {
    // Gold on its own navy shadow, as the game's title stands in the menu.
    for (int shadow = 1; shadow >= 0; --shadow) {
        // The shadow is made first, 12 units lower, so the gold title is drawn over it.
        Text* t = MakeText(parent, shadow ? "titleShadow" : "title", "", size, at - Vector2{0.f, shadow ? 12.f : 0.f},
                           {1500.f, size * 1.4f}, look_.titleFont);
        Phrase(t, phrase)->bestFit = true;
        t->color = shadow ? kTitleOutline : kTitle;
        t->outlineColor = kTitleOutline;
        t->outlineWidth = 8.f;
    }
}

// These words name the widgets and are also what the turn file holds. Renaming one makes a saved
// turn unreadable, and the rotation then starts again from the first.
const char* AdOverlay::CreativeName(Creative c) {
    switch (c) {
        case Creative::FfaTrailer: return "ffaTrailer";
        case Creative::TeamsTrailer: return "teamsTrailer";
        case Creative::TagTrailer: return "tagTrailer";
        case Creative::BattleRoyaleTrailer: return "battleRoyaleTrailer";
        case Creative::Skins: return "skinsShowcase";
        case Creative::DailyBonus: return "dailyBonus";
        case Creative::SpinWheel: return "spinWheel";
        case Creative::Count: break;
    }
    return "";
}

// Steps through the palette four at a time so that neighbours differ: with ten colours, indexes 0,
// 1 and 2 take entries 1, 5 and 9.
Color AdOverlay::BodyColor(int index) const {
    return look_.palette.empty() ? Color{0.3f, 0.7f, 0.95f, 1.f}
                                 : look_.palette[(static_cast<size_t>(index) * 4 + 1) % look_.palette.size()];
}

// The shadow is a sibling of the holder, not its child, so it can stay on the floor while the cell
// hops. It is made first in order to lie behind the cell.
AdOverlay::Cell AdOverlay::MakeCell(Widget& parent, const std::string& name, float size, int index, bool withShadow,
                                    Color body) {
    Cell c;
    // A disc squeezed flat under the cell (a sprite stretches where a drawn circle keeps round).
    if (withShadow)
        c.shadow = Rect(parent, name + "Shadow", {}, {size * 0.85f, size * 0.2f}, {0.f, 0.f, 0.f, 0.35f}, look_.discSprite);
    c.holder = parent.AddChild<Widget>(name);
    c.holder->sizeDelta = {size, size};
    c.body = Rect(*c.holder, "body", {}, {}, body, look_.bodySprite);
    Stretch(*c.body);
    // The face is drawn as a cell wears it: 0.8 of the body across, a little to the left.
    c.face = Rect(*c.holder, "face", {}, {}, Color::white(),
                  look_.faces.empty() ? "Skin0" : look_.faces[static_cast<size_t>(index) % look_.faces.size()]);
    // From 0.069 to 0.869 is 0.8 of the width, centred at 0.469 and so slightly left of the
    // middle.
    c.face->anchorMin = {0.069f, 0.1f};
    c.face->anchorMax = {0.869f, 0.9f};
    c.face->sizeDelta = {0.f, 0.f};
    return c;
}

// Stores the result under the creative's number, so creatives_ must already have its full size.
Widget* AdOverlay::MakeCreative(Widget& root, Creative c, const char* title, const char* heading, const char* tagline) {
    auto* w = root.AddChild<Widget>(CreativeName(c));
    Stretch(*w);
    MakeTitle(*w, title, 100, {0.f, kTitleY});
    Text* h = Phrase(MakeText(*w, "heading", "", 60, {0.f, kHeadingY}, {1400.f, 80.f}, look_.titleFont), heading);
    h->bestFit = true;
    h->outlineColor = kTitleOutline;
    h->outlineWidth = 5.f;
    Phrase(MakeText(*w, "tagline", "", 38, {0.f, kTaglineY}, {1500.f, 54.f}), tagline)->bestFit = true;
    creatives_[static_cast<size_t>(c)] = w;
    return w;
}

Widget* AdOverlay::MakeCallToAction(Widget& parent, const char* phrase) {
    // A green capsule on its darker lip; a rewarded ad has its reward bar here instead.
    auto* button = parent.AddChild<Widget>("callToAction");
    button->anchoredPosition = {0.f, kActionY};
    button->sizeDelta = {470.f, 100.f};
    // The lip lies 10 units below the face and is made before it, so only its lower edge shows.
    MakePill(*button, "lip", {0.f, -7.f}, {470.f, 88.f}, kGreenLip);
    MakePill(*button, "face", {0.f, 3.f}, {470.f, 88.f}, kGreen);
    Phrase(MakeText(*button, "label", "", 44, {0.f, 3.f}, {430.f, 88.f}, look_.titleFont), phrase)->bestFit = true;
    // Collected so that Show can switch all of them off for a rewarded ad.
    callsToAction_.push_back(button);
    return button;
}

// Call once, before the first Show, which does nothing without a root. `look` is copied, but the
// network and event system are kept as pointers and must outlive the overlay's use.
void AdOverlay::Build(Canvas& canvas, EventSystem& events, AdNetwork& network, const Look& look) {
    look_ = look;
    network_ = &network;
    events_ = &events;
    auto* root = canvas.AddChild<Image>("AdOverlay");
    root_ = root;
    Stretch(*root);
    root->color = kInterstitialBackground;
    root->raycastTarget = true;  // the game behind takes no pointer

    const size_t count = static_cast<size_t>(Creative::Count);
    creatives_.assign(count, nullptr);
    shownCounts_.assign(count, 0);
    // The order matters: Step picks a trailer by using the creative's number as an index into
    // trailers_.
    for (Creative mode : {Creative::FfaTrailer, Creative::TeamsTrailer, Creative::TagTrailer, Creative::BattleRoyaleTrailer})
        BuildTrailer(*root, mode);
    BuildSkins(*root);
    BuildDailyBonus(*root);
    BuildSpinWheel(*root);

    // --- what every ad shows ---
    rewardStrip_ = root->AddChild<Widget>("rewardStrip");
    Stretch(*rewardStrip_);
    rewardText_ = MakeText(*rewardStrip_, "rewardText", "", 42, {0.f, -300.f}, {1400.f, 60.f});
    Pill rewardBar = MakePill(*rewardStrip_, "rewardBar", {0.f, -372.f}, {900.f, 34.f}, kBarBack);
    // Must equal the bar's width above, since Step grows the fill up to this value.
    rewardBarWidth_ = 900.f;
    rewardFill_ = MakePill(*rewardBar.holder, "fill", {}, {34.f, 34.f}, kGold);
    // Pinned at its left end, so a wider fill grows to the right only.
    rewardFill_.holder->anchorMin = rewardFill_.holder->anchorMax = rewardFill_.holder->pivot = {0.f, 0.5f};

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
    // The box starts at x -778, 24 units right of the badge, whose right end is at -802.
    countdownText_ = MakeText(*root, "countdownText", "", 34, {-468.f, 490.f}, {620.f, 50.f});
    countdownText_->alignment = Text::Align::Left;

    // Skip spans x from 555 to 885 and the close button from 824 to 920. They may overlap because
    // Step does not show both at once: skip needs a rewarded ad still running, and for those the
    // close button waits for the end.
    skipButton_ = root->AddChild<Button>("SkipButton");
    skipButton_->anchoredPosition = {720.f, 488.f};
    skipButton_->sizeDelta = {330.f, 72.f};
    skipButton_->color = Color::clear();  // takes the press; its capsule draws it
    MakePill(*skipButton_, "face", {}, {330.f, 72.f}, kSkip);
    Phrase(MakeText(*skipButton_, "label", "", 30, {}, {330.f, 72.f}), "Skip \xC2\xB7 no reward");
    // AdNetwork checks again whether the ad may be closed, so a press that comes too early has no
    // effect.
    skipButton_->onClick = [this] { network_->CloseShownAd(); };
    closeButton_ = root->AddChild<Button>("CloseButton");
    closeButton_->anchoredPosition = {872.f, 488.f};
    closeButton_->sizeDelta = {96.f, 96.f};
    closeButton_->sprite = "button_bg";
    closeButton_->color = kGlass;
    MakeText(*closeButton_, "label", "\xC3\x97", 72, {0.f, 4.f}, {96.f, 96.f});
    closeButton_->onClick = [this] { network_->CloseShownAd(); };

    // Labels made through Phrase are still empty here, so this must follow the last of them.
    RefreshTexts();
    root->SetActive(false);
}

// An empty path turns the saving off. If the file cannot be read or holds an unknown name, the
// rotation starts from the first creative.
void AdOverlay::RememberTurnIn(const std::string& path) {
    turnFile_ = path;
    next_ = 0;
    std::string text, problem;
    if (path.empty() || !Files::ReadRegular(path, 256, text, problem)) return;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    // The comparison is exact, which is why the line end that Show writes was trimmed first.
    for (int c = 0; c < static_cast<int>(Creative::Count); ++c)
        if (text == CreativeName(static_cast<Creative>(c))) next_ = c;
}

// ---------------------------------------------------------------- the modes' trailers

void AdOverlay::BuildTrailer(Widget& root, Creative mode) {
    // Both lists are indexed by the mode's number, so they must keep the order of the four trailer
    // creatives.
    static const char* const headings[4] = {"FFA", "TEAMS", "TAG", "BATTLE ROYALE"};
    static const char* const taglines[4] = {"Every cell for itself!", "Team up and take the arena!",
                                            "Catch a cell and it takes your colour!",
                                            "The zone shrinks. Be the last cell standing!"};
    const int m = static_cast<int>(mode);
    Widget* w = MakeCreative(root, mode, "Gleam.io", headings[m], taglines[m]);
    Trailer tr;
    tr.mode = mode;
    tr.root = w;
    // 24 units larger than the floor and drawn before it, so it shows as a 12-unit border.
    // ApplyDarkMode looks it up by this name.
    Rect(*w, "arenaWall", {0.f, kPictureY}, kArena + Vector2{24.f, 24.f}, kWallLight);
    tr.floor = Rect(*w, "arena", {0.f, kPictureY}, kArena, Color::white(), look_.floorLightSprite);
    Widget& arena = *tr.floor;
    // Haze, ring and zone go on the floor in this order, so each covers the one before, and the
    // food and cells made later lie on top. The other modes do without these widgets.
    if (mode == Creative::BattleRoyaleTrailer) {
        tr.haze = Rect(arena, "unsafeArea", {}, {}, {look_.unsafeColor.r, look_.unsafeColor.g, look_.unsafeColor.b, 0.45f});
        Stretch(*tr.haze);
        tr.zoneRing = Rect(arena, "safeAreaEdge", {}, {}, Color::white());
        tr.zoneRing->circle = true;
        tr.zone = Rect(arena, "safeArea", {}, {}, kZoneLight);
        tr.zone->circle = true;
    }
    // Remainders of fixed multiples take the place of random numbers. Pellet 0 lands at (-610,
    // -165) and pellet 1 at about (511, -150); the margins keep centres at least 50 and 45 units
    // from the arena's edges.
    for (int i = 0; i < 34; ++i) {
        // Scattered, the same way every time.
        const float u = static_cast<float>((i * 7919) % 1000) / 1000.f, v = static_cast<float>((i * 104729) % 997) / 997.f;
        Pellet p;
        p.at = {(u - 0.5f) * (kArena.x - 100.f), (v - 0.5f) * (kArena.y - 90.f)};
        const Color c = look_.palette.empty() ? Color::white() : look_.palette[static_cast<size_t>(i) % look_.palette.size()];
        p.image = Rect(arena, "food", p.at, {24.f, 24.f}, c, look_.foodSprite);
        tr.pellets.push_back(p);
    }
    // The chaser, the player's cell and its prey on one loop, two more cells on a round of their own.
    static const float sizes[5] = {170.f, 110.f, 78.f, 96.f, 88.f};
    // Teams: the player in blue among red; tag: every colour in play.
    static const int teamOf[5] = {1, 0, 1, 0, 1};
    // Starting colours, kept in colorOf. StepTrailer does not alter them but works out the colour
    // of the moment from the time.
    static const int tagOf[5] = {1, 0, 2, 3, 2};
    for (int i = 0; i < 5; ++i) {
        Color body = BodyColor(5 + i);
        // With too few colours in the look, the cells keep their palette colours; tag needs four
        // because tagOf counts up to 3.
        if (mode == Creative::TeamsTrailer && look_.teamColors.size() >= 2) body = look_.teamColors[static_cast<size_t>(teamOf[i])];
        if (mode == Creative::TagTrailer && look_.tagColors.size() >= 4) body = look_.tagColors[static_cast<size_t>(tagOf[i])];
        // The mode shifts the face index by three, so the trailers start at different places in
        // the list of faces.
        tr.cells.push_back(MakeCell(arena, "cell", sizes[i], 5 + i + 3 * m, false, body));
        tr.colorOf.push_back(tagOf[i]);
    }
    if (mode == Creative::BattleRoyaleTrailer) {
        tr.aliveText = MakeText(arena, "aliveText", "", 34, {-kArena.x * 0.5f + 220.f, kArena.y * 0.5f - 34.f}, {400.f, 50.f});
        tr.aliveText->alignment = Text::Align::Left;
    }
    tr.playButton = MakeCallToAction(*w, "PLAY FREE NOW");
    trailers_.push_back(std::move(tr));
}

// Poses the trailer for second `t`. The cells go first because the food below tests against their
// new places and sizes. Cell 0 is the chaser, 1 the player and 2 the prey, and the tables here
// depend on that order.
void AdOverlay::StepTrailer(Trailer& tr, float t) {
    const bool royale = tr.mode == Creative::BattleRoyaleTrailer;
    // The zone: whole at first, then closing in two stages.
    float zone = kArena.y * 0.5f - 12.f;
    if (royale) {
        const float full = zone;
        const float s1 = std::clamp((t - 1.5f) / 1.5f, 0.f, 1.f), s2 = std::clamp((t - 4.5f) / 1.5f, 0.f, 1.f);
        // Two stages take 25% and then 20% of the full radius: 198 until 1.5 s, 148.5 from 3 s to
        // 4.5 s, and 108.9 from 6 s.
        zone = full - 0.25f * full * s1 - 0.2f * full * s2;
        tr.zoneRing->sizeDelta = {2.f * zone + 12.f, 2.f * zone + 12.f};
        tr.zone->sizeDelta = {2.f * zone, 2.f * zone};
    }
    // Where the cells may go: the arena, or the zone's inside.
    const Vector2 room = royale ? Vector2{zone * 0.72f, zone * 0.62f} : Vector2{kArena.x * 0.5f - 190.f, kArena.y * 0.5f - 100.f};
    // Seconds each cell is behind or ahead of the player on the same path: the chaser 1.7 behind,
    // the prey 1.1 ahead.
    static const float lags[3] = {-1.7f, 0.f, 1.1f};
    int alive = 0;
    for (size_t i = 0; i < tr.cells.size(); ++i) {
        Cell& c = tr.cells[i];
        Vector2 at;
        // In battle royale the path reaches at most 0.72 and 0.62 of the zone's radius, about 0.95
        // even when both peak together, so these three keep their centres inside it.
        if (i < 3) {
            const Vector2 l = Loop(t + lags[i]);
            at = {l.x * room.x, l.y * room.y};
        } else {
            // These two are placed by the arena's size in all modes, not by the shrinking zone.
            const Vector2 r = Round(t, i == 3 ? 0.f : 1.6f);
            at = {r.x * (kArena.x * 0.5f - 120.f), r.y * (kArena.y * 0.5f - 70.f)};
        }
        c.holder->anchoredPosition = at;
        // The player's cell grows as it eats.
        const float grow = i == 1 ? std::min(1.6f, 1.f + 0.07f * t) : 1.f;
        float pop = 1.f;
        if (tr.mode == Creative::TagTrailer && look_.tagColors.size() >= 4) {
            // Caught in turn: the prey by the player, then the others by the chaser and the player.
            static const float caughtAt[5] = {0.f, 0.f, 2.f, 4.f, 6.f};
            static const size_t by[5] = {0, 1, 1, 0, 1};
            // Zero in caughtAt means not caught, which holds for cells 0 and 1. They are also the
            // only catchers, so their starting colour is still theirs when it is passed on: the
            // prey takes the player's colour at 2 s.
            int color = tr.colorOf[i];
            if (caughtAt[i] > 0.f && t >= caughtAt[i]) {
                color = tr.colorOf[by[i]];
                // Swells to 1.25 at the catch and is back to 1 a third of a second later.
                pop = 1.f + 0.25f * std::max(0.f, 1.f - (t - caughtAt[i]) * 3.f);
            }
            c.body->color = look_.tagColors[static_cast<size_t>(color)];
        }
        // Battle royale: the cells left outside the zone are gone, one and then another.
        bool shown = true;
        // Cell 3 goes at 3 s and cell 4 at 6 s, as each stage of the shrinking ends.
        if (royale && i >= 3) shown = t < (i == 3 ? 3.f : 6.f);
        c.holder->SetActive(shown);
        alive += shown ? 1 : 0;
        c.holder->localScale = {grow * pop, grow * pop};
    }
    // Adds 15 to the cells on view, so the line reads 20, then 19 from 3 s and 18 from 6 s.
    if (tr.aliveText) Localization::FormatTo(tr.aliveText->text, aliveFormat_, {std::to_string(alive + 15)});
    for (Pellet& p : tr.pellets) {
        const float since = t - p.eatenAt;
        for (size_t i = 0; i < 2; ++i) {
            const Cell& c = tr.cells[i];
            // Reach is 0.45 of the cell's scaled width: 76.5 for the chaser, and for the player
            // 49.5 at first and up to 79.2 when fully grown.
            const float reach = c.holder->sizeDelta.x * c.holder->localScale.x * 0.45f;
            if (since > 2.5f && (c.holder->anchoredPosition - p.at).magnitude() < reach) p.eatenAt = t;
        }
        // Worked out again because the loop may just have set eatenAt to now, which has to hide
        // the pellet in this same step.
        const float back = t - p.eatenAt;
        // Eaten food comes back after a while, popping in; none lies outside the zone.
        const bool inZone = !royale || p.at.magnitude() < zone - 14.f;
        p.image->SetActive(back > 2.5f && inZone);
        // Grows from nothing to full size in a quarter of a second, starting 2.5 s after it was
        // eaten.
        const float pop = back > 2.5f ? std::min(1.f, (back - 2.5f) * 4.f) : 0.f;
        p.image->localScale = {pop, pop};
    }
    const float pulse = 1.f + 0.05f * std::sin(t * 4.f);
    tr.playButton->localScale = {pulse, pulse};
}

// ---------------------------------------------------------------- the skins

void AdOverlay::BuildSkins(Widget& root) {
    Widget* w = MakeCreative(root, Creative::Skins, "Collect them all!", "SKINS",
                             "Premium, moving, glasses and special skins wait in the shop");
    for (int i = 0; i < 3; ++i) {
        const Color c = look_.palette.empty() ? Color::white() : look_.palette[static_cast<size_t>(i) * 5 % look_.palette.size()];
        Image* spot = Rect(*w, "spotlight", {(i - 1) * 600.f, -60.f}, {620.f, 620.f}, {c.r, c.g, c.b, 0.12f});
        spot->circle = true;
    }
    Rect(*w, "floor", {0.f, kFloorY - 6.f}, {1920.f, 6.f}, {1.f, 1.f, 1.f, 0.16f});
    const int paradeCount = 8;
    // The shadows are required here: StepSkins moves them without checking that they exist.
    for (int i = 0; i < paradeCount; ++i) paradeCells_.push_back(MakeCell(*w, "skin", kParadeSize, i, true, BodyColor(i)));
    MakeCallToAction(*w, "PLAY FREE NOW");
}

void AdOverlay::StepSkins(float t) {
    const float span = kParadeSpacing * static_cast<float>(paradeCells_.size());
    for (size_t i = 0; i < paradeCells_.size(); ++i) {
        Cell& c = paradeCells_[i];
        // Marching left and coming round again from the right edge.
        float x = std::fmod(static_cast<float>(i) * kParadeSpacing - kParadeSpeed * t, span);
        // fmod keeps the sign of its first argument, so a cell that has marched past zero needs
        // one span added. Cell 0 after one second gives -140, which becomes 2260 of a 2400 span.
        if (x < 0.f) x += span;
        // Centres the row, so x runs from -1050 up to 1350; the 2260 above becomes 1210.
        x -= span * 0.5f - kParadeSpacing * 0.5f;
        // The 0.9 offset per cell makes the hops run along the row as a wave.
        const float hop = std::fabs(std::sin(2.4f * t + static_cast<float>(i) * 0.9f));
        // Squashed a little as it lands, stretched as it leaves the floor.
        const float squash = hop < 0.15f ? 0.82f + 1.2f * hop : 1.f;
        // What the cell loses in height it gains in width: 0.82 tall is 1.18 wide. The squash
        // reaches exactly 1 at a hop of 0.15, so there is no jump in size.
        c.holder->localScale = {2.f - squash, squash};
        // Adding half the squashed height keeps the underside on the floor at landing; the hop
        // then lifts it by up to 130.
        c.holder->anchoredPosition = {x, kFloorY + kParadeSize * 0.5f * squash + 130.f * hop};
        c.shadow->anchoredPosition = {x, kFloorY - 4.f};
        c.shadow->localScale = {1.f - 0.35f * hop, 1.f - 0.35f * hop};
        // Fades from 0.35 on the ground to 0.14 at the top of the hop.
        c.shadow->color.a = 0.35f * (1.f - 0.6f * hop);
    }
}

// ---------------------------------------------------------------- the daily bonus

void AdOverlay::BuildDailyBonus(Widget& root) {
    Widget* w = MakeCreative(root, Creative::DailyBonus, "Gleam.io", "DAILY BONUS", "Come back every day for bigger rewards!");
    // Between one and seven cards. An empty price list still gives one card, priced 0, so
    // StepDailyBonus has a card to light.
    const size_t days = std::min<size_t>(7, std::max<size_t>(1, look_.dayPrices.size()));
    const float step = 178.f, cardW = 158.f, cardH = 230.f;
    for (size_t i = 0; i < days; ++i) {
        DayCard d;
        d.holder = w->AddChild<Widget>("day");
        // Centred on the middle card: seven days run from -534 to 534, with 20 units between
        // cards.
        d.holder->anchoredPosition = {(static_cast<float>(i) - (static_cast<float>(days) - 1.f) * 0.5f) * step, kPictureY};
        d.holder->sizeDelta = {cardW, cardH};
        d.card = Rect(*d.holder, "card", {}, {}, look_.dayCardColor, "menu/day_card.svg");
        Stretch(*d.card);
        Phrase(MakeText(*d.holder, "dayText", "", 30, {0.f, 78.f}, {cardW - 14.f, 44.f}), "Day {0}", std::to_string(i + 1))
            ->bestFit = true;
        Rect(*d.holder, "coin", {0.f, 4.f}, {78.f, 78.f}, Color::white(), "icon_coin");
        const int32_t price = i < look_.dayPrices.size() ? look_.dayPrices[i] : 0;
        MakeText(*d.holder, "coinText", std::to_string(price), 36, {0.f, -72.f}, {cardW - 14.f, 50.f});
        dayCards_.push_back(d);
    }
    MakeCallToAction(*w, "COLLECT");
}

void AdOverlay::StepDailyBonus(float t) {
    // Day after day: the card of the day lights up and bounces, the others wait faded.
    const int n = static_cast<int>(std::max<size_t>(1, dayCards_.size()));
    // Each card is lit for 1.1 s, so seven take 7.7 s and at 8 s the first is lit again. The count
    // is at least 1, which keeps the remainder defined.
    const int today = static_cast<int>(t / 1.1f) % n;
    for (int i = 0; i < n; ++i) {
        DayCard& d = dayCards_[static_cast<size_t>(i)];
        const bool lit = i == today;
        d.card->color.a = lit ? 1.f : 0.45f;
        const float bounce = lit ? 1.1f + 0.04f * std::sin(t * 9.f) : 1.f;
        d.holder->localScale = {bounce, bounce};
    }
}

// ---------------------------------------------------------------- the spin wheel

void AdOverlay::BuildSpinWheel(Widget& root) {
    Widget* w = MakeCreative(root, Creative::SpinWheel, "Gleam.io", "LUCKY SPIN", "Spin the wheel and win coins or XP!");
    const float d = 400.f, r = d * 0.5f;
    const Vector2 at{0.f, kPictureY - 10.f};
    Image* rim = Rect(*w, "rim", at, {d + 44.f, d + 44.f}, {0.16f, 0.18f, 0.32f, 1.f});
    rim->circle = true;
    // This holder itself does not turn. StepSpinWheel turns the sectors and moves the prizes
    // round, so icons and amounts stay upright.
    wheel_ = w->AddChild<Widget>("wheel");
    wheel_->anchoredPosition = at;
    wheel_->sizeDelta = {d, d};
    // A sector is a disc filled clockwise from the top over its share of the turn, turned to its place.
    for (const WheelSector& s : look_.wheel) {
        Image* sector = Rect(*wheel_, "sector", {}, {}, s.color);
        Stretch(*sector);
        sector->circle = true;
        sector->fillMethod = Image::FillMethod::Radial360;
        // A sector from 0 to 45 degrees fills 0.125 of its disc.
        sector->fillAmount = (s.to - s.from) / 360.f;
        wheelSectors_.push_back(sector);
    }
    // A second loop, so that the prizes are made after the last sector and no sector covers them.
    for (const WheelSector& s : look_.wheel) {
        Widget* prize = wheel_->AddChild<Widget>("prize");
        prize->sizeDelta = {r * 0.6f, r * 0.5f};
        Rect(*prize, "icon", {0.f, r * 0.1f}, {r * 0.24f, r * 0.24f}, Color::white(), s.icon);
        Text* label = MakeText(*prize, "amount", "", static_cast<int>(r * 0.12f), {0.f, -r * 0.1f}, {r * 0.6f, r * 0.15f});
        label->bestFit = true;
        // A label with a digit in it is an amount and is shown as it stands; one without is a
        // phrase and gets translated.
        if (s.label.find_first_of("0123456789") == std::string::npos) Phrase(label, s.label);
        else label->text = s.label;
        // Each prize sits at the middle angle of its sector, 124 units from the hub.
        wheelPlaced_.push_back({prize, (s.from + s.to) * 0.5f, r * 0.62f});
    }
    Image* hub = Rect(*w, "hub", at, {d * 0.2f, d * 0.2f}, {0.16f, 0.18f, 0.32f, 1.f});
    hub->circle = true;
    Rect(*hub, "star", {}, {d * 0.12f, d * 0.12f}, {1.f, 0.93f, 0.6f, 1.f}, "icon_star");
    Rect(*w, "pointer", {at.x, at.y + r + 10.f}, {80.f, 96.f}, {0.95f, 0.25f, 0.3f, 1.f}, "menu/wheel_pointer.svg");
    // Beside the wheel: it is free every eight hours.
    Pill free = MakePill(*w, "freeChip", {-560.f, at.y}, {300.f, 90.f}, kGold);
    Text* freeText = Phrase(MakeText(*free.holder, "label", "", 48, {}, {270.f, 90.f}, look_.titleFont), "FREE");
    freeText->bestFit = true;
    freeText->color = {0.1f, 0.1f, 0.15f, 1.f};
    freeText->outlineWidth = 0.f;
    Phrase(MakeText(*w, "everyEightHours", "", 40, {590.f, at.y}, {600.f, 100.f}), "A free spin every 8 hours")->bestFit = true;
    MakeCallToAction(*w, "SPIN");
}

// The wheel's pose depends only on `t`, so nothing has to be reset between ads.
void AdOverlay::StepSpinWheel(float t) {
    // A spin every four seconds: fast at first, slowing down to a stop on a prize.
    const float period = 4.f, spin = 3.f;
    // `k` counts the spins and `p` runs from 0 to 1 over the first three seconds of each; in the
    // fourth it stays at 1 and the wheel rests.
    const float k = std::floor(t / period), p = std::min(spin, t - k * period) / spin;
    // Negative is clockwise. The cubic eases out: halfway through the first spin the wheel has
    // already turned 787.5 of its 900 degrees. Each spin is offset by a further 137 degrees, so
    // the stops differ.
    const float z = -(k * 137.f + 900.f * (1.f - (1.f - p) * (1.f - p) * (1.f - p)));
    // Sectors were made in the order of look_.wheel, so the indexes match. A sector that starts at
    // 90 is turned a quarter clockwise from the top.
    for (size_t i = 0; i < wheelSectors_.size(); ++i) wheelSectors_[i]->rotation = z - look_.wheel[i].from;
    for (const Placed& pl : wheelPlaced_) {
        // The angle is measured clockwise from the top, hence sine for x and cosine for y: 90
        // degrees lies straight to the right.
        const float a = (pl.angle - z) * 3.14159265f / 180.f;
        pl.widget->anchoredPosition = {pl.radius * std::sin(a), pl.radius * std::cos(a)};
    }
}

// ---------------------------------------------------------------- showing

Text* AdOverlay::Phrase(Text* text, const std::string& phrase, const std::string& arg) {
    // Only records the label; its text is filled in by the next RefreshTexts. The text is returned
    // so that calls can be chained.
    labels_.push_back({text, phrase, arg});
    return text;
}

void AdOverlay::RefreshTexts() {
    // Show compares this number with the current one and translates again only when they differ.
    textRevision_ = Localization::Revision();
    for (const Label& l : labels_)
        l.text->text = l.arg.empty() ? Localization::Get(l.phrase) : Localization::Format(Localization::Get(l.phrase), {l.arg});
    // Kept ready because Step would otherwise look them up each frame.
    rewardInFormat_ = Localization::Get("Reward in {0} s");
    closeInFormat_ = Localization::Get("You can close this ad in {0}");
    rewardEarned_ = Localization::Get("Reward earned");
    rewardClose_ = Localization::Get("Reward earned! You can close the ad");
    rewardWatch_ = Localization::Get("Watch to the end to earn your reward");
    aliveFormat_ = Localization::Get("Alive Players : {0}");
}

// Must run before Show picks the background, which reads dark_.
void AdOverlay::ApplyDarkMode(bool dark) {
    dark_ = dark;
    for (Trailer& tr : trailers_) {
        tr.floor->sprite = dark ? look_.floorDarkSprite : look_.floorLightSprite;
        // Found by name and cast without a check, so a child called arenaWall has to be an Image.
        if (Widget* wall = tr.root->Find("arenaWall")) static_cast<Image*>(wall)->color = dark ? kWallDark : kWallLight;
        if (tr.zone) tr.zone->color = dark ? kZoneDark : kZoneLight;
    }
}

// Called by AdNetwork once it has paused the game. The lengths are in seconds, and `closeAfter`
// feeds only the countdown; whether the ad may close is told to Step from outside.
void AdOverlay::Show(bool rewarded, float length, float closeAfter) {
    if (!root_) return;
    rewarded_ = rewarded;
    InterfaceEvents::Get().OnAdOverlay(rewarded, true);
    if (textRevision_ != Localization::Revision()) RefreshTexts();
    // The dark mode callback is optional; without one the ad is drawn light.
    ApplyDarkMode(look_.darkMode && look_.darkMode());
    length_ = length;
    closeAfter_ = closeAfter;
    // The creative whose turn it is; the next ad takes the one after it.
    current_ = static_cast<Creative>(next_);
    next_ = (next_ + 1) % static_cast<int>(Creative::Count);
    // Saved as the ad opens, so the turn has moved on even if the game ends during it. A failed
    // write is logged and the ad still shows.
    if (!turnFile_.empty()) {
        std::string problem;
        if (!Files::WriteWhole(turnFile_, std::string(CreativeName(static_cast<Creative>(next_))) + "\n", problem))
            Log::Warning("house ads: cannot keep the turn in " + turnFile_ + ": " + problem);
    }
    ++shownCounts_[static_cast<size_t>(current_)];
    ++shows_;
    for (size_t i = 0; i < creatives_.size(); ++i) creatives_[i]->SetActive(i == static_cast<size_t>(current_));
    for (Widget* cta : callsToAction_) cta->SetActive(!rewarded);
    rewardStrip_->SetActive(rewarded);
    static_cast<Image*>(root_)->color = rewarded ? (dark_ ? kRewardedBackgroundDark : kRewardedBackground)
                                                 : (dark_ ? kInterstitialBackgroundDark : kInterstitialBackground);
    // Elapsed time starts again from 0 with each ad. A time left from the last showing would lie
    // in the future and hide the food, while -100 counts as eaten long ago and shows it full size
    // at once.
    for (Trailer& tr : trailers_)
        for (Pellet& p : tr.pellets) p.eatenAt = -100.f;
    root_->SetAsLastSibling();  // over every panel built before it
    root_->SetActive(true);
    events_->SetModal(root_);
    // Poses the first frame, which needs the root active or Step would return early. Passing false
    // for closable keeps the Escape check from closing the ad in the middle of Show.
    Step(0.f, length <= 0.f, false);
}

void AdOverlay::Hide() {
    if (!root_) return;
    // Reported only when the ad was really up, so a second Hide raises no second event.
    if (root_->activeSelf()) InterfaceEvents::Get().OnAdOverlay(rewarded_, false);
    root_->SetActive(false);
    // Gives up the modal only if it is still ours, so one set by someone else stays.
    if (events_->modal() == root_) events_->SetModal(nullptr);
}

// Runs on each AdNetwork tick while an ad is up. It sets every shared part from its arguments, so
// no call depends on the one before.
void AdOverlay::Step(float elapsed, bool ended, bool closable) {
    if (!root_ || !root_->activeSelf()) return;
    // An ad of no length shows a full bar, which avoids a division by zero.
    progressFill_->fillAmount = length_ > 0.f ? std::min(1.f, elapsed / length_) : 1.f;
    // An interstitial gets its close button after its delay. A rewarded ad of 15 s that can be
    // skipped after 5 shows no button at first, then skip from 5 to 15 s, then close.
    const bool closeShown = rewarded_ ? ended : closable;
    closeButton_->SetActive(closeShown);
    skipButton_->SetActive(rewarded_ && closable && !ended);
    if (rewarded_) {
        if (ended) countdownText_->text = rewardEarned_;
        else Localization::FormatTo(countdownText_->text, rewardInFormat_, {Seconds(length_ - elapsed, seconds_)});
        const float h = rewardFill_.holder->sizeDelta.y;
        // Starts at the bar's height, where the capsule is a disc, and grows to the full width:
        // halfway it is 34 + 866 / 2 = 467.
        rewardFill_.holder->sizeDelta.x = h + (rewardBarWidth_ - h) * progressFill_->fillAmount;
        rewardFill_.Paint(ended ? kGreen : kGold);
        rewardText_->text = ended ? rewardClose_ : rewardWatch_;
    } else {
        // Counts down to when the ad may be closed, not to its end.
        if (closable) countdownText_->text.clear();
        else Localization::FormatTo(countdownText_->text, closeInFormat_, {Seconds(closeAfter_ - elapsed, seconds_)});
    }
    // The picture is posed before the key check below, because closing there reaches Hide through
    // AdNetwork before this call returns.
    switch (current_) {
        case Creative::FfaTrailer:
        case Creative::TeamsTrailer:
        case Creative::TagTrailer:
        case Creative::BattleRoyaleTrailer: StepTrailer(trailers_[static_cast<size_t>(current_)], elapsed); break;
        case Creative::Skins: StepSkins(elapsed); break;
        case Creative::DailyBonus: StepDailyBonus(elapsed); break;
        case Creative::SpinWheel: StepSpinWheel(elapsed); break;
        case Creative::Count: break;
    }
    // Escape, or a gamepad's back, does what the visible button does.
    if (closable && Input::AdKeyDown(Input::Key::Escape)) network_->CloseShownAd();
}
