#pragma once
#include "menu/MenuPanel.h"
#include "menu/PhraseLabels.h"
#include "platform/Color.h"
#include "services/OnlineJoin.h"
#include "services/RoomFinder.h"
#include <string>
#include <vector>

class Button;
class Image;
class InputField;
class MenuUIManager;
class Text;
class Widget;

// The way into online rooms: the rooms found on the local network, at the list address and at
// any server named on the command line, each row with its mode, people, bots and ping and a join
// button; and a field for a typed address. A search is sent only when the player opens the panel
// or asks for a refresh. A join hides the panel behind the menu's connecting screen; its refusal
// comes back as a message on the panel, in the player's language.
class OnlinePanel : public MenuPanel {
public:
    struct Look {
        Color closeButtonColor{0.93f, 0.3f, 0.33f, 1.f};
        Color rowColor{0.5f, 0.55f, 0.7f, 0.16f};
        Color buttonColor{0.25f, 0.5f, 0.95f, 1.f};
        Color joinButtonColor{0.2f, 0.8f, 0.35f, 1.f};
        Color buttonTextColor{1, 1, 1, 1};
        Color fieldColor{1, 1, 1, 1};
        Color fieldTextColor{0.1f, 0.12f, 0.2f, 1.f};
        Color messageColor{0.93f, 0.3f, 0.33f, 1.f};
    };
    struct Settings {
        RoomFinder::Targets targets;    // who a search asks
        float searchSeconds = 1.5f;
        float joinTimeoutSeconds = 5.f;
        // A run without a window waits a little for loopback answers each frame, since its frames
        // take no real time.
        int pollWaitMs = 0;
    };
    static constexpr int kRows = 4;

    void Build(MenuUIManager& menu, Widget& parent, const Look& look, const Settings& settings);
    // Opens the panel and searches.
    void Open(MenuUIManager& menu);
    void Refresh(MenuUIManager& menu);
    // Joins the room of a row, or the typed address.
    void JoinRoom(MenuUIManager& menu, int row);
    void JoinAddress(MenuUIManager& menu);
    // Reads the network: rows from the answers, the end of a join. `now` in seconds.
    void Step(MenuUIManager& menu, double now);
    bool joining() const { return join_.busy(); }
    OnlineJoin& join() { return join_; }

    Widget* panel() const override;
    bool shown() const override;
    void SetColors(Color panel, Color text) override;
    void RefreshTexts(const MenuUIManager& menu) override;
    bool Back(MenuUIManager& menu) override;

private:
    void Join(MenuUIManager& menu, const ServerAddress& address, uint8_t mode);
    void OnOutcome(MenuUIManager& menu, const OnlineJoin::Outcome& outcome);
    void ShowRows();
    void ShowMessage(const std::string& phrase);

    Image* onlinePanel_ = nullptr;
    struct Row {
        Image* back = nullptr;
        Text* mode = nullptr;
        Text* counts = nullptr;
        Button* join = nullptr;
    };
    std::vector<Row> rows_;
    Text* status_ = nullptr;
    Text* message_ = nullptr;
    InputField* address_ = nullptr;
    std::vector<Text*> texts_;
    std::string messagePhrase_;
    Settings settings_;
    Look look_;
    PhraseLabels phrases_;
    RoomFinder finder_;
    OnlineJoin join_;
    double now_ = 0.0;
    bool wired_ = false;
};
