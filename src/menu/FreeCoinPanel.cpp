/*
 * Shows a paged row of coin offers: the video-ad card first, then games from a downloaded list.
 * GetMyGamesJSON fetches the list, and InitFreeCoinPanel sorts and filters it, gives cards to
 * games whose icon is on disk and queues the other icons. PumpIcons downloads those a few at a
 * time, and each one that loads goes through AddGameCard, CutPages and CheckFreeCoinPanel to join
 * the row. Cards come from a pool that a new building reuses. Build has to run before the rest,
 * and both CancelBuild and a new building drop the icon transfers still open.
 */
#include "menu/FreeCoinPanel.h"
#include "match/GameManager.h"
#include "match/SavedKeys.h"
#include "menu/MenuUIManager.h"
#include "menu/MenuWidgets.h"
#include "menu/PanelSlide.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/PngImage.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include <algorithm>
#include <filesystem>

namespace {
// Distance between card centres. A card is 340 wide, so neighbours are 40 apart.
constexpr float kCardSpacing = 380.f;
// The longest file name most file systems take is 255 bytes, ".dat" included.
constexpr size_t kMaxFileNameBytes = 200;

}  // namespace

void FreeCoinPanel::Build(MenuUIManager& menu, Widget& parent, const Look& look, const Settings& settings) {
    look_ = look;
    settings_ = settings;
    // CutPages steps through the cards by this number, so a 0 would keep its loop from ending.
    settings_.itemCountOnView = std::max(1, settings_.itemCountOnView);
    download_.Seed(settings_.seed);
    // Three cards a page need 380 * 3 + 320 = 1460. One or two would come to 700 or 1080, so they
    // get the minimum of 1100.
    const float width = std::max(1100.f, kCardSpacing * static_cast<float>(settings_.itemCountOnView) + 320.f);
    freeCoinPanel_ = MenuWidgets::Picture(parent, "freeCoinPanel", "menu/panel.svg", {width, 820.f}, PanelSlide::kHidden);
    freeCoinPanel_->raycastTarget = true;
    Widget& p = *freeCoinPanel_;
    Text* title = MenuWidgets::Label(p, "title", {800.f, 100.f}, {0.f, 320.f}, 64, {});
    phrases_.Add(title, "FREE COINS");
    panelTexts_.push_back(title);
    MenuWidgets::CloseButton(p, look.closeButtonColor, {width / 2.f - 70.f, 330.f}, [&menu] {
        menu.ClickExitButton(static_cast<int>(MenuUIManager::ExitType::FreeCoinPanel));
    });

    freeCoinPanelContent_ = p.AddChild<Widget>("freeCoinPanelContent");
    MenuWidgets::Place(*freeCoinPanelContent_, {0.5f, 0.5f}, {width - 300.f, 480.f}, {0.f, -10.f});
    // The arrows follow the panel's width: at 1460 they sit at x = -635 and 635, outside the
    // content area, which is 1160 wide.
    const float arrowX = width / 2.f - 95.f;
    previousArrow_ = MenuWidgets::MakeButton(p, "FreeCoinPanelArrowButton/-1", "menu_round", look.arrowColor, {100.f, 100.f},
                                             {-arrowX, -10.f}, 0, {}, [&menu] { menu.ClickFreeCoinPanelArrow(-1); });
    MenuWidgets::Picture(*previousArrow_, "icon", "icon_arrow_left", {52.f, 52.f}, {-2.f, 3.f});
    nextArrow_ = MenuWidgets::MakeButton(p, "FreeCoinPanelArrowButton/1", "menu_round", look.arrowColor, {100.f, 100.f},
                                         {arrowX, -10.f}, 0, {}, [&menu] { menu.ClickFreeCoinPanelArrow(1); });
    MenuWidgets::Picture(*nextArrow_, "icon", "icon_arrow_right", {52.f, 52.f}, {2.f, 3.f});
    pageText_ = MenuWidgets::Label(p, "pageText", {300.f, 50.f}, {0.f, -330.f}, 34, {});
    panelTexts_.push_back(pageText_);
    freeCoinPanel_->SetActive(false);
}

