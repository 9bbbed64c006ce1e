#pragma once
#include "platform/MobileAd.h"

// A full-screen ad shown between moments of play; it may be closed after a few seconds.
class InterstitialAd : public MobileAd {
public:
    InterstitialAd(AdNetwork& network, std::string adUnitId) : MobileAd(network, std::move(adUnitId), false) {}
};
