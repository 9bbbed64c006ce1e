#pragma once
#include "menu/PhraseLabels.h"
#include "platform/Color.h"
#include <memory>
#include <string>
#include <vector>

class Button;
class ClipImage;
class Image;
class MenuUIManager;
class Text;
class VideoClip;
class Widget;

// How to play, as short clips of the game itself: one page per clip, each in its own holder with
// a caption, arrows to the previous and next page and dots that mark the page shown. Only the
// shown page's clip plays; a clip is read from disk the first time its page shows.
class TutorialPanel {
public:
    struct Page {
        std::string clip;     // a GIF, relative to the asset folder
        std::string caption;  // its phrase
    };
    struct Look {
        std::vector<Page> pages;
        Color frameColor{0.12f, 0.14f, 0.2f, 1.f};
        Color arrowColor{0.25f, 0.5f, 0.95f, 1.f};
        Color dotColor{0.25f, 0.5f, 0.95f, 1.f};
        Color closeButtonColor{0.93f, 0.3f, 0.33f, 1.f};
    };
    TutorialPanel();
    ~TutorialPanel();

    void Build(MenuUIManager& menu, Widget& parent, const Look& look);
    Widget* panel() const;
    bool shown() const;
    int pageCount() const { return static_cast<int>(clips_.size()); }

    // Stops every clip and hides every holder.
    void StopClips();
    // Shows page `index` alone and plays its clip, with the arrows that lead somewhere from it:
    // back from any page but the first; on from the first (even when it is the only one) and
    // from any page before the last.
    void ShowPage(int index);
    // Moves the playing clip on by real seconds.
    void Advance(double seconds);
    const VideoClip* clip(int index) const;

    void SetColors(Color panel, Color text);
    void RefreshTexts() { phrases_.Refresh(); }

private:
    void LoadClip(int index);
    Image* tutorialPanel_ = nullptr;
    std::vector<Widget*> holders_;
    std::vector<ClipImage*> views_;
    std::vector<std::unique_ptr<VideoClip>> clips_;
    std::vector<bool> tried_;  // a clip that can't be read is reported once
    std::vector<std::string> paths_;
    std::vector<Image*> dots_;
    Button* arrows_[2] = {nullptr, nullptr};  // previous, next
    std::vector<Text*> panelTexts_;
    Color dotColor_{};
    PhraseLabels phrases_;
};
