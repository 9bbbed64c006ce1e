#pragma once
#include "platform/Color.h"
#include "platform/Vector2.h"
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class AdNetwork;
class Button;
class Canvas;
class EventSystem;
class Image;
class Text;
class Widget;

// What the ad network shows on screen: full-screen house ads made of the game's own art, as
// widgets on the top of the canvas, shown only while an ad plays. There are several creatives,
// taken in turn, one per ad shown (interstitial or rewarded alike): a short trailer of each game
// mode (cells chasing over the arena floor in that mode's colours, the battle royale's zone
// closing in), a showcase of the shop's skins, the daily bonus's day cards and the spin wheel.
// The turn goes on from one start to the next: the creative whose turn comes next is kept in a small
// file of the data folder (RememberTurnIn), so a fresh install starts with the first.
// Every ad carries the "Ad" badge, a countdown and a progress bar; the close button
// ("AdOverlay/CloseButton") shows for an interstitial after its close delay and for a rewarded ad
// at its end, and a rewarded ad can be skipped early ("AdOverlay/SkipButton"), for no reward.
// Escape does what the visible button does. While shown, pointers reach nothing else.
class AdOverlay {
public:
    // One prize sector of the spin wheel, clockwise from its first angle.
    struct WheelSector {
        float from = 0.f, to = 0.f;  // degrees, clockwise from the top
        Color color{1, 1, 1, 1};
        std::string label;           // "3.5K", or a phrase name ("JACKPOT")
        std::string icon;            // sprite over the label
    };
    struct Look {
        std::vector<std::string> faces;  // skin sprites of the cells, in parade order
        std::vector<Color> palette;      // body colours
        std::vector<Color> teamColors;   // blue, red
        std::vector<Color> tagColors;    // blue, red, green, purple
        Color unsafeColor{0.9f, 0.15f, 0.2f, 0.22f};  // the battle royale's haze outside the zone
        std::vector<int32_t> dayPrices;  // coins of the daily bonus's day cards
        Color dayCardColor{1.f, 0.72f, 0.2f, 1.f};
        std::vector<WheelSector> wheel;
        std::string bodySprite = "cell_circle";
        std::string floorLightSprite = "background_light";
        std::string floorDarkSprite = "background_dark";
        std::string foodSprite = "food";
        std::string titleFont = "Comfortaa:bold";
        std::string discSprite = "button_bg";  // a white disc: shadows, and the ends of capsules
        std::function<bool()> darkMode;        // whether the player chose dark mode, asked at each show
    };
    // The creatives, in the order they take their turns; their widgets are "AdOverlay/<name>".
    enum class Creative { FfaTrailer, TeamsTrailer, TagTrailer, BattleRoyaleTrailer, Skins, DailyBonus, SpinWheel, Count };
    static const char* CreativeName(Creative c);

    AdOverlay() = default;
    AdOverlay(const AdOverlay&) = delete;
    AdOverlay& operator=(const AdOverlay&) = delete;

    // Builds the hidden overlay as the last child of the canvas.
    void Build(Canvas& canvas, EventSystem& events, AdNetwork& network, const Look& look);
    // Keeps the turn in `path` (the creative's name that comes next): read now, written at each
    // show. A missing or unreadable file starts at the first creative; "" keeps it for the run only.
    void RememberTurnIn(const std::string& path);
    // An ad takes the screen: `length` seconds of play, its close (or skip) allowed after `closeAfter`.
    // It shows the creative whose turn it is.
    void Show(bool rewarded, float length, float closeAfter);
    // The ad has played `elapsed` seconds; `ended` once its video is over; `closable` once it may be closed.
    void Step(float elapsed, bool ended, bool closable);
    void Hide();
    Widget* root() const { return root_; }
    // The creative on screen, or the last one shown; and how often each was shown this run.
    Creative current() const { return current_; }
    const std::vector<int>& shownCounts() const { return shownCounts_; }
    bool shownOnce() const { return shows_ > 0; }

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
    // A mode's trailer: the arena, its cells and food, and what the mode adds.
    struct Trailer {
        Creative mode = Creative::FfaTrailer;
        Widget* root = nullptr;
        Image* floor = nullptr;
        Image* haze = nullptr;       // battle royale: the unsafe ground
        Image* zoneRing = nullptr;   // battle royale: the zone's white edge
        Image* zone = nullptr;       // battle royale: the safe ground
        Text* aliveText = nullptr;   // battle royale: cells left
        std::vector<Cell> cells;
        std::vector<int> colorOf;    // tag: each cell's colour index
        std::vector<Pellet> pellets;
        Widget* playButton = nullptr;
    };
    struct DayCard {
        Widget* holder = nullptr;
        Image* card = nullptr;
    };

    Cell MakeCell(Widget& parent, const std::string& name, float size, int index, bool withShadow, Color body);
    Pill MakePill(Widget& parent, const std::string& name, Vector2 at, Vector2 size, Color color);
    Text* MakeText(Widget& parent, const std::string& name, const std::string& text, int size, Vector2 at,
                   Vector2 box, const std::string& font = "");
    void MakeTitle(Widget& parent, const char* phrase, int size, Vector2 at);
    // The title, the creative's name and its line, which every creative opens with.
    Widget* MakeCreative(Widget& root, Creative c, const char* title, const char* heading, const char* tagline);
    Widget* MakeCallToAction(Widget& parent, const char* phrase);
    void BuildTrailer(Widget& root, Creative mode);
    void BuildSkins(Widget& root);
    void BuildDailyBonus(Widget& root);
    void BuildSpinWheel(Widget& root);
    Color BodyColor(int index) const;
    void StepTrailer(Trailer& tr, float t);
    void StepSkins(float t);
    void StepDailyBonus(float t);
    void StepSpinWheel(float t);
    void ApplyDarkMode(bool dark);

    Look look_;
    AdNetwork* network_ = nullptr;
    EventSystem* events_ = nullptr;
    Widget* root_ = nullptr;
    std::vector<Widget*> creatives_;  // by Creative
    std::vector<Widget*> callsToAction_;
    std::vector<int> shownCounts_;
    Creative current_ = Creative::FfaTrailer;
    int next_ = 0;
    int shows_ = 0;
    std::string turnFile_;
    std::vector<Trailer> trailers_;
    std::vector<Cell> paradeCells_;
    std::vector<DayCard> dayCards_;
    Widget* wheel_ = nullptr;
    std::vector<Image*> wheelSectors_;
    struct Placed {
        Widget* widget;
        float angle, radius;
    };
    std::vector<Placed> wheelPlaced_;
    Text* countdownText_ = nullptr;
    Image* progressFill_ = nullptr;
    Button* closeButton_ = nullptr;
    Button* skipButton_ = nullptr;
    Widget* rewardStrip_ = nullptr;
    Pill rewardFill_;
    float rewardBarWidth_ = 0.f;
    Text* rewardText_ = nullptr;
    bool rewarded_ = false;
    bool dark_ = false;
    float length_ = 0.f, closeAfter_ = 0.f;
    // Texts that show a phrase as it stands, written again when the language changes.
    struct Label {
        Text* text;
        std::string phrase;
        std::string arg;  // "" = the phrase itself; else the phrase is a format with this as {0}
    };
    std::vector<Label> labels_;
    uint32_t textRevision_ = 0;
    std::string rewardInFormat_, closeInFormat_, rewardEarned_, rewardClose_, rewardWatch_, aliveFormat_, seconds_;
    Text* Phrase(Text* text, const std::string& phrase, const std::string& arg = "");
    void RefreshTexts();
};