Widget* FreeCoinPanel::panel() const { return freeCoinPanel_; }

bool FreeCoinPanel::shown() const { return freeCoinPanel_ && freeCoinPanel_->activeSelf(); }

bool FreeCoinPanel::Back(MenuUIManager& menu) {
    menu.ClickExitButton(static_cast<int>(MenuUIManager::ExitType::FreeCoinPanel));
    return true;
}

void FreeCoinPanel::SetColors(Color panel, Color text) {
    if (freeCoinPanel_) freeCoinPanel_->color = panel;
    for (Text* t : panelTexts_) t->color = text;
    // The cards stand out from the panel a little in either mode.
    const Color card{std::clamp(panel.r * 0.94f + 0.03f, 0.f, 1.f), std::clamp(panel.g * 0.94f + 0.03f, 0.f, 1.f),
                     std::clamp(panel.b * 0.94f + 0.05f, 0.f, 1.f), 1.f};
    // Stored as well as applied, so that cards NextCard makes later start in the same colours. A
    // white panel gives 0.97, 0.97, 0.99 and a black one 0.03, 0.03, 0.05.
    look_.card.cardColor = card;
    look_.card.textColor = text;
    for (auto& c : cards_) c->SetColors(card, text);
}

void FreeCoinPanel::SetButtonsUsable(bool usable) {
    for (Button* b : freeCoinButtons_) b->interactable = usable;
}

// ---------------------------------------------------------------- list and cards

void FreeCoinPanel::GetMyGamesJSON(MenuUIManager& menu) {
    // No list is set up: there is nothing to ask for, and nothing to wait on.
    if (settings_.gamesListBaseUrl.empty()) return;
    // Off while the list is on its way, so a second tap does not start another download. A failed
    // download turns the buttons on again below; after a good one, the end of InitFreeCoinPanel
    // does.
    SetButtonsUsable(false);
    // The callback holds this panel and the menu by address, so both must still exist when it
    // runs; CancelBuild cancels the download.
    download_.Start(settings_.gamesListBaseUrl,
                    [this, &menu](bool ok, std::vector<MyGamesData> games, const std::string&) {
                        if (!ok) {
                            // Nothing changes; the next tap tries again.
                            SetButtonsUsable(true);
                            return;
                        }
                        // The list has to be in place before the building starts, because
                        // InitFreeCoinPanel reads it from this member.
                        spawnedMyGamesData_ = std::move(games);
                        if (GameManager::instance) GameManager::instance->InitFreeCoinPanel();
                        else StartBuild(menu, menu);
                    });
}

// Starts a building in place of one that may still be running. The runner is the component the
// sequence is started on.
void FreeCoinPanel::StartBuild(MenuUIManager& menu, Component& runner) {
    if (buildSequence_) menu.StopCoroutine(buildSequence_);
    CancelIcons();
    buildSequence_ = 0;
    const SequenceHandle h = runner.StartCoroutine(InitFreeCoinPanel(menu));
    // InitFreeCoinPanel clears building_ and buildSequence_ at its end. If it has already finished
    // when StartCoroutine returns, keeping h would leave the handle of a sequence that is over.
    if (building_) buildSequence_ = h;
}

// Stops whichever stage is under way: the list download, the building or the icon transfers. The
// cards and pages made so far stay.
void FreeCoinPanel::CancelBuild(MenuUIManager& menu) {
    download_.Cancel();
    if (buildSequence_) menu.StopCoroutine(buildSequence_);
    buildSequence_ = 0;
    CancelIcons();
    building_ = false;
}

void FreeCoinPanel::CancelIcons() {
    for (HttpClient::Ticket t : iconTickets_) HttpClient::Shared().Cancel(t);
    iconTickets_.clear();
    // Emptied along with the tickets, so a later PumpIcons has nothing left over from the old list
    // to start.
    iconQueue_.clear();
}

