/*
 * Builds a hidden page with two score columns once, then refills its fixed rows from the game
 * services each time the page is shown. Build has to come first, since Show fills the rows it
 * made, then activates the panel and hands it to the menu to slide in. The close button and the
 * back key both leave through the menu's SlideOut. The label lists gathered while building are
 * what SetColors later recolours.
 */
#include "menu/LeaderboardPanel.h"
#include "menu/MenuUIManager.h"
#include "menu/MenuWidgets.h"
#include "menu/PanelSlide.h"
#include "platform/GameServices.h"
#include "platform/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

void LeaderboardPanel::Build(MenuUIManager& menu, Widget& parent, const Look& look) {
    look_ = look;
    leaderBoardPanel_ = MenuWidgets::Picture(parent, "leaderBoardPanel", "menu/panel.svg", {1400.f, 820.f}, PanelSlide::kHidden);
    leaderBoardPanel_->raycastTarget = true;
    Widget& p = *leaderBoardPanel_;
    Text* title = MenuWidgets::Label(p, "title", {900.f, 100.f}, {0.f, 330.f}, 62, {});
    phrases_.Add(title, "LEADERBOARD");
    texts_.push_back(title);
    // The handler keeps this panel and the menu by reference, so both must outlive the button.
    MenuWidgets::CloseButton(p, look.closeButtonColor, {630.f, 340.f}, [this, &menu] { menu.SlideOut(leaderBoardPanel_); });

    const char* headers[2] = {"FFA", "TEAMS"};
    const char* names[2] = {"FFABoard", "TeamsBoard"};
    for (int b = 0; b < 2; ++b) {
        const float x = b == 0 ? -330.f : 330.f;
        Widget* column = MenuWidgets::Picture(p, names[b], "menu/card.svg", {620.f, 600.f}, {x, -50.f}, look.rowColor);
        Text* head = MenuWidgets::Label(*column, "header", {560.f, 80.f}, {0.f, 245.f}, 48, look.accentColor);
        phrases_.Add(head, headers[b]);
        accentTexts_.push_back(head);
        Board& board = boards_[b];
        for (int r = 0; r < kRows; ++r) {
            Row row;
            // Row centres step down by 92 and the pills are 80 high, which leaves a gap of 12: the
            // five rows sit at 150, 58, -34, -126 and -218.
            const float y = 150.f - static_cast<float>(r) * 92.f;
            row.back = MenuWidgets::Picture(*column, "row/" + std::to_string(r), "menu/pill.svg", {580.f, 80.f}, {0.f, y},
                                            look.rowColor);
            row.place = MenuWidgets::Label(*row.back, "place", {70.f, 60.f}, {-240.f, 0.f}, 38, {});
            row.name = MenuWidgets::Label(*row.back, "name", {300.f, 60.f}, {-45.f, 0.f}, 36, {});
            row.name->alignment = Text::Align::Left;
            row.score = MenuWidgets::Label(*row.back, "score", {170.f, 60.f}, {190.f, 0.f}, 38, {});
            row.score->alignment = Text::Align::Right;
            texts_.insert(texts_.end(), {row.place, row.name, row.score});
            // Rows start hidden; Fill turns on just those that have a score.
            row.back->SetActive(false);
            board.rows.push_back(row);
        }
        board.empty = MenuWidgets::Label(*column, "empty", {540.f, 70.f}, {0.f, 40.f}, 38, {});
        phrases_.Add(board.empty, "No scores yet");
        texts_.push_back(board.empty);
    }
    leaderBoardPanel_->SetActive(false);
}

void LeaderboardPanel::Fill(Board& board, const GameServices& services, const std::string& id) {
    const auto scores = services.TopScores(id, kRows);
    // The player's own rows carry the nickname the player chose, not the account's login name.
    const std::string nickname = PlayerPrefs::GetString("PlayerNickname");
    for (int r = 0; r < kRows; ++r) {
        Row& row = board.rows[static_cast<size_t>(r)];
        const bool used = r < static_cast<int>(scores.size());
        row.back->SetActive(used);
        // An unused row keeps its old texts, which is harmless because they are rewritten before
        // it is shown again.
        if (!used) continue;
        const GameServices::Score& s = scores[static_cast<size_t>(r)];
        row.place->text = std::to_string(r + 1);
        // Ownership is decided by the account name, before the nickname replaces it on screen:
        // with account "ann7" and nickname "Annie", the row of "ann7" reads "Annie". With no
        // nickname stored the account name stays.
        const bool own = s.profile == services.profileName();
        row.name->text = own && !nickname.empty() ? nickname : s.profile;
        row.score->text = std::to_string(s.score);
        // Both cases set the colour because rows are reused: one that was the player's own last
        // time must lose its highlight.
        row.back->color = own ? look_.ownRowColor : look_.rowColor;
    }
    board.empty->SetActive(scores.empty());
}

void LeaderboardPanel::Show(MenuUIManager& menu, const GameServices& services, const std::string& ffaBoard,
                            const std::string& teamsBoard) {
    // Before Build the boards have no rows for Fill to index.
    if (!leaderBoardPanel_) return;
    Fill(boards_[0], services, ffaBoard);
    Fill(boards_[1], services, teamsBoard);
    leaderBoardPanel_->SetActive(true);
    menu.SlideIn(leaderBoardPanel_);
}

Widget* LeaderboardPanel::panel() const { return leaderBoardPanel_; }

bool LeaderboardPanel::shown() const { return leaderBoardPanel_ && leaderBoardPanel_->activeSelf(); }

// The back key closes the page as its close button does.
bool LeaderboardPanel::Back(MenuUIManager& menu) {
    menu.SlideOut(leaderBoardPanel_);
    return true;
}

void LeaderboardPanel::SetColors(Color panel, Color text) {
    if (leaderBoardPanel_) leaderBoardPanel_->color = panel;
    for (Text* t : texts_) t->color = text;
    // The blend starts from the look's accent colour, not from the label's present one, so
    // repeated calls don't drift.
    for (Text* t : accentTexts_) t->color = MenuWidgets::TowardText(look_.accentColor, text);
}

void LeaderboardPanel::RefreshTexts(const MenuUIManager&) { phrases_.Refresh(); }
