/*
 * Checks that a window placement saved as JSON reads back the same, that unusable content gives
 * the caller's defaults, and that the file's path follows the environment. The file tests share a
 * fixture that wipes a scratch folder before and after the test; ExpectSame compares the
 * placements. The path test changes environment variables through EnvGuard, which puts them back
 * at the end of its block.
 */
#include <gtest/gtest.h>
#include "app/WindowSettings.h"
#include "platform/Log.h"
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {
struct WindowSettingsTest : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        // The process id keeps test programs running side by side out of one another's folder.
        dir = fs::path(::testing::TempDir()) / ("gleamio_window_" + std::to_string(::getpid()));
        // The folder is removed and not made again: the restart test relies on Save creating its
        // nested folders, and the damage test makes its own.
        fs::remove_all(dir);
        Log::SetQuiet(true);
    }
    void TearDown() override {
        fs::remove_all(dir);
        Log::SetQuiet(false);
    }
    static Renderer::Placement Defaults() {
        Renderer::Placement d;
        d.w = 1280;
        d.h = 720;
        return d;
    }
};

void ExpectSame(const Renderer::Placement& a, const Renderer::Placement& b, const std::string& what) {
    EXPECT_EQ(a.w, b.w) << what;
    EXPECT_EQ(a.h, b.h) << what;
    EXPECT_EQ(a.positioned, b.positioned) << what;
    // Coordinates count only when both placements have a position; a difference in the flag itself
    // has already been reported above.
    if (a.positioned && b.positioned) {
        EXPECT_EQ(a.x, b.x) << what;
        EXPECT_EQ(a.y, b.y) << what;
    }
    EXPECT_EQ(a.fullScreen, b.fullScreen) << what;
}

// Sets a variable for the length of a scope, or unsets it when value is null.
struct EnvGuard {
    std::string name;
    std::string old;
    bool had;
    EnvGuard(const char* n, const char* value) : name(n) {
        const char* o = std::getenv(n);
        // Remembered apart from the text, because a variable that is set but empty must come back
        // as empty, not as unset.
        had = o != nullptr;
        // Copied before the change below, since setenv may invalidate the pointer getenv returned.
        if (had) old = o;
        if (value) setenv(n, value, 1);
        else unsetenv(n);
    }
    ~EnvGuard() {
        if (had) setenv(name.c_str(), old.c_str(), 1);
        else unsetenv(name.c_str());
    }
};
}  // namespace

TEST_F(WindowSettingsTest, PlacementSurvivesARestartInItsOwnFolder) {
    const std::string path = (dir / "config/gleamio/window.json").string();
    Renderer::Placement p;
    p.w = 1500;
    p.h = 900;
    p.x = -1200;  // a screen left of the main one
    p.y = 40;
    p.positioned = true;
    p.fullScreen = true;
    ASSERT_TRUE(WindowSettings::Save(path, p));
    ExpectSame(WindowSettings::Load(path, Defaults()), p, "saved");
    p.positioned = false;
    p.fullScreen = false;
    ASSERT_TRUE(WindowSettings::Save(path, p));
    ExpectSame(WindowSettings::Load(path, Defaults()), p, "saved again, never moved");
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    ExpectSame(WindowSettings::Load((dir / "missing.json").string(), Defaults()), Defaults(), "first run");
}

TEST_F(WindowSettingsTest, DamagedOrOutOfRangeValuesReadAsDefaults) {
    fs::create_directories(dir);
    const std::string path = (dir / "window.json").string();
    Renderer::Placement sized = Defaults();
    sized.w = 800;
    sized.h = 600;
    struct Case {
        const char* text;
        Renderer::Placement want;
    };
    // In the sixth row both sizes are out of range and a 1 for fullScreen leaves the default; in
    // the seventh a fraction and a string are no sizes.
    const Case cases[] = {
        {"", Defaults()},
        {"{\"width\": 800, \"height\": 6", Defaults()},  // cut off mid-write
        {"[800, 600]", Defaults()},
        {"\x89PNG\r\n", Defaults()},
        {"{\"width\": 800, \"height\": 600}", sized},
        {"{\"width\": 10, \"height\": 100000, \"fullScreen\": 1}", Defaults()},
        {"{\"width\": 800.5, \"height\": \"600\"}", Defaults()},
        {"{\"width\": 800, \"height\": 600, \"x\": 5}", sized},  // half a position is none
        {"{\"width\": 800, \"height\": 600, \"x\": 5, \"y\": 1e12}", sized},
    };
    for (const Case& c : cases) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // Load reads it.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.text;
        ExpectSame(WindowSettings::Load(path, Defaults()), c.want, c.text);
    }
}

TEST_F(WindowSettingsTest, FileLivesInTheUsersConfigFolder) {
    {
        EnvGuard x("XDG_CONFIG_HOME", "/somewhere/config");
        EnvGuard h("HOME", "/home/player");
        EXPECT_EQ(WindowSettings::DefaultPath(), "/somewhere/config/gleamio/window.json");
    }
    {
        EnvGuard x("XDG_CONFIG_HOME", "relative/config");  // not an absolute path: ignored
        EnvGuard h("HOME", "/home/player");
        EXPECT_EQ(WindowSettings::DefaultPath(), "/home/player/.config/gleamio/window.json");
    }
    {
        EnvGuard x("XDG_CONFIG_HOME", nullptr);
        EnvGuard h("HOME", nullptr);
        // With neither variable set there is no folder to use: the path is empty, and saving to it
        // must report failure.
        EXPECT_EQ(WindowSettings::DefaultPath(), "");
        EXPECT_FALSE(WindowSettings::Save("", Defaults()));
    }
}