// The first usedCards_ entries of the pool are in use, and a new card is built only when that is
// all of them. The pool holds the cards through unique_ptr, so the plain pointers kept in
// gameCards_ and the pages stay good when the vector grows.
FreeCoinItem* FreeCoinPanel::NextCard(MenuUIManager& menu) {
    if (usedCards_ == cards_.size()) {
        cards_.push_back(std::make_unique<FreeCoinItem>());
        FreeCoinItem::Look look = look_.card;
        cards_.back()->Build(menu, *freeCoinPanelContent_, look);
    }
    return cards_[usedCards_++].get();
}

Sequence FreeCoinPanel::InitFreeCoinPanel(MenuUIManager& menu) {
    building_ = true;
    CancelIcons();
    // The cards of an earlier building go back to the pool.
    for (auto& c : cards_) c->Show(false);
    // Counting from 0 hands out the old cards again. The lists below still point at those cards
    // with their earlier content, so they are emptied before the first one is reused.
    usedCards_ = 0;
    spawnedFreeCoinItem_.clear();
    gameCards_.clear();
    listedIcons_.clear();

    // Taken before any game, since CutPages puts this card at the head of the first page.
    videoAdsFreeCoinItem_ = NextCard(menu);
    videoAdsFreeCoinItem_->Set(FreeCoinItem::FreeCoinItemType::VideoAds, -1, "VideoAds", settings_.videoAdsSprite);

    // Sorted in place, so that a game's position i can serve as its list index for the rest of the
    // building and for icons that arrive later.
    std::stable_sort(spawnedMyGamesData_.begin(), spawnedMyGamesData_.end(),
                     [](const MyGamesData& a, const MyGamesData& b) { return a.IndexNo < b.IndexNo; });
    const std::string ownStore = GameManager::instance ? GameManager::instance->androidURL : std::string();
    const std::string folder = PlayerPrefs::DataFolder();
    size_t taken = 0;
    for (size_t i = 0; i < spawnedMyGamesData_.size(); ++i) {
        const MyGamesData& game = spawnedMyGamesData_[i];
        // The list may hold this game itself, and games not meant to be shown.
        if (game.Visible != 1 || game.AndroidMarketUrl == ownStore) continue;
        // The name is also the PlayerPrefs key under which FreeCoinItem marks the game's coins as
        // paid, so a name the game already saves under would overwrite that value.
        if (game.Price < 0 || IsGameKey(game.Name, menu)) {
            Log::Warning("games list: \"" + game.Name + "\" is left out (its name or price cannot be used)");
            continue;
        }
        // Without a data folder there is nowhere to keep an icon; the path is then empty and every
        // game is left out by the next test.
        const std::string path = folder.empty() ? std::string() : IconPath(folder, game.FileName);
        if (path.empty()) {
            Log::Warning("games list: \"" + game.Name + "\" is left out (its file name is not a plain name)");
            continue;
        }
        // Games dropped above do not count towards the limit, but one that got this far does, even
        // if its icon later fails to load.
        if (taken == kMaxListedGames) {
            Log::Warning("games list: only the first " + std::to_string(kMaxListedGames) + " games are shown");
            break;
        }
        ++taken;
        // Listed before it is known whether the file exists: TrimIconCache deletes the icons
        // missing from this list, including ones downloaded later.
        listedIcons_.push_back(path);
        std::error_code ec;
        // An icon already in place is loaded now and not queued. symlink_status looks at the entry
        // itself, so a link counts as present even if its target is gone.
        if (std::filesystem::exists(std::filesystem::symlink_status(path, ec))) {
            if (const std::string sprite = LoadNewSprite(path); !sprite.empty()) AddGameCard(menu, i, game, sprite);
            continue;
        }
        // The game is copied into the queue with its index, so the entry does not depend on the
        // list staying unchanged.
        iconQueue_.push_back({i, game, path});
    }
    TrimIconCache(folder, listedIcons_);

    freeCoinPanelShowingCurrentIndex_ = 0;
    // The panel becomes usable with the cards at hand, without waiting for the queued icons.
    CutPages();
    isFreeCoinPanelInit_ = true;
    building_ = false;
    buildSequence_ = 0;
    CheckFreeCoinPanel();
    SetButtonsUsable(true);
    // Each missing icon once per install, in list order; their cards join as they arrive.
    PngImage::Prepare();
    PumpIcons(menu);
    co_return;
}

