#pragma once
#include "menu/FontItemData.h"
#include "menu/SkinItemData.h"
#include "platform/Component.h"
#include <vector>

class Widget;

// The main menu controller and holder of the skin and font catalogue.
class MenuUIManager : public Component {
public:
    explicit MenuUIManager(GameObject* owner);
    ~MenuUIManager() override;
    static MenuUIManager* instance;

    std::vector<SkinItemData> classicSkinItemDatas, movingSkinItemDatas, premiumSkinItemDatas,
        glassesSkinItemDatas, specialSkinItemDatas;
    std::vector<FontItemData> fontItemDatas;
    Widget* rateUsPanel = nullptr;
    Widget* menuPanel = nullptr;
    bool isShowRateUsPanel = false;

    void Initialize(bool checkLevel, bool levelUpAgain);
    void CheckDarkMode(bool pDarkMode);
    void ShowMenu(bool show);
    // The record whose name matches, or nullptr.
    const FontItemData* FindFont(const std::string& fontName) const;
    const SkinItemData* FindSkin(const std::string& skinName) const;
};
