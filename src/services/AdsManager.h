#pragma once
#include "platform/Component.h"
#include <cstdint>

class ItemInShop;

// The ads gateway.
class AdsManager : public Component {
public:
    explicit AdsManager(GameObject* owner);
    ~AdsManager() override;
    static AdsManager* instance;
    enum class VideoAdType { Life = 0, SpinWheel = 1, Skin = 2, StartBigger = 3 };
    bool isEnabledAds = true;
    bool isShowingInterstitialEnd = false;
    void Initialize();
    void CheckAdProperties(bool zero);
    // Whether a rewarded video is ready to show.
    bool CheckAdmobRewardedVideo();
    void ShowAdmobRewardedVideoAds(VideoAdType type, int32_t coin, ItemInShop* skinItem = nullptr);
    void ShowBreakTimeAds();
};
