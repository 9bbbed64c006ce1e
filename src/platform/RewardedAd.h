#pragma once
#include "platform/MobileAd.h"

// A full-screen video that pays its viewer when watched to its end: OnUserEarnedReward comes
// then, before OnAdClosed. Closed early, it pays nothing.
class RewardedAd : public MobileAd {
public:
    RewardedAd(AdNetwork& network, std::string adUnitId) : MobileAd(network, std::move(adUnitId), true) {}
    std::function<void()> OnUserEarnedReward;
};
