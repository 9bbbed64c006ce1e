#pragma once
#include "menu/MenuPanel.h"
#include "menu/PhraseLabels.h"
#include "platform/Color.h"
#include <cstdint>
#include <string>
#include <vector>

class GameServices;
class Image;
class MenuUIManager;
class Text;
class Widget;

// The leaderboard page of the game services: the best FFA and Teams scores side by side, each
// row a place, a profile and a score, the signed-in player's own rows picked out.
class LeaderboardPanel : public MenuPanel {
public:
    struct Look {
        Color closeButtonColor{0.93f, 0.3f, 0.33f, 1.f};
        Color rowColor{0.5f, 0.55f, 0.7f, 0.16f};
        Color ownRowColor{1.f, 0.78f, 0.16f, 0.45f};
        Color accentColor{0.25f, 0.5f, 0.95f, 1.f};
    };
    static constexpr int kRows = 5;

    void Build(MenuUIManager& menu, Widget& parent, const Look& look);
    // Fills both boards from the platform's scores and slides the page in.
    void Show(MenuUIManager& menu, const GameServices& services, const std::string& ffaBoard,
              const std::string& teamsBoard);
    Widget* panel() const override;
    bool shown() const override;
    void SetColors(Color panel, Color text) override;
    void RefreshTexts(const MenuUIManager& menu) override;
    bool Back(MenuUIManager& menu) override;

private:
    struct Row {
        Image* back = nullptr;
        Text *place = nullptr, *name = nullptr, *score = nullptr;
    };
    struct Board {
        std::vector<Row> rows;
        Text* empty = nullptr;
    };
    void Fill(Board& board, const GameServices& services, const std::string& id);
    Image* leaderBoardPanel_ = nullptr;
    Board boards_[2];
    std::vector<Text*> texts_;
    std::vector<Text*> accentTexts_;  // the boards' headers, in the accent colour
    Look look_;
    PhraseLabels phrases_;
};