// Fills the free transfer places from the front of the queue. Each finished transfer calls it
// again, so with a limit of 2 and five icons queued, two start at once and the others follow one
// by one.
void FreeCoinPanel::PumpIcons(MenuUIManager& menu) {
    while (iconTickets_.size() < kIconsAtOnce && !iconQueue_.empty()) {
        PendingIcon pending = std::move(iconQueue_.front());
        iconQueue_.pop_front();
        // Something else than a file in the icon's place is moved aside here, where the log is.
        Files::MoveAsideIfSpecial(pending.path);
        HttpRequest request;
        request.url = pending.game.IconUrl;
        request.maxBytes = kIconMaxBytes;
        request.timeoutMs = kIconTimeoutMs;
        // Decoded, made small, encoded again and written on the worker: the frame only loads the
        // small file that results.
        request.onWorker = [path = pending.path](HttpResponse& r) {
            // A failed transfer already carries its own error, which is left as it is.
            if (!r.transportOk) return;
            std::string png, problem;
            if (r.status != 200) {
                problem = "the host answered " + std::to_string(r.status);
            } else if (PngImage::Reencode(r.body, png, problem, kIconSide)) {
                if (!Files::WriteOwn(path, png, problem)) problem = path + " " + problem;
            }
            // The picture is on disk by now or of no use, so the downloaded bytes are not carried
            // back.
            r.body.clear();
            if (!problem.empty()) {
                // Anything that went wrong after the transfer is reported as a failed one, so
                // IconArrived has a single flag to test. A 404 arrives there as "the host answered
                // 404".
                r.transportOk = false;
                r.error = problem;
            }
        };
        // The ticket's number is known only when Get returns, yet the callback must be able to
        // name it, so the two share it through a pointer. This counts on the callback running
        // after the push_back below.
        auto ticket = std::make_shared<HttpClient::Ticket>(0);
        *ticket = HttpClient::Shared().Get(std::move(request), [this, &menu, pending, ticket](const HttpResponse& r) {
            // The ticket goes first: PumpIcons counts the entries here and would otherwise see
            // this place as still taken.
            iconTickets_.erase(std::remove(iconTickets_.begin(), iconTickets_.end(), *ticket), iconTickets_.end());
            IconArrived(menu, pending, r);
            PumpIcons(menu);
            // The cache is trimmed once the last icon of the list is in, not at every arrival.
            if (iconTickets_.empty() && iconQueue_.empty()) TrimIconCache(PlayerPrefs::DataFolder(), listedIcons_);
        });
        iconTickets_.push_back(*ticket);
    }
}

void FreeCoinPanel::IconArrived(MenuUIManager& menu, const PendingIcon& pending, const HttpResponse& r) {
    if (!r.transportOk) {
        // No picture, no card; the next building asks again. (The client logged the transfer's
        // own failures; a picture that would not do is said here.)
        Log::Warning("games list: the icon of \"" + pending.game.Name + "\": " + r.error);
        return;
    }
    const std::string sprite = LoadNewSprite(pending.path);
    if (sprite.empty()) return;
    AddGameCard(menu, pending.listIndex, pending.game, sprite);
    // Pages are cut again at each arrival, because a new card can land in the middle and push
    // later ones to the next page. The page number is kept, so the player is not sent back to the
    // first page.
    CutPages();
    CheckFreeCoinPanel();
}

