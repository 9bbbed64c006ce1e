#pragma once
#include "platform/Color.h"
#include "platform/Vector2.h"
#include <string>
#include <vector>

class AdNetwork;
class Button;
class Canvas;
class EventSystem;
class Image;
class Text;
class Widget;

// What the ad network shows on screen: a full-screen house ad made of the game's own art, as
// widgets on the top of the canvas, shown only while an ad plays. An interstitial is a trailer of
// a match (cells chasing over the arena floor, food being eaten); a rewarded ad is a parade of
// skins bouncing by. Both carry the "Ad" badge, a countdown and a progress bar; the close button
// ("AdOverlay/CloseButton") shows for an interstitial after its close delay and for a rewarded ad
// at its end, and a rewarded ad can be skipped early ("AdOverlay/SkipButton"), for no reward.
// Escape does what the visible button does. While shown, pointers reach nothing else.
class AdOverlay {
public:
    struct Look {
        std::vector<std::string> faces;  // skin sprites of the cells, in parade order
        std::vector<Color> palette;      // body colours
        std::string bodySprite = "cell_circle";
        std::string floorSprite = "background_light";
        std::string foodSprite = "food";
        std::string titleFont = "Comfortaa:bold";
        std::string discSprite = "button_bg";  // a white disc: shadows, and the ends of capsules
    };
    AdOverlay() = default;
    AdOverlay(const AdOverlay&) = delete;
    AdOverlay& operator=(const AdOverlay&) = delete;

    // Builds the hidden overlay as the last child of the canvas.
    void Build(Canvas& canvas, EventSystem& events, AdNetwork& network, const Look& look);
    // An ad takes the screen: `length` seconds of play, its close (or skip) allowed after `closeAfter`.
    void Show(bool rewarded, float length, float closeAfter);
    // The ad has played `elapsed` seconds; `ended` once its video is over; `closable` once it may be closed.
    void Step(float elapsed, bool ended, bool closable);
    void Hide();
    Widget* root() const { return root_; }

private:
    struct Cell {
        Widget* holder = nullptr;  // moves and scales the body and face together
        Image* body = nullptr;
        Image* face = nullptr;
        Image* shadow = nullptr;
    };
    // A capsule: a bar with round ends, of one opaque colour.
    struct Pill {
        Widget* holder = nullptr;
        Image* parts[3] = {nullptr, nullptr, nullptr};
        void Paint(Color c);
    };
    struct Pellet {
        Image* image = nullptr;
        Vector2 at{};
        float eatenAt = -100.f;
    };
    Cell MakeCell(Widget& parent, const std::string& name, float size, int index, bool withShadow);
    Pill MakePill(Widget& parent, const std::string& name, Vector2 at, Vector2 size, Color color);
    Text* MakeText(Widget& parent, const std::string& name, const std::string& text, int size, Vector2 at,
                   Vector2 box, const std::string& font = "");
    void MakeTitle(Widget& parent, const char* phrase, int size, Vector2 at);
    void StepTrailer(float t);
    void StepParade(float t);

    Look look_;
    AdNetwork* network_ = nullptr;
    EventSystem* events_ = nullptr;
    Widget* root_ = nullptr;
    Widget* trailer_ = nullptr;
    Widget* parade_ = nullptr;
    Widget* arena_ = nullptr;
    Text* countdownText_ = nullptr;
    Image* progressFill_ = nullptr;
    Button* closeButton_ = nullptr;
    Button* skipButton_ = nullptr;
    Widget* playButton_ = nullptr;
    std::vector<Pill> modeChips_;
    std::vector<Cell> trailerCells_, paradeCells_;
    std::vector<Pellet> pellets_;
    Pill rewardFill_;
    float rewardBarWidth_ = 0.f;
    Text* rewardText_ = nullptr;
    bool rewarded_ = false;
    float length_ = 0.f, closeAfter_ = 0.f;
    // Texts that show a phrase as it stands, written again when the language changes.
    struct Label {
        Text* text;
        const char* phrase;
    };
    std::vector<Label> labels_;
    uint32_t textRevision_ = 0;
    std::string rewardInFormat_, closeInFormat_, rewardEarned_, rewardClose_, rewardWatch_, seconds_;
    Text* Phrase(Text* text, const char* phrase);
    void RefreshTexts();
};
