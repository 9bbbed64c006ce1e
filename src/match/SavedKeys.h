#pragma once
#include <string>
#include <string_view>
#include <vector>

// The preference keys the game saves for itself, listed once. Names that come from outside (a
// catalogue item, a game of the downloaded list) become saved keys of their own, so they are
// checked against this list: a name equal to one of these would overwrite the game's own value.
class SavedKeys {
public:
    // Every fixed key the game writes (catalogue items add "<name>", "<name>Color" and
    // "<name>VideoAdsCount" of their own; see the catalogue).
    static const std::vector<std::string_view>& Fixed();
    // The analytics counters and once-only flags all start with this.
    static constexpr std::string_view kAnalyticsPrefix = "GA_";
    // True for a fixed key and for any analytics key.
    static bool IsOwn(std::string_view name);
};