// Icons arrive in no fixed order, so the card is inserted by its list index: with 0 and 3 present,
// index 2 goes between them. The caller cuts the pages afterwards.
void FreeCoinPanel::AddGameCard(MenuUIManager& menu, size_t listIndex, const MyGamesData& game, const std::string& sprite) {
    FreeCoinItem* card = NextCard(menu);
    card->Set(FreeCoinItem::FreeCoinItemType::MyGame, static_cast<int32_t>(listIndex), game.Name, sprite, game);
    const auto at = std::upper_bound(gameCards_.begin(), gameCards_.end(), listIndex,
                                     [](size_t i, const auto& c) { return i < c.first; });
    gameCards_.insert(at, {listIndex, card});
}

// Rebuilds the pages from the video-ad card and gameCards_. Seven games make eight cards, which at
// three a page fall into 3, 3 and 2.
void FreeCoinPanel::CutPages() {
    std::vector<FreeCoinItem*> listed{videoAdsFreeCoinItem_};
    for (const auto& c : gameCards_) listed.push_back(c.second);
    spawnedFreeCoinItem_.clear();
    const size_t perPage = static_cast<size_t>(settings_.itemCountOnView);
    for (size_t at = 0; at < listed.size(); at += perPage)
        spawnedFreeCoinItem_.emplace_back(listed.begin() + static_cast<std::ptrdiff_t>(at),
                                          listed.begin() + static_cast<std::ptrdiff_t>(std::min(listed.size(), at + perPage)));
}

// Deletes icons whose path is not in keep, then the oldest of the others until the total fits
// capBytes. File errors are passed over, since a leftover icon only takes up room.
void FreeCoinPanel::TrimIconCache(const std::string& folder, const std::vector<std::string>& keep, uintmax_t capBytes) {
    if (folder.empty()) return;
    namespace fs = std::filesystem;
    struct Icon {
        fs::path path;
        fs::file_time_type written;
        uintmax_t bytes;
    };
    std::vector<Icon> icons;
    uintmax_t total = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        // Separate from ec, which ends the loop: trouble with one file must not stop the walk
        // through the folder.
        std::error_code fec;
        // Only the cache's own files: plain files named *.dat (the icons are the only ones).
        if (p.extension() != ".dat" || !fs::is_regular_file(fs::symlink_status(p, fec))) continue;
        if (std::find(keep.begin(), keep.end(), p.string()) == keep.end()) {
            fs::remove(p, fec);  // a game no longer listed
            continue;
        }
        const uintmax_t bytes = fs::file_size(p, fec);
        const fs::file_time_type written = fs::last_write_time(p, fec);
        if (fec) continue;
        icons.push_back({p, written, bytes});
        total += bytes;
    }
    // Oldest first. With a cap of 100 and sizes 50, 40 and 30 in that order, the 50 goes, 70
    // remain and the loop stops.
    std::sort(icons.begin(), icons.end(), [](const Icon& a, const Icon& b) { return a.written < b.written; });
    for (const Icon& i : icons) {
        if (total <= capBytes) break;
        std::error_code rec;
        if (fs::remove(i.path, rec)) total -= i.bytes;
    }
}

void FreeCoinPanel::CheckFreeCoinPanel() {
    const int pages = pageCount();
    // Before the first building there are no pages, and the inner max keeps the upper bound at 0
    // where it would be -1, below the lower one.
    freeCoinPanelShowingCurrentIndex_ = std::clamp(freeCoinPanelShowingCurrentIndex_, 0, std::max(0, pages - 1));
    for (int i = 0; i < pages; ++i) {
        const auto& cards = spawnedFreeCoinItem_[static_cast<size_t>(i)];
        const bool current = i == freeCoinPanelShowingCurrentIndex_;
        for (size_t j = 0; j < cards.size(); ++j) {
            FreeCoinItem* card = cards[j];
            // Centres the row on however many cards the page has: three sit at -380, 0 and 380,
            // two at -190 and 190.
            card->card()->anchoredPosition = {(static_cast<float>(j) - static_cast<float>(cards.size() - 1) / 2.f) * kCardSpacing, 0.f};
            card->Show(current);
            // Hidden cards are redrawn too, so they are up to date when their page is turned to.
            card->Initialize();
        }
    }
    if (previousArrow_) {
        previousArrow_->interactable = freeCoinPanelShowingCurrentIndex_ > 0;
        nextArrow_->interactable = freeCoinPanelShowingCurrentIndex_ < pages - 1;
        pageText_->text = pages > 1 ? std::to_string(freeCoinPanelShowingCurrentIndex_ + 1) + " / " + std::to_string(pages) : "";
    }
}

