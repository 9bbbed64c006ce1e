#pragma once
#include "platform/AdRequest.h"
#include <functional>
#include <memory>
#include <string>

class AdNetwork;

// One ad object of the ad network, for one ad unit: load it, ask whether it is loaded, show it
// once, destroy it. Its events arrive on the main thread at a frame boundary (AdNetwork::Tick),
// never inside the call that caused them, so a handler may replace or destroy the ad it belongs to.
class MobileAd {
public:
    virtual ~MobileAd();
    MobileAd(const MobileAd&) = delete;
    MobileAd& operator=(const MobileAd&) = delete;

    const std::string& adUnitId() const { return adUnitId_; }
    std::function<void()> OnAdLoaded, OnAdFailedToLoad, OnAdFailedToShow, OnAdClosed;

    void LoadAd(const AdRequest& request);
    bool IsLoaded() const;
    void Show();
    // Gives the ad back to the network: none of its events arrives after this.
    void Destroy();

protected:
    MobileAd(AdNetwork& network, std::string adUnitId, bool rewarded);

private:
    AdNetwork* Network() const;  // null once destroyed or once the network is gone
    AdNetwork* network_;
    std::weak_ptr<bool> networkAlive_;
    std::string adUnitId_;
    int id_ = 0;
};
