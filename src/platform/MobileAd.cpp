/*
 * Forwards each call to the network under the id that Register returned, and does nothing once
 * that id is given up or the network is gone.
 */
#include "platform/MobileAd.h"
#include "platform/AdNetwork.h"

MobileAd::MobileAd(AdNetwork& network, std::string adUnitId, bool rewarded)
    : network_(&network), networkAlive_(network.alive_), adUnitId_(std::move(adUnitId)) {
    id_ = network.Register(this, rewarded ? AdNetwork::Format::Rewarded : AdNetwork::Format::Interstitial);
}

MobileAd::~MobileAd() { Destroy(); }

// The raw pointer is handed out only while `networkAlive_` holds, so an ad may outlive its
// network.
AdNetwork* MobileAd::Network() const { return id_ != 0 && !networkAlive_.expired() ? network_ : nullptr; }

void MobileAd::LoadAd(const AdRequest&) {
    if (AdNetwork* n = Network()) n->Load(id_);
}

bool MobileAd::IsLoaded() const {
    AdNetwork* n = Network();
    return n && n->IsLoaded(id_);
}

void MobileAd::Show() {
    if (AdNetwork* n = Network()) n->Show(id_);
}

void MobileAd::Destroy() {
    if (AdNetwork* n = Network()) n->Unregister(id_);
    id_ = 0;
}
