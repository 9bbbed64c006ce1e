#include "services/AdsManager.h"
#include "platform/PlayerPrefs.h"

AdsManager* AdsManager::instance = nullptr;

AdsManager::AdsManager(GameObject* owner) : Component(owner) {
    if (!instance) instance = this;
}

AdsManager::~AdsManager() {
    if (instance == this) instance = nullptr;
}

void AdsManager::Initialize() { isEnabledAds = PlayerPrefs::GetInt("RemoveAds") != 1; }

// No ad network is connected yet: the end of a match shows no interstitial.
void AdsManager::CheckAdProperties(bool) { isShowingInterstitialEnd = false; }
