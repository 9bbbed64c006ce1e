/*
 * Builds a hidden card of tutorial pages and moves between them. Build appends one entry per page
 * to the holder, view, clip, key cap, pause mark and dot lists in the same order, so one page
 * index addresses them all. ShowPage stops the clips, then uncovers one holder and plays its clip;
 * Advance moves a playing clip on, but only while the card is shown. After each change Refresh
 * copies the clip's state (scene, camera, pause, held keys) to the page's widgets, so the clip
 * stays the one source of truth.
 */
#include "menu/TutorialPanel.h"
#include "menu/MenuUIManager.h"
#include "menu/MenuWidgets.h"
#include "menu/PanelSlide.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/SceneView.h"
#include "platform/ui/Text.h"

namespace {
constexpr float kClipW = 960.f, kClipH = 540.f;
using Key = TutorialClip::Key;
// The caps sit in the clip's lower corners: the arrows as on a keyboard at the left, the key of
// the page's action at the right. Canvas units from the clip's centre.
constexpr float kCap = 66.f, kCapGap = 8.f;
// Centre of the lower row: -270 + 28 + 33 = -209, which leaves 28 units under the caps.
constexpr float kCapsY = -kClipH / 2.f + 28.f + kCap / 2.f;
struct CapPlace {
    Key key;
    float x, y, w;
};
// Centre of the middle column, -480 + 36 + 99 + 8 = -337. The left cap then sits at -411 and its
// edge at -444, 36 units inside the clip.
constexpr float kArrowsX = -kClipW / 2.f + 36.f + kCap * 1.5f + kCapGap;
// Space, B and Esc share the right-hand corner, each placed so that its right edge falls at 444.
// They would overlap on a page whose clip used more than one of them.
constexpr CapPlace kCaps[] = {
    {Key::Up, kArrowsX, kCapsY + kCap + kCapGap, kCap},
    {Key::Left, kArrowsX - kCap - kCapGap, kCapsY, kCap},
    {Key::Down, kArrowsX, kCapsY, kCap},
    {Key::Right, kArrowsX + kCap + kCapGap, kCapsY, kCap},
    {Key::Space, kClipW / 2.f - 36.f - 130.f, kCapsY, 260.f},
    {Key::B, kClipW / 2.f - 36.f - kCap / 2.f, kCapsY, kCap},
    {Key::Esc, kClipW / 2.f - 36.f - 55.f, kCapsY, 110.f},
};
// The arrow art points left; the caps turn it to their key.
float ArrowTurn(Key k) {
    // Positive angles turn counterclockwise, so art pointing left needs 90 to point down and -90
    // to point up. The default serves the left arrow.
    switch (k) {
        case Key::Up: return -90.f;
        case Key::Right: return 180.f;
        case Key::Down: return 90.f;
        default: return 0.f;
    }
}
}  // namespace

TutorialPanel::TutorialPanel() = default;
TutorialPanel::~TutorialPanel() = default;

