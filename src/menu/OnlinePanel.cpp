/*
 * Shows the rooms a search has found and starts a join to one of them or to a typed address. Build
 * makes the widgets hidden and must come first; Open slides the panel in and starts a search. Step
 * then drives both the finder and the join, and rows are redrawn from the finder's list. A join
 * hides the panel, and its outcome comes back through the subscription made in Build, which shows
 * the panel again with a message. Button presses carry no time, so they use the one kept by the
 * last Step.
 */
#include "menu/OnlinePanel.h"
#include "match/GameManager.h"
#include "menu/MenuUIManager.h"
#include "menu/MenuWidgets.h"
#include "menu/PanelSlide.h"
#include "platform/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

namespace {
// Indexed by a room's mode number, so the order must follow the modes. More phrases than
// kModeCount fail to compile, while fewer would leave null entries.
constexpr const char* kModePhrases[kModeCount] = {"FFA", "TEAMS", "TAG", "BATTLE ROYALE"};
// The rows stand under the title, the address line and the message under the rows.
constexpr float kFirstRowY = 215.f, kRowStep = 98.f;
constexpr float kAddressY = -215.f, kMessageY = -330.f;
}  // namespace

void OnlinePanel::Build(MenuUIManager& menu, Widget& parent, const Look& look, const Settings& settings) {
    look_ = look;
    settings_ = settings;
    onlinePanel_ = MenuWidgets::Picture(parent, "onlinePanel", "menu/panel.svg", {1400.f, 860.f}, PanelSlide::kHidden);
    // Picture turns this off; the panel takes presses itself, so they don't fall through to what
    // lies behind it.
    onlinePanel_->raycastTarget = true;
    Widget& p = *onlinePanel_;
    // The empty colour only holds the place: widgets listed in texts_ get theirs from SetColors.
    Text* title = MenuWidgets::Label(p, "title", {900.f, 100.f}, {0.f, 340.f}, 62, {});
    phrases_.Add(title, "ONLINE");
    texts_.push_back(title);
    // The button callbacks keep this panel and the menu by reference, so both must outlive the
    // widgets.
    MenuWidgets::CloseButton(p, look.closeButtonColor, {630.f, 350.f}, [this, &menu] { menu.SlideOut(onlinePanel_); });

    for (int r = 0; r < kRows; ++r) {
        Row row;
        // The four rows stand at 215, 117, 19 and -79, clear of the address line at -215.
        const float y = kFirstRowY - static_cast<float>(r) * kRowStep;
        // The strip spans x from -630 to 410 and the join button from 435 to 645. The button is a
        // child of the panel and not of the strip, so the two are switched on and off separately.
        row.back = MenuWidgets::Picture(p, "onlineRooms/" + std::to_string(r), "menu/pill.svg", {1040.f, 84.f}, {-110.f, y},
                                        look.rowColor);
        row.mode = MenuWidgets::Label(*row.back, "mode", {340.f, 60.f}, {-320.f, 0.f}, 38, {});
        row.mode->alignment = Text::Align::Left;
        row.counts = MenuWidgets::Label(*row.back, "counts", {640.f, 60.f}, {170.f, 0.f}, 34, {});
        row.counts->alignment = Text::Align::Right;
        texts_.insert(texts_.end(), {row.mode, row.counts});
        // The callback keeps the row's index, not a room: the room is looked up when the button is
        // pressed.
        row.join = MenuWidgets::MakeButton(p, "JoinRoomButton/" + std::to_string(r), "menu/button.svg", look.joinButtonColor,
                                           {210.f, 84.f}, {540.f, y}, 34, look.buttonTextColor,
                                           [this, &menu, r] { JoinRoom(menu, r); });
        phrases_.Add(MenuWidgets::LabelOf(*row.join), "JOIN");
        row.back->SetActive(false);
        row.join->SetActive(false);
        rows_.push_back(row);
    }
    // Takes the second row's place, which is free because this line shows only while no room is
    // listed.
    status_ = MenuWidgets::Label(p, "onlineStatusText", {1000.f, 70.f}, {0.f, kFirstRowY - kRowStep}, 40, {});
    texts_.push_back(status_);

    // Room for a host name's 253 characters, a colon and a port.
    address_ = MenuWidgets::Field(p, "serverAddressInput", {640.f, 92.f}, {-250.f, kAddressY}, 38, 260, look.fieldColor,
                                  look.fieldTextColor);
    phrases_.Add(address_->placeholder(), "Server address (host:port)");
    Button* joinAddress = MenuWidgets::MakeButton(p, "JoinAddressButton", "menu/button.svg", look.joinButtonColor,
                                                  {230.f, 92.f}, {210.f, kAddressY}, 34, look.buttonTextColor,
                                                  [this, &menu] { JoinAddress(menu); });
    phrases_.Add(MenuWidgets::LabelOf(*joinAddress), "JOIN");
    Button* refresh = MenuWidgets::MakeButton(p, "RefreshRoomsButton", "menu/button.svg", look.buttonColor, {300.f, 92.f},
                                              {500.f, kAddressY}, 30, look.buttonTextColor, [this, &menu] { Refresh(menu); });
    phrases_.Add(MenuWidgets::LabelOf(*refresh), "REFRESH");
    // Left out of texts_ because its colour is a blend that SetColors works out separately.
    message_ = MenuWidgets::Label(p, "onlineMessageText", {1240.f, 80.f}, {0.f, kMessageY}, 38, look.messageColor);
    message_->SetActive(false);
    onlinePanel_->SetActive(false);
    // One subscription for the life of this object, so an outcome isn't handled twice if Build
    // runs again.
    if (!wired_) {
        wired_ = true;
        join_.Subscribe([this, &menu](const OnlineJoin::Outcome& o) { OnOutcome(menu, o); });
    }
}

