/*
 * Shows the how-to-play pages one at a time, each a video clip in a frame with a caption, with a
 * row of dots and two arrows for moving between them. Build makes all the pages hidden and fills
 * several lists that share the page number as their index. ShowPage then stops whatever is
 * playing, loads the wanted clip on its first showing and starts it. Advance has to be called as
 * time passes to move the clips on.
 */
#include "menu/TutorialPanel.h"
#include "menu/MenuUIManager.h"
#include "menu/MenuWidgets.h"
#include "platform/Log.h"
#include "platform/TextureCache.h"
#include "platform/VideoClip.h"
#include "platform/ui/Button.h"
#include "platform/ui/ClipImage.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {
// The clip's size in canvas units; the holder is 24 larger each way, which leaves a 12-unit frame
// around it.
constexpr float kClipW = 960.f, kClipH = 540.f;
}

// Defined here, where VideoClip is a complete type, because destroying the unique_ptrs in clips_
// requires it.
TutorialPanel::TutorialPanel() = default;
TutorialPanel::~TutorialPanel() = default;

// Appends to the page lists without clearing them, so it is meant to run once per object. `menu`
// is held by reference in the click handlers and has to outlive the widgets.
void TutorialPanel::Build(MenuUIManager& menu, Widget& parent, const Look& look) {
    dotColor_ = look.dotColor;
    tutorialPanel_ = MenuWidgets::Picture(parent, "tutorialPanel", "menu/panel.svg", {1400.f, 940.f}, {0.f, -1080.f});
    tutorialPanel_->raycastTarget = true;
    Widget& p = *tutorialPanel_;
    Text* title = MenuWidgets::Label(p, "title", {900.f, 100.f}, {0.f, 385.f}, 60, {});
    phrases_.Add(title, "HOW TO PLAY");
    panelTexts_.push_back(title);
    Button* close = MenuWidgets::MakeButton(p, "ExitButton", "menu_round", look.closeButtonColor, {96.f, 96.f},
                                            {630.f, 400.f}, 0, {}, [&menu] {
                                                menu.ClickExitButton(static_cast<int>(MenuUIManager::ExitType::TutorialPanel));
                                            });
    MenuWidgets::Picture(*close, "icon", "icon_close", {50.f, 50.f}, {0.f, 3.f});

    const std::string root = TextureCache::DefaultAssetRoot();
    const int n = static_cast<int>(look.pages.size());
    for (int i = 0; i < n; ++i) {
        const Page& page = look.pages[static_cast<size_t>(i)];
        // The holder: a dark frame with the clip inside it and the caption under it.
        Image* holder = MenuWidgets::Picture(p, "tutorialClips/" + std::to_string(i), "menu/panel.svg",
                                             {kClipW + 24.f, kClipH + 24.f}, {0.f, 40.f}, look.frameColor);
        auto* view = holder->AddChild<ClipImage>("clip");
        MenuWidgets::Place(*view, {0.5f, 0.5f}, {kClipW, kClipH}, {0.f, 0.f});
        Text* caption = MenuWidgets::Label(*holder, "caption", {1100.f, 70.f}, {0.f, -kClipH / 2.f - 75.f}, 42, {});
        phrases_.Add(caption, page.caption);
        panelTexts_.push_back(caption);
        clips_.push_back(std::make_unique<VideoClip>());
        // The view borrows the clip that clips_ owns. The clip sits on the heap, so the pointer
        // stays good when the vector grows.
        view->clip = clips_.back().get();
        holders_.push_back(holder);
        views_.push_back(view);
        paths_.push_back(root + "/" + page.clip);
        tried_.push_back(false);
        holder->SetActive(false);
        // A dot per page along the foot of the card.
        const float x = (static_cast<float>(i) - (n - 1) / 2.f) * 44.f;
        // The row is centred on the card: four pages put their dots at -66, -22, 22 and 66.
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

bool TutorialPanel::shown() const { return tutorialPanel_ && tutorialPanel_->activeSelf(); }

// Hides the holders as well as stopping the clips, so no page is left in view; the dots and arrows
// stay as they were.
void TutorialPanel::StopClips() {
    for (size_t i = 0; i < clips_.size(); ++i) {
        clips_[i]->Stop();
        holders_[i]->SetActive(false);
    }
}

// Expects an index already checked against the page count, as ShowPage does.
void TutorialPanel::LoadClip(int index) {
    const size_t i = static_cast<size_t>(index);
    if (tried_[i]) return;
    // Marked before loading, so a clip that fails is neither tried nor logged again.
    tried_[i] = true;
    std::string problem;
    // A missing clip leaves its page with the caption alone.
    if (!clips_[i]->Load(paths_[i], problem)) Log::Warning("tutorial clip " + paths_[i] + " " + problem);
}

// An index outside the pages leaves no page showing and every dot dim.
void TutorialPanel::ShowPage(int index) {
    StopClips();
    const int n = pageCount();
    for (int i = 0; i < n; ++i) {
        Color c = dotColor_;
        if (i != index) c.a *= 0.3f;
        dots_[static_cast<size_t>(i)]->color = c;
    }
    // Of four pages, the first shows only the right arrow, the last only the left, and those
    // between show both.
    if (arrows_[0]) arrows_[0]->SetActive(index > 0);
    if (arrows_[1]) arrows_[1]->SetActive(index == 0 || index < n - 1);
    if (index < 0 || index >= n) return;
    LoadClip(index);
    holders_[static_cast<size_t>(index)]->SetActive(true);
    clips_[static_cast<size_t>(index)]->Play();
}

void TutorialPanel::Advance(double seconds) {
    if (!shown()) return;
    // Clips get no time while the panel is hidden.
    for (auto& c : clips_) c->Advance(seconds);
}

// Gives nullptr outside the pages; otherwise the clip still belongs to this panel and must not be
// deleted by the caller.
const VideoClip* TutorialPanel::clip(int index) const {
    return index >= 0 && index < pageCount() ? clips_[static_cast<size_t>(index)].get() : nullptr;
}

void TutorialPanel::SetColors(Color panel, Color text) {
    if (tutorialPanel_) tutorialPanel_->color = panel;
    // Covers the title and the captions; the dots keep dotColor_, which ShowPage dims.
    for (Text* t : panelTexts_) t->color = text;
}