// Meant to run once, since it appends to the page lists without clearing them. The buttons keep a
// reference to `menu`, which must outlive them.
void TutorialPanel::Build(MenuUIManager& menu, Widget& parent, const Look& look) {
    dotColor_ = look.dotColor;
    tutorialPanel_ = MenuWidgets::Picture(parent, "tutorialPanel", "menu/panel.svg", {1400.f, 940.f}, PanelSlide::kHidden);
    tutorialPanel_->raycastTarget = true;
    Widget& p = *tutorialPanel_;
    Text* title = MenuWidgets::Label(p, "title", {900.f, 100.f}, {0.f, 385.f}, 60, {});
    phrases_.Add(title, "HOW TO PLAY");
    panelTexts_.push_back(title);
    MenuWidgets::CloseButton(p, look.closeButtonColor, {630.f, 400.f}, [&menu] {
        menu.ClickExitButton(static_cast<int>(MenuUIManager::ExitType::TutorialPanel));
    });

    // Kept because Refresh recolours the caps long after `look` is gone.
    keyColor_ = look.keyColor;
    keyDarkColor_ = look.keyDarkColor;
    keyDownColor_ = look.keyDownColor;
    const int n = static_cast<int>(look.pages.size());
    for (int i = 0; i < n; ++i) {
        const Page& page = look.pages[static_cast<size_t>(i)];
        // The holder: a dark frame with the clip inside it and the caption under it.
        Image* holder = MenuWidgets::Picture(p, "tutorialClips/" + std::to_string(i), "menu/panel.svg",
                                             {kClipW + 24.f, kClipH + 24.f}, {0.f, 40.f}, look.frameColor);
        auto* view = holder->AddChild<SceneView>("clip");
        MenuWidgets::Place(*view, {0.5f, 0.5f}, {kClipW, kClipH}, {0.f, 0.f});
        Text* caption = MenuWidgets::Label(*holder, "caption", {1100.f, 70.f}, {0.f, -kClipH / 2.f - 75.f}, 42, {});
        phrases_.Add(caption, page.caption);
        panelTexts_.push_back(caption);
        // The clip has to be in the list before BuildKeyCaps runs, which asks it what keys it
        // uses.
        clips_.push_back(std::make_unique<TutorialClip>(page.clip, look.clip));
        holders_.push_back(holder);
        views_.push_back(view);
        // A paused game shows the pause sign over a dimmed floor.
        Image* veil = MenuWidgets::Picture(*view, "pause", "", {kClipW, kClipH}, {0.f, 0.f}, look.pauseVeilColor);
        veil->raycastTarget = false;
        Image* sign = MenuWidgets::Picture(*veil, "icon", "icon_pause", {150.f, 150.f}, {0.f, 30.f}, look.keyTextColor);
        sign->raycastTarget = false;
        veil->SetActive(false);
        pauseMarks_.push_back(veil);
        BuildKeyCaps(*view, i, look);
        holder->SetActive(false);
        // A dot per page along the foot of the card.
        const float x = (static_cast<float>(i) - (n - 1) / 2.f) * 44.f;
        // Dots stand 44 apart about the middle: four pages give x of -66, -22, 22 and 66.
        dots_.push_back(MenuWidgets::Picture(p, "pageDots/" + std::to_string(i), "", {22.f, 22.f}, {x, -400.f}, look.dotColor));
        dots_.back()->circle = true;
    }
    arrows_[0] = MenuWidgets::MakeButton(p, "TutorialPanelArrowButton/-1", "menu_round", look.arrowColor, {110.f, 110.f},
                                         {-610.f, 40.f}, 0, {}, [&menu] { menu.ClickTutorialPanelArrow(-1); });
    MenuWidgets::Picture(*arrows_[0], "icon", "icon_arrow_left", {56.f, 56.f}, {-2.f, 3.f});
    arrows_[1] = MenuWidgets::MakeButton(p, "TutorialPanelArrowButton/1", "menu_round", look.arrowColor, {110.f, 110.f},
                                         {610.f, 40.f}, 0, {}, [&menu] { menu.ClickTutorialPanelArrow(1); });
    MenuWidgets::Picture(*arrows_[1], "icon", "icon_arrow_right", {56.f, 56.f}, {2.f, 3.f});
    tutorialPanel_->SetActive(false);
}

Widget* TutorialPanel::panel() const { return tutorialPanel_; }

// Before Build there is no widget and the panel counts as hidden, which also keeps Advance idle.
bool TutorialPanel::shown() const { return tutorialPanel_ && tutorialPanel_->activeSelf(); }

// Leaves by the same route as the close button, so both ways out run the same menu code.
bool TutorialPanel::Back(MenuUIManager& menu) {
    menu.ClickExitButton(static_cast<int>(MenuUIManager::ExitType::TutorialPanel));
    return true;
}

void TutorialPanel::StopClips() {
    for (size_t i = 0; i < clips_.size(); ++i) {
        clips_[i]->Stop();
        holders_[i]->SetActive(false);
        // Refreshed after the stop so that key colours and the pause veil follow the stopped clip.
        Refresh(static_cast<int>(i));
    }
}

