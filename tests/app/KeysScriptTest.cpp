/*
 * Runs the built program headless on a key script in a fresh temporary folder, then judges it by
 * its exit status and the state left in end.json.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace fs = std::filesystem;

// The game played by keys alone, by the program from tests/scripts/back_keys.txt.
TEST(KeysScriptTest, ArrowsEnterAndEscWorkTheMenuTheMatchAndItsPanels) {
    std::random_device rd;
    const fs::path dir = fs::temp_directory_path() / ("gleamio-keys-" + std::to_string(rd()));
    fs::create_directories(dir);
    const std::string script = std::string(GLEAMIO_SOURCE_DIR) + "/tests/scripts/back_keys.txt";
    // The cd comes first so that the relative out.txt, read back below, lands in the temporary
    // folder.
    const std::string cmd = "cd '" + dir.string() + "' && '" + GLEAMIO_BINARY + "' --headless --seed 3 --script '" +
                            script + "' > out.txt 2>&1";
    const int code = std::system(cmd.c_str());
    std::ifstream out(dir / "out.txt");
    const std::string printed((std::istreambuf_iterator<char>(out)), {});
    // EXPECT rather than ASSERT, so a failed run still reaches the end.json checks and the
    // folder's removal.
    EXPECT_EQ(code, 0) << printed;
    if (fs::exists(dir / "end.json")) {
        const nlohmann::json end = nlohmann::json::parse(std::ifstream(dir / "end.json"));
        EXPECT_EQ(end["state"], "Menu");
        EXPECT_EQ(end["mode"], "Teams");  // picked by the arrows and Enter
        EXPECT_FALSE(end["local"]["alive"].get<bool>());  // "yes" on the exit panel ended the life
    } else {
        ADD_FAILURE() << "no end.json: " << printed;
    }
    // Given an error code, remove_all does not throw on a failed removal, so leftovers cannot fail
    // the test.
    std::error_code ec;
    fs::remove_all(dir, ec);
}
