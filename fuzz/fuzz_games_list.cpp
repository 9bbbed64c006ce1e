// The downloaded games list: any answer gives the whole list, or a reason and no change to what
// the game shows; a list read back from its own writing is the same list, and every icon file
// name it gives stays a plain name inside the data folder.
#include "FuzzFile.h"
#include "menu/FreeCoinPanel.h"
#include "services/JsonHelper.h"
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<MyGamesData> before(1, MyGamesData{.Name = "Kept", .Visible = 1});
    std::vector<MyGamesData> games = before;
    std::string problem;
    if (!JsonHelper::FromJsonWrapped(text, games, problem)) {
        if (problem.empty() || games != before) __builtin_trap();
        return 0;
    }
    if (!problem.empty()) __builtin_trap();
    std::vector<MyGamesData> again;
    std::string why;
    if (!JsonHelper::FromJsonWrapped(JsonHelper::ToJson(games), again, why) || again != games) __builtin_trap();
    const std::string folder = "/data";
    for (const MyGamesData& g : games) {
        const std::string path = FreeCoinPanel::IconPath(folder, g.FileName);
        if (path.empty()) continue;
        if (path != folder + "/" + g.FileName + ".dat" || g.FileName == "." || g.FileName == ".." ||
            g.FileName.find_first_of(std::string("/\\\0", 3)) != std::string::npos)
            __builtin_trap();
    }
    return 0;
}