// Adds one array per call, so it must be called once for each page, in page order. Keys the clip
// does not use keep a null entry, which Refresh and keyCap's callers have to expect.
void TutorialPanel::BuildKeyCaps(Widget& view, int index, const Look& look) {
    std::array<Image*, TutorialClip::kKeyCount> caps{};
    const TutorialClip& clip = *clips_[static_cast<size_t>(index)];
    for (const CapPlace& c : kCaps) {
        if (!clip.UsesKey(c.key)) continue;
        const std::string label = TutorialClip::KeyLabel(c.key);
        // Arrow keys have no label, so the key's number goes into the widget name to tell them
        // apart.
        const std::string name = "keys/" + (label.empty() ? std::string("Arrow") + std::to_string(static_cast<int>(c.key)) : label);
        Image* cap = MenuWidgets::Picture(view, name, "menu/panel.svg", {c.w, kCap}, {c.x, c.y}, look.keyColor);
        cap->raycastTarget = false;
        if (label.empty()) {
            Image* arrow = MenuWidgets::Picture(*cap, "icon", "icon_arrow_left", {34.f, 34.f}, {0.f, 0.f}, look.keyTextColor);
            arrow->rotation = ArrowTurn(c.key);
            arrow->raycastTarget = false;
        } else {
            // Key names are the keyboard's own, in every language.
            MenuWidgets::Label(*cap, "label", {c.w, kCap}, {0.f, 0.f}, 32, look.keyTextColor)->text = label;
        }
        caps[static_cast<size_t>(c.key)] = cap;
    }
    keyCaps_.push_back(caps);
}

// Scene and camera are fetched again each time because a clip's scene does not exist until its
// page first plays.
void TutorialPanel::Refresh(int index) {
    const size_t i = static_cast<size_t>(index);
    TutorialClip& clip = *clips_[i];
    views_[i]->scene = clip.scene();
    views_[i]->camera = clip.camera();
    pauseMarks_[i]->SetActive(clip.paused());
    // A held key's colour wins over dark mode, and dark mode over the resting colour.
    for (int k = 0; k < TutorialClip::kKeyCount; ++k)
        if (Image* cap = keyCaps_[i][static_cast<size_t>(k)]) cap->color = clip.KeyDown(static_cast<Key>(k)) ? keyDownColor_ : dark_ ? keyDarkColor_ : keyColor_;
}

// Only the page index is checked; `key` must be a real key below kKeyCount.
Image* TutorialPanel::keyCap(int index, TutorialClip::Key key) const {
    if (index < 0 || index >= pageCount()) return nullptr;
    return keyCaps_[static_cast<size_t>(index)][static_cast<size_t>(key)];
}

// An index outside the pages leaves no clip playing and all dots dimmed.
void TutorialPanel::ShowPage(int index) {
    StopClips();
    const int n = pageCount();
    for (int i = 0; i < n; ++i) {
        Color c = dotColor_;
        // The other dots keep 30% of the dot colour's own opacity.
        if (i != index) c.a *= 0.3f;
        dots_[static_cast<size_t>(i)]->color = c;
    }
    if (arrows_[0]) arrows_[0]->SetActive(index > 0);
    if (arrows_[1]) arrows_[1]->SetActive(index == 0 || index < n - 1);
    if (index < 0 || index >= n) return;
    holders_[static_cast<size_t>(index)]->SetActive(true);
    // Play comes before Refresh, or the view would be handed a scene that is not built yet on the
    // first showing.
    clips_[static_cast<size_t>(index)]->Play();
    Refresh(index);
}

void TutorialPanel::Advance(double seconds) {
    // Hidden, no clip moves (and only the shown page's clip plays at all).
    if (!shown()) return;
    for (size_t i = 0; i < clips_.size(); ++i) {
        if (!clips_[i]->isPlaying()) continue;
        clips_[i]->Advance(seconds);
        Refresh(static_cast<int>(i));
    }
}

// The flag is set before the refresh, which reads it to pick the cap colours. Hidden pages are
// refreshed too, so they are right when they come up.
void TutorialPanel::SetDarkMode(bool dark) {
    dark_ = dark;
    for (auto& c : clips_) c->SetDarkMode(dark);
    for (int i = 0; i < pageCount(); ++i) Refresh(i);
}

void TutorialPanel::SetNickname(const std::string& name) {
    for (auto& c : clips_) c->SetNickname(name);
}

// The panel keeps ownership; an index outside the pages gives null.
const TutorialClip* TutorialPanel::clip(int index) const {
    return index >= 0 && index < pageCount() ? clips_[static_cast<size_t>(index)].get() : nullptr;
}

// The text colour reaches the title and captions only; key labels keep the colour given at Build.
void TutorialPanel::SetColors(Color panel, Color text) {
    if (tutorialPanel_) tutorialPanel_->color = panel;
    for (Text* t : panelTexts_) t->color = text;
}