void OnlinePanel::Open(MenuUIManager& menu) {
    // A panel that is still active is left alone, so a repeated call neither restarts the slide
    // nor sends another search.
    if (!onlinePanel_ || shown()) return;
    onlinePanel_->SetActive(true);
    menu.SlideIn(onlinePanel_);
    Refresh(menu);
}

void OnlinePanel::Refresh(MenuUIManager&) {
    // While a join runs, no new search replaces the room list and the message stays as it is.
    if (join_.busy()) return;
    ShowMessage("");
    finder_.Search(settings_.targets, now_, settings_.searchSeconds);
    // Drawn at once, so the rows and the status line match the new search before the first answer
    // arrives.
    ShowRows();
}

void OnlinePanel::Step(MenuUIManager&, double now) {
    now_ = now;
    const auto wait = std::chrono::milliseconds(settings_.pollWaitMs);
    if (finder_.searching()) {
        const size_t before = finder_.rooms().size();
        finder_.Poll(now, wait);
        // Redraws when the number of rooms changes or when this poll ended the search; the second
        // case turns "Looking for rooms..." into "No rooms found" though no room came.
        if (finder_.rooms().size() != before || !finder_.searching()) ShowRows();
    }
    // Polled whether or not the panel is shown, since the panel is hidden for as long as a join
    // runs.
    join_.Poll(now, wait);
}

void OnlinePanel::ShowRows() {
    const auto& rooms = finder_.rooms();
    // With two rooms, rows 0 and 1 are filled and the rest hidden; with six, only the first four
    // appear.
    for (int r = 0; r < kRows; ++r) {
        Row& row = rows_[static_cast<size_t>(r)];
        const bool used = r < static_cast<int>(rooms.size());
        row.back->SetActive(used);
        row.join->SetActive(used);
        if (!used) continue;
        const RoomFinder::Room& room = rooms[static_cast<size_t>(r)];
        // The remainder keeps the index inside the table: a mode equal to kModeCount shows as the
        // first phrase.
        row.mode->text = Localization::Get(kModePhrases[room.info.mode % kModeCount]);
        // 3 of 8 people, 2 bots and a ping of 15 fill the phrase as "3/8 people · 2 bots · 15 ms".
        // The whole phrase is translated, so a language can reorder its parts.
        row.counts->text = Localization::Format(Localization::Get("{0} people · {1} bots · {2} ms"),
                                                {std::to_string(room.info.people) + "/" + std::to_string(room.info.mostPeople),
                                                 std::to_string(room.info.bots), std::to_string(room.pingMs)});
    }
    status_->SetActive(rooms.empty());
    status_->text = Localization::Get(finder_.searching() ? "Looking for rooms..." : "No rooms found");
}

