#pragma once
#include "menu/FontItemData.h"
#include "menu/SkinItemData.h"
#include "platform/Component.h"
#include <vector>

class Widget;

// The main menu (a scene singleton) and holder of the skin and font catalogue: a facade that keeps
// the operations the match calls, over one class per panel as the panels come. Its widgets are
// its own; the match asks by intention.
class MenuUIManager : public Component {
public:
    explicit MenuUIManager(GameObject* owner);
    ~MenuUIManager() override;
    static MenuUIManager* instance;

    std::vector<SkinItemData> classicSkinItemDatas, movingSkinItemDatas, premiumSkinItemDatas,
        glassesSkinItemDatas, specialSkinItemDatas;
    std::vector<FontItemData> fontItemDatas;
    bool isShowRateUsPanel = false;

    void Initialize(bool checkLevel, bool levelUpAgain);
    void CheckDarkMode(bool pDarkMode);
    void ShowMenu(bool show);
    void UpdateCoinText();
    bool IsRateUsPanelShown() const;
    void HideRateUsPanel();
    // The record whose name matches, or nullptr.
    const FontItemData* FindFont(const std::string& fontName) const;
    const SkinItemData* FindSkin(const std::string& skinName) const;

private:
    Widget* rateUsPanel_ = nullptr;
    Widget* menuPanel_ = nullptr;
};
