#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace fs = std::filesystem;

namespace {
// Plays tests/scripts/<name> with the program in a fresh folder; returns the folder and what it printed.
int PlayScript(const std::string& name, fs::path& dir, std::string& printed) {
    std::random_device rd;
    dir = fs::temp_directory_path() / ("gleamio-keys-" + std::to_string(rd()));
    fs::create_directories(dir);
    const std::string script = std::string(GLEAMIO_SOURCE_DIR) + "/tests/scripts/" + name;
    const std::string cmd = "cd '" + dir.string() + "' && '" + GLEAMIO_BINARY + "' --headless --seed 3 --script '" +
                            script + "' > out.txt 2>&1";
    const int code = std::system(cmd.c_str());
    std::ifstream out(dir / "out.txt");
    printed.assign(std::istreambuf_iterator<char>(out), {});
    return code;
}
}  // namespace

// The game played by keys alone, by the program from tests/scripts/back_keys.txt.
TEST(KeysScriptTest, ArrowsEnterAndEscWorkTheMenuTheMatchAndItsPanels) {
    fs::path dir;
    std::string printed;
    EXPECT_EQ(PlayScript("back_keys.txt", dir, printed), 0) << printed;
    if (fs::exists(dir / "end.json")) {
        const nlohmann::json end = nlohmann::json::parse(std::ifstream(dir / "end.json"));
        EXPECT_EQ(end["state"], "Menu");
        EXPECT_EQ(end["mode"], "Teams");  // picked by the arrows and Enter
        EXPECT_FALSE(end["local"]["alive"].get<bool>());  // "yes" on the exit panel ended the life
    } else {
        ADD_FAILURE() << "no end.json: " << printed;
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}

// Esc closes the menu's open panels top first (tests/scripts/back_order.txt).
TEST(KeysScriptTest, EscClosesTheTopPanelFirst) {
    fs::path dir;
    std::string printed;
    EXPECT_EQ(PlayScript("back_order.txt", dir, printed), 0) << printed;
    std::error_code ec;
    fs::remove_all(dir, ec);
}
