#pragma once
#include <string>
#include <vector>

// What a load asks the ad network for. The game sends the default request: no targeting.
struct AdRequest {
    std::vector<std::string> keywords;
};
