// scene.json: any bytes load as a scene or stop with the data error; a loaded scene sized for any
// simulation keeps every count and the arena within the declared ranges.
#include "FuzzFile.h"
#include "world/DataError.h"
#include "world/SceneConfig.h"
#include "platform/Log.h"
#include <cstring>

namespace {
bool Within(double v, std::string_view path) {
    for (const SceneValue& s : SceneConfig::Describe())
        if (s.path == path) return s.range && v >= s.range->lo && v <= s.range->hi;
    return false;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (Log::SetQuiet(true), true);
    (void)quiet;
    const std::string path = FuzzFile::Write("scene.json", data, size);
    SceneConfig c;
    try {
        c = SceneConfig::Load(path);
    } catch (const DataError&) {
        return 0;
    }
    // The simulation sizes come from the input's first bytes.
    uint32_t bots = 20, food = 1000;
    if (size >= 8) {
        std::memcpy(&bots, data, 4);
        std::memcpy(&food, data + 4, 4);
    }
    c.SizeFor(static_cast<int>(1 + bots % 5000), static_cast<int>(food % 200001));
    if (!Within(c.farm.megaFoodCount, "farm/megaFoodCount") || !Within(c.farm.ghostBonusCount, "farm/ghostBonusCount") ||
        !Within(c.farm.foodCount, "farm/foodCount") || !Within(c.playerCount, "match/playerCount") ||
        !Within(c.areaRangeX[0], "arena/areaRangeX") || !Within(c.areaRangeX[1], "arena/areaRangeX") ||
        c.areaRangeX[1] - c.areaRangeX[0] <= 26)
        __builtin_trap();
    return 0;
}