void OnlinePanel::ShowMessage(const std::string& phrase) {
    // Keeps the untranslated phrase, so RefreshTexts can translate it again after a change of
    // language. An empty phrase hides the line.
    messagePhrase_ = phrase;
    message_->SetActive(!phrase.empty());
    message_->text = phrase.empty() ? std::string() : Localization::Get(phrase);
}

void OnlinePanel::JoinRoom(MenuUIManager& menu, int row) {
    const auto& rooms = finder_.rooms();
    // Checked against the current list, which can be shorter than the rows: with two rooms, row 2
    // is ignored.
    if (row < 0 || row >= static_cast<int>(rooms.size())) return;
    // A room's row asks for that room's mode.
    Join(menu, rooms[static_cast<size_t>(row)].server, rooms[static_cast<size_t>(row)].info.mode);
}

void OnlinePanel::JoinAddress(MenuUIManager& menu) {
    const auto address = ServerAddress::Parse(address_->text());
    // An address that doesn't parse stops here: nothing is sent, and the panel stays open with the
    // message.
    if (!address) {
        ShowMessage(OnlineJoin::Phrase({OnlineJoin::Outcome::Kind::BadAddress}));
        return;
    }
    // A typed address asks for a room of the mode chosen on the menu.
    const GameManager* gm = GameManager::instance;
    // Without a game manager the mode falls back to FFA.
    Join(menu, *address, static_cast<uint8_t>(gm ? gm->newGameModeMenu : GameMode::FFA));
}

void OnlinePanel::Join(MenuUIManager& menu, const ServerAddress& address, uint8_t mode) {
    // One join at a time: a further request is dropped, not queued.
    if (join_.busy()) return;
    ShowMessage("");
    // The menu's connecting screen stands while the handshake runs.
    menu.HideAtOnce(onlinePanel_);
    menu.ShowConnecting(true);
    // Started last, so an outcome reported from within Start would find the connecting screen
    // already up and could take it down.
    join_.Start(address, OnlineJoin::SavedHello(menu, mode), now_, settings_.joinTimeoutSeconds);
}

void OnlinePanel::OnOutcome(MenuUIManager& menu, const OnlineJoin::Outcome& outcome) {
    menu.ShowConnecting(false);
    // Until rooms can be played here, a welcome is shown and the seat handed back at once.
    if (outcome.kind == OnlineJoin::Outcome::Kind::Joined) join_.Cancel();
    onlinePanel_->SetActive(true);
    // No slide runs here, so the panel is set straight at its shown place.
    onlinePanel_->anchoredPosition = {0.f, 0.f};
    ShowMessage(OnlineJoin::Phrase(outcome));
    ShowRows();
}

Widget* OnlinePanel::panel() const { return onlinePanel_; }

bool OnlinePanel::shown() const { return onlinePanel_ && onlinePanel_->activeSelf(); }

bool OnlinePanel::Back(MenuUIManager& menu) {
    menu.SlideOut(onlinePanel_);
    return true;
}

// Can be called before Build, when texts_ is empty and the pointers are null. The message colour
// is blended from the look's original each time, so repeated changes don't drift.
void OnlinePanel::SetColors(Color panel, Color text) {
    if (onlinePanel_) onlinePanel_->color = panel;
    for (Text* t : texts_) t->color = text;
    if (message_) message_->color = MenuWidgets::TowardText(look_.messageColor, text);
}

void OnlinePanel::RefreshTexts(const MenuUIManager&) {
    phrases_.Refresh();
    // Row texts hold numbers and aren't in phrases_, so they are rebuilt from the room list.
    // Before Build there are no rows to fill.
    if (!rows_.empty()) ShowRows();
    if (message_ && !messagePhrase_.empty()) message_->text = Localization::Get(messagePhrase_);
}
