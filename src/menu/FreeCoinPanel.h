#pragma once
#include "menu/FreeCoinItem.h"
#include "menu/MyGamesData.h"
#include "menu/PhraseLabels.h"
#include "platform/Color.h"
#include "platform/HttpClient.h"
#include "platform/Sequence.h"
#include "services/GamesListDownload.h"
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Button;
class Component;
class Image;
class MenuUIManager;
class Text;
class Widget;

// The free-coin panel: the video-ad card first, then the maker's other games from the downloaded
// list, a page of cards at a time with arrows between pages. The list is downloaded once per run,
// each icon once per install (cached as PNG beside the saved preferences), and the cards are
// built across frames so the menu never waits on the network.
class FreeCoinPanel {
public:
    struct Look {
        FreeCoinItem::Look card;
        Color closeButtonColor{0.93f, 0.3f, 0.33f, 1.f};
        Color arrowColor{0.25f, 0.5f, 0.95f, 1.f};
    };
    struct Settings {
        std::string gamesListBaseUrl;     // secure address the list "MyGames.json" lies under
        int32_t itemCountOnView = 3;      // cards per page
        std::string videoAdsSprite = "icon_video";
        uint64_t seed = 0;                // the run's seed, for the list's addresses
    };
    static constexpr size_t kIconMaxBytes = 2u << 20;
    static constexpr long kIconTimeoutMs = 10000;

    void Build(MenuUIManager& menu, Widget& parent, const Look& look, const Settings& settings);
    Widget* panel() const;
    bool shown() const;
    void SetColors(Color panel, Color text);
    void RefreshTexts() { phrases_.Refresh(); }
    // The buttons that open the panel: unusable while the list downloads and the cards are built.
    void SetFreeCoinButtons(std::vector<Button*> buttons) { freeCoinButtons_ = std::move(buttons); }

    // Downloads the list and, when it arrives whole, has the match controller build the cards.
    void GetMyGamesJSON(MenuUIManager& menu);
    // Starts the card building as a sequence of `runner`, dropping one still under way.
    void StartBuild(MenuUIManager& menu, Component& runner);
    // The card building, across frames.
    Sequence InitFreeCoinPanel(MenuUIManager& menu);
    // Drops a download or a card building still under way.
    void CancelBuild(MenuUIManager& menu);
    // Shows the cards of the current page only and draws every card again.
    void CheckFreeCoinPanel();
    void ClickFreeCoinPanelArrow(int direction);
    void SetPage(int page) { freeCoinPanelShowingCurrentIndex_ = page; }
    void RedrawVideoAdsCard();
    // The video card's readiness timer.
    void CheckVideoAds();

    bool isFreeCoinPanelInit() const { return isFreeCoinPanelInit_; }
    bool busy() const { return download_.busy() || building_; }
    int page() const { return freeCoinPanelShowingCurrentIndex_; }
    int pageCount() const { return static_cast<int>(spawnedFreeCoinItem_.size()); }
    const std::vector<MyGamesData>& spawnedMyGamesData() const { return spawnedMyGamesData_; }
    // The cards in page order (the video card first).
    std::vector<const FreeCoinItem*> ListedCards() const;

    // The cached icon of a game: <data folder>/<fileName>.dat, or "" when the name is not a plain
    // file name (a path separator, ".", "..", a NUL, or too long) and so could reach outside the folder.
    static std::string IconPath(const std::string& dataFolder, const std::string& fileName);
    // The sprite of a cached icon file: its path when the file is a PNG that decodes, else "".
    static std::string LoadNewSprite(const std::string& path);
    // Whether a game's name is one of the game's own saved keys (or a catalogue name, or built
    // from one), which the game's "collected" mark must never overwrite.
    static bool IsGameKey(const std::string& name, const MenuUIManager& menu);

private:
    FreeCoinItem* NextCard(MenuUIManager& menu);
    void SetButtonsUsable(bool usable);

    Look look_;
    Settings settings_;
    Image* freeCoinPanel_ = nullptr;
    Widget* freeCoinPanelContent_ = nullptr;
    Button* previousArrow_ = nullptr;
    Button* nextArrow_ = nullptr;
    Text* pageText_ = nullptr;
    std::vector<Text*> panelTexts_;
    PhraseLabels phrases_;
    std::vector<Button*> freeCoinButtons_;

    GamesListDownload download_;
    std::vector<MyGamesData> spawnedMyGamesData_;
    std::vector<std::unique_ptr<FreeCoinItem>> cards_;  // the pool; the first `usedCards_` are in use
    size_t usedCards_ = 0;
    std::vector<std::vector<FreeCoinItem*>> spawnedFreeCoinItem_;  // pages
    FreeCoinItem* videoAdsFreeCoinItem_ = nullptr;
    int freeCoinPanelShowingCurrentIndex_ = 0;
    bool isFreeCoinPanelInit_ = false;
    bool building_ = false;
    SequenceHandle buildSequence_ = 0;
    // The icon download the building waits for.
    HttpClient::Ticket iconTicket_ = 0;
    bool iconArrived_ = false;
    HttpResponse icon_;
};
