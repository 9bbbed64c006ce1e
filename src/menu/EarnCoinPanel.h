#pragma once
#include "menu/MenuPanel.h"
#include "menu/PhraseLabels.h"
#include "platform/Color.h"
#include <cstdint>
#include <string>
#include <vector>

class Image;
class MenuUIManager;
class Text;
class Widget;

// The card that tells the player what a prize paid: "Earn 3500" with the coin or the XP icon (a
// purchase shows neither).
class EarnCoinPanel : public MenuPanel {
public:
    struct Look {
        Color okButtonColor{0.2f, 0.78f, 0.35f, 1.f};
        Color buttonTextColor{1, 1, 1, 1};
        Color glowColor{1.f, 0.85f, 0.3f, 0.35f};
        Color veilColor{0.02f, 0.03f, 0.08f, 0.62f};  // dims the wheel or the panel the prize came from
    };
    void Build(MenuUIManager& menu, Widget& parent, const Look& look);
    // 0 coins, 1 XP, 2 a purchase; `format` is the translated "Earn {0}".
    void Show(int earnType, int32_t value, const std::string& format);
    Widget* panel() const override;
    bool shown() const override;
    void SetColors(Color panel, Color text) override;
    void RefreshTexts(const std::string& format);
    void RefreshTexts(const MenuUIManager& menu) override;
    bool Back(MenuUIManager& menu) override;

private:
    Image* earnPanel_ = nullptr;
    Text* earnCoinText_ = nullptr;
    Image* earnPanelCoinImage_ = nullptr;
    Image* earnPanelXPImage_ = nullptr;
    Image* card_ = nullptr;
    Image* unitIcons_[2] = {nullptr, nullptr};  // the prize's unit beside its number: coin, XP
    int32_t value_ = 0;
    std::vector<Text*> panelTexts_;
    PhraseLabels phrases_;
};