// The limits are tested here as well as through the arrows' interactable flag, so a call from
// elsewhere cannot leave the range. Any other direction only redraws.
void FreeCoinPanel::ClickFreeCoinPanelArrow(int direction) {
    if (direction == 1 && freeCoinPanelShowingCurrentIndex_ < pageCount() - 1) ++freeCoinPanelShowingCurrentIndex_;
    if (direction == -1 && freeCoinPanelShowingCurrentIndex_ > 0) --freeCoinPanelShowingCurrentIndex_;
    CheckFreeCoinPanel();
}

void FreeCoinPanel::RedrawVideoAdsCard() {
    if (videoAdsFreeCoinItem_) videoAdsFreeCoinItem_->Initialize();
}

void FreeCoinPanel::CheckVideoAds() {
    if (videoAdsFreeCoinItem_) videoAdsFreeCoinItem_->CheckVideoAds();
}

// Follows page order, so the video-ad card comes first; pooled cards not in use are left out.
std::vector<const FreeCoinItem*> FreeCoinPanel::ListedCards() const {
    std::vector<const FreeCoinItem*> out;
    for (const auto& page : spawnedFreeCoinItem_) out.insert(out.end(), page.begin(), page.end());
    return out;
}

// ---------------------------------------------------------------- rules

std::string FreeCoinPanel::IconPath(const std::string& dataFolder, const std::string& fileName) {
    if (fileName == "." || fileName == ".." || fileName.size() > kMaxFileNameBytes) return "";
    // The length 3 is needed for the zero byte to be searched for too; without it the set would
    // end after the backslash. Refusing both slashes keeps the file directly inside the data
    // folder.
    if (fileName.find_first_of(std::string("/\\\0", 3)) != std::string::npos) return "";
    return dataFolder + "/" + fileName + ".dat";
}

std::string FreeCoinPanel::LoadNewSprite(const std::string& path) {
    std::string bytes, problem;
    int w = 0, h = 0;
    // Decoding here is only a test that the picture can be read; its size is not used.
    if (!Files::ReadOwn(path, kIconMaxBytes * 4, bytes, problem) || !PngImage::Decode(bytes, w, h, problem)) {
        Log::Warning("games list: the icon " + path + " " + problem);
        return "";
    }
    // The sprite is the file itself: the sprite loader reads it as PNG, over the whole picture.
    return path;
}

// True when a listed game may not use this name as its saved key. An empty name counts as taken.
bool FreeCoinPanel::IsGameKey(const std::string& name, const MenuUIManager& menu) {
    if (name.empty() || SavedKeys::IsOwn(name)) return true;
    // For a record called "Red" this refuses "Red", "RedColor" and "RedVideoAdsCount".
    auto builtFrom = [&name](const std::string& record) {
        return name == record || name == record + "Color" || name == record + "VideoAdsCount";
    };
    for (const auto* list : {&menu.classicSkinItemDatas, &menu.movingSkinItemDatas, &menu.premiumSkinItemDatas,
                             &menu.glassesSkinItemDatas, &menu.specialSkinItemDatas})
        for (const SkinItemData& s : *list)
            if (builtFrom(s.skinName)) return true;
    for (const FontItemData& f : menu.fontItemDatas)
        if (builtFrom(f.fontName)) return true;
    return false;
}
