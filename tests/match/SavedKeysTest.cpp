/*
 * Checks which preference keys count as the game's own, first against a small table and then
 * against what real runs leave on disk. The second test collects record names from the shipped
 * catalogue, runs the game binary headless with a preference folder for each run, then reopens
 * that folder through PlayerPrefs and adds its keys to one set. A key passes if SavedKeys::IsOwn
 * accepts it or if it can be built from a catalogue name.
 */
#include "match/SavedKeys.h"
#include "platform/PlayerPrefs.h"
#include "support/Command.h"
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>

namespace fs = std::filesystem;

namespace {

TEST(SavedKeysTest, OwnKeysAreTheFixedOnesAndTheAnalyticsOnes) {
    // "GA_" on its own is accepted and "GA" is not, so the underscore is part of the prefix.
    // "coin" and "Languages" show that the fixed names match by case and as whole words.
    const struct {
        const char* name;
        bool own;
    } cases[] = {{"Coin", true}, {"Language", true}, {"XP", true}, {"GA_GameMode_FFA", true}, {"GA_", true},
                 {"Bravo", false}, {"coin", false}, {"Languages", false}, {"", false}, {"GA", false}};
    for (const auto& c : cases) EXPECT_EQ(SavedKeys::IsOwn(c.name), c.own) << c.name;
}

// Whatever the game writes while it is played is either on the list or made from a catalogue
// record's name, so the checks of outside names (catalogue, games list) protect every key.
TEST(SavedKeysTest, EveryKeyAPlayedGameWritesIsOnTheList) {
    std::random_device rd;
    const fs::path tmp = fs::temp_directory_path() / ("gleamio-savedkeys-" + std::to_string(rd()));
    const std::string source = GLEAMIO_SOURCE_DIR;
    std::set<std::string> records;
    {
        std::ifstream in(source + "/data/catalogue.json");
        // The third argument turns exceptions off and the fourth lets comments through, so a
        // missing or malformed file gives a discarded value that fails the is_object check below.
        const nlohmann::json cat = nlohmann::json::parse(in, nullptr, false, true);
        ASSERT_TRUE(cat.is_object());
        for (const auto& [list, items] : cat.items())
            if (items.is_array())
                for (const auto& item : items)
                    for (const char* field : {"skinName", "fontName"})
                        if (item.contains(field)) records.insert(item[field].get<std::string>());
    }
    ASSERT_FALSE(records.empty());
    auto fromRecord = [&records](const std::string& key) {
        // "Skin3Color" loses "Color" and is looked up as "Skin3"; the empty suffix covers the bare
        // record name. The size test has to come first, because the unsigned subtraction would
        // wrap for a key shorter than the suffix.
        for (const char* suffix : {"", "Color", "VideoAdsCount"}) {
            const std::string s = suffix;
            if (key.size() >= s.size() && key.compare(key.size() - s.size(), s.size(), s) == 0 &&
                records.count(key.substr(0, key.size() - s.size())))
                return true;
        }
        return false;
    };
    // Runs that between them go through the menu, the settings, the shop, the daily bonus and
    // level-ups, then autoplayed matches of every mode (ends of life, rewards, the wheel, ads).
    const char* scripts[] = {"menu_settings.txt", "shop_buy.txt", "daily_three_days.txt", "levelup_three_levels.txt"};
    std::set<std::string> seen;
    for (const char* script : scripts) {
        const fs::path data = tmp / script;
        fs::create_directories(data);
        std::string out;
        const std::string cmd = "cd '" + data.string() + "' && '" + std::string(GLEAMIO_BINARY) +
                                "' --headless --seed 3 --data-dir '" + data.string() + "' --script '" + source +
                                "/tests/scripts/" + script + "' 2>&1";
        ASSERT_EQ(RunCommand(cmd, out), 0) << script << "\n" << out;
        ASSERT_TRUE(PlayerPrefs::Open(data.string()));
        for (const auto& e : PlayerPrefs::All()) seen.insert(e.key);
        // The store is closed before the next run, since the following pass opens it on another
        // folder.
        PlayerPrefs::Close();
    }
    for (const char* mode : {"FFA", "Teams", "Tag", "BattleRoyale"}) {
        const fs::path data = tmp / mode;
        fs::create_directories(data);
        std::string out;
        ASSERT_EQ(RunCommand("'" + std::string(GLEAMIO_BINARY) + "' --headless --seed 3 --autoplay --seconds 240 --mode " +
                                 mode + " --data-dir '" + data.string() + "' 2>&1", out), 0) << out;
        ASSERT_TRUE(PlayerPrefs::Open(data.string()));
        for (const auto& e : PlayerPrefs::All()) seen.insert(e.key);
        PlayerPrefs::Close();
    }
    // Without a lower bound on the count, the loop below would also pass on an empty set.
    EXPECT_GT(seen.size(), 20u);
    EXPECT_EQ(seen.count("Language"), 1u);
    for (const std::string& key : seen) EXPECT_TRUE(SavedKeys::IsOwn(key) || fromRecord(key)) << key << " is not listed";
    std::error_code ec;
    fs::remove_all(tmp, ec);
}

}  // namespace
