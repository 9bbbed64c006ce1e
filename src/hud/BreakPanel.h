#pragma once
#include "hud/HudPanel.h"
#include "platform/Color.h"
#include <string>
#include <utility>
#include <vector>

class Button;
class Image;
class InGameUIManager;
class Text;
class Widget;

// The break: a countdown ring in the last five seconds before it, then a panel that holds the
// arena still until the player continues (through the break's interstitial).
class BreakPanel : public HudPanel {
public:
    struct Look {
        Color cardColor{}, textColor{}, ringColor{}, continueColor{};
    };
    void Build(InGameUIManager& ui, Widget& hudLayer, Widget& panelLayer, const Look& look);
    // The countdown: the ring fills by `seconds` / 5, the digit is the whole seconds.
    void ShowNotification(float seconds);
    void HideNotification();
    bool notificationShown() const;
    Widget& panel() const;
    bool panelShown() const;
    bool shown() const override { return panelShown(); }
    void SetColor(Color panel);
    void Relabel() override;
    // The break has no way out but its continue.
    bool Back(InGameUIManager&) override { return false; }
    const std::string& digit() const;

private:
    bool wasCounting_ = false;  // the countdown showed a second since it was last hidden
    Image* breakTimeNotification_ = nullptr;
    Image* breakTimeNotificationFillImage_ = nullptr;
    Text* breakTimeNotificationValueText_ = nullptr;
    Image* breakTimePanel_ = nullptr;
    std::vector<std::pair<Text*, std::string>> labels_;
};
