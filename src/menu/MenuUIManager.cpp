#include "menu/MenuUIManager.h"
#include "platform/ui/Widget.h"

MenuUIManager* MenuUIManager::instance = nullptr;

MenuUIManager::MenuUIManager(GameObject* owner) : Component(owner) {
    if (!instance) instance = this;
}

MenuUIManager::~MenuUIManager() {
    if (instance == this) instance = nullptr;
}

// The menu screens come later; for now the game goes straight into a match.
void MenuUIManager::Initialize(bool, bool) {}
void MenuUIManager::CheckDarkMode(bool) {}

void MenuUIManager::ShowMenu(bool show) {
    if (menuPanel_) menuPanel_->SetActive(show);
}

// The coin text comes with the menu's panels.
void MenuUIManager::UpdateCoinText() {}

bool MenuUIManager::IsRateUsPanelShown() const { return rateUsPanel_ && rateUsPanel_->activeSelf(); }

void MenuUIManager::HideRateUsPanel() {
    if (rateUsPanel_) rateUsPanel_->SetActive(false);
}

const FontItemData* MenuUIManager::FindFont(const std::string& fontName) const {
    for (const auto& f : fontItemDatas)
        if (f.fontName == fontName) return &f;
    return nullptr;
}

const SkinItemData* MenuUIManager::FindSkin(const std::string& skinName) const {
    for (const auto* list : {&classicSkinItemDatas, &movingSkinItemDatas, &premiumSkinItemDatas, &glassesSkinItemDatas,
                             &specialSkinItemDatas})
        for (const auto& s : *list)
            if (s.skinName == skinName) return &s;
    return nullptr;
}
