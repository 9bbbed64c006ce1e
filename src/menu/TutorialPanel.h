#pragma once
#include "menu/MenuPanel.h"
#include "menu/PhraseLabels.h"
#include "menu/TutorialClip.h"
#include "platform/Color.h"
#include <array>
#include <memory>
#include <string>
#include <vector>

class Button;
class Image;
class MenuUIManager;
class Text;
class SceneView;
class Widget;

// How to play, as short clips of the game itself played live: one page per clip, each in its own
// holder with a caption, the caps of the keys its script presses (lit while held), arrows to the
// previous and next page and dots that mark the page shown. Only the shown page's clip plays; a
// clip's scene is built the first time its page shows.
class TutorialPanel : public MenuPanel {
public:
    struct Page {
        TutorialClip::Kind clip;
        std::string caption;  // its phrase
    };
    struct Look {
        std::vector<Page> pages;
        TutorialClip::Look clip;
        Color keyColor{0.15f, 0.2f, 0.3f, 0.35f};      // a key cap at rest, as the match's buttons
        Color keyDarkColor{0.85f, 0.9f, 1.f, 0.25f};   // the same on the dark floor
        Color keyDownColor{0.25f, 0.5f, 0.95f, 1.f};   // held by the clip's script
        Color keyTextColor{1.f, 1.f, 1.f, 1.f};
        Color pauseVeilColor{0.f, 0.f, 0.f, 0.35f};
        Color frameColor{0.12f, 0.14f, 0.2f, 1.f};
        Color arrowColor{0.25f, 0.5f, 0.95f, 1.f};
        Color dotColor{0.25f, 0.5f, 0.95f, 1.f};
        Color closeButtonColor{0.93f, 0.3f, 0.33f, 1.f};
    };
    TutorialPanel();
    ~TutorialPanel();

    void Build(MenuUIManager& menu, Widget& parent, const Look& look);
    Widget* panel() const override;
    bool shown() const override;
    int pageCount() const { return static_cast<int>(clips_.size()); }

    // Stops every clip and hides every holder.
    void StopClips();
    // Shows page `index` alone and plays its clip, with the arrows that lead somewhere from it:
    // back from any page but the first; on from the first (even when it is the only one) and
    // from any page before the last.
    void ShowPage(int index);
    // Moves the playing clip on by real seconds and lights its keys.
    void Advance(double seconds);
    const TutorialClip* clip(int index) const;
    // The cap of a page's key; null when that page's clip never presses it.
    Image* keyCap(int index, TutorialClip::Key key) const;

    void SetColors(Color panel, Color text) override;
    // The clips' floor follows dark mode.
    void SetDarkMode(bool dark);
    // The player's own cell in the clips carries their nickname.
    void SetNickname(const std::string& name);
    void RefreshTexts(const MenuUIManager&) override { phrases_.Refresh(); }
    bool Back(MenuUIManager& menu) override;

private:
    void BuildKeyCaps(Widget& view, int index, const Look& look);
    // Shows the page's clip in its view (its scene exists once it has played) and lights its keys.
    void Refresh(int index);
    Image* tutorialPanel_ = nullptr;
    std::vector<Widget*> holders_;
    std::vector<SceneView*> views_;
    std::vector<std::unique_ptr<TutorialClip>> clips_;
    std::vector<std::array<Image*, TutorialClip::kKeyCount>> keyCaps_;
    std::vector<Widget*> pauseMarks_;  // over a clip whose game is paused
    Color keyColor_{}, keyDarkColor_{}, keyDownColor_{};
    bool dark_ = false;
    std::vector<Image*> dots_;
    Button* arrows_[2] = {nullptr, nullptr};  // previous, next
    std::vector<Text*> panelTexts_;
    Color dotColor_{};
    PhraseLabels phrases_;
};
