#pragma once
#include "menu/MenuPanel.h"
#include "menu/FreeCoinItem.h"
#include "services/MyGamesData.h"
#include "menu/PhraseLabels.h"
#include "platform/Color.h"
#include "platform/HttpClient.h"
#include "platform/Sequence.h"
#include "services/GamesListDownload.h"
#include <cstdint>
#include <deque>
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
// each icon once per install (cached as PNG beside the saved preferences). The panel can open as
// soon as the list is read: the cards whose icons are cached are there at once, and the others
// join in list order as their icons arrive, a few downloads at a time, each with its own time
// limit; an icon is made small and written on the download's worker, so no frame waits for it.
class FreeCoinPanel : public MenuPanel {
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
    // Icon downloads under way at once.
    static constexpr size_t kIconsAtOnce = 3;
    // Games a list may show (ten pages of three): the rest of a longer list is left out, so one
    // list cannot fill the disk with icons nor the panel with pages.
    static constexpr size_t kMaxListedGames = 30;
    // A cached icon is made no larger than this a side: sharp on a 4K screen.
    static constexpr int kIconSide = 384;
    // The icon cache on disk: the oldest icons go first past this (the listed games' icons fit).
    static constexpr uintmax_t kIconCacheBytes = 24u << 20;

    void Build(MenuUIManager& menu, Widget& parent, const Look& look, const Settings& settings);
    Widget* panel() const override;
    bool shown() const override;
    void SetColors(Color panel, Color text) override;
    void RefreshTexts(const MenuUIManager&) override { phrases_.Refresh(); }
    bool Back(MenuUIManager& menu) override;
    // The buttons that open the panel: unusable while the list downloads and the cards are built.
    void SetFreeCoinButtons(std::vector<Button*> buttons) { freeCoinButtons_ = std::move(buttons); }

    // Downloads the list and, when it arrives whole, has the match controller build the cards.
    void GetMyGamesJSON(MenuUIManager& menu);
    // Starts the card building as a sequence of `runner`, dropping one still under way.
    void StartBuild(MenuUIManager& menu, Component& runner);
    // The card building: the cards of cached icons at once, the others as their icons arrive.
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
    bool busy() const { return download_.busy() || building_ || !iconTickets_.empty() || !iconQueue_.empty(); }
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
    // Deletes the cached icons (<folder>/*.dat) that are not in `keep` (games the list no longer
    // holds), then the oldest while the rest pass `capBytes`.
    static void TrimIconCache(const std::string& folder, const std::vector<std::string>& keep,
                              uintmax_t capBytes = kIconCacheBytes);

private:
    struct PendingIcon {
        size_t listIndex;
        MyGamesData game;
        std::string path;
    };
    FreeCoinItem* NextCard(MenuUIManager& menu);
    void SetButtonsUsable(bool usable);
    // Starts icon downloads from the queue while fewer than kIconsAtOnce are under way.
    void PumpIcons(MenuUIManager& menu);
    void IconArrived(MenuUIManager& menu, const PendingIcon& pending, const HttpResponse& r);
    // Adds a game's card in list order and cuts the pages again, staying on the page shown.
    void AddGameCard(MenuUIManager& menu, size_t listIndex, const MyGamesData& game, const std::string& sprite);
    void CutPages();
    void CancelIcons();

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
    // The game cards in list order, each with its index in the sorted list.
    std::vector<std::pair<size_t, FreeCoinItem*>> gameCards_;
    std::vector<std::string> listedIcons_;  // the icon files of the listed games
    std::deque<PendingIcon> iconQueue_;
    std::vector<HttpClient::Ticket> iconTickets_;
};
