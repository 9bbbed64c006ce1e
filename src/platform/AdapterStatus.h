#pragma once
#include <string>

// One mediation adapter as the ad network reports it when its initialization completes.
struct AdapterStatus {
    std::string name;
    bool ready = false;
};
