#pragma once
#include "platform/Component.h"

// The ads gateway.
class AdsManager : public Component {
public:
    explicit AdsManager(GameObject* owner);
    ~AdsManager() override;
    static AdsManager* instance;
    bool isEnabledAds = true;
    bool isShowingInterstitialEnd = false;
    void Initialize();
    void CheckAdProperties(bool zero);
};
