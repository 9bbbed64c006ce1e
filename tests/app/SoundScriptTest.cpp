#include "support/Command.h"
#include "support/ScriptRunFixture.h"
#include <gtest/gtest.h>

using nlohmann::json;

namespace {
class SoundScriptTest : public ScriptRunFixture {
protected:
    int Run(const std::string& args) {
        const std::string cmd = "cd '" + dir.string() + "' && " + GLEAMIO_BINARY + " " + args + " > out.txt 2>&1";
        return std::system(cmd.c_str());
    }
    static int Total(const json& sounds) {
        int n = 0;
        for (const auto& [name, count] : sounds.items()) n += count.get<int>();
        return n;
    }
};
}  // namespace

// tests/scripts/sound_match.txt: a match played from the menu is heard, and the report says so.
TEST_F(SoundScriptTest, AScriptedMatchPlaysItsSounds) {
    ASSERT_EQ(Run("--headless --seed 4 --script '" + ScriptPath("sound_match.txt") + "' --report report.json"), 0)
        << Output();
    const json r = Load("report.json");
    const json& s = r["sounds"];
    for (const char* name : {"food", "boost", "bomb_throw", "eaten", "coins", "shield", "button", "panel_slide",
                             "daily_bonus"})
        EXPECT_GE(s.value(name, 0), 1) << name << ": " << s.dump();
    // One of each of what the player did once; the pellets are spaced out, never more than eaten.
    EXPECT_EQ(s["boost"], 1);
    EXPECT_EQ(s["bomb_throw"], 1);
    EXPECT_EQ(s["eaten"], 1);
    EXPECT_LE(s["food"].get<int>(), r["events"]["foodEaten"].get<int>());
    // A headless run opens no audio device, so it says nothing about one.
    EXPECT_EQ(Output().find("sound:"), std::string::npos) << Output();
}

// tests/scripts/sound_settings.txt: the two volume sliders are moved by a finger and saved.
TEST_F(SoundScriptTest, TheVolumesAreSlidersOfTheSettings) {
    ASSERT_EQ(Run("--headless --seed 4 --script '" + ScriptPath("sound_settings.txt") + "' --report report.json"), 0)
        << Output();
    EXPECT_GE(Load("report.json")["sounds"].value("button", 0), 3);
}

// tests/scripts/sound_minimised.txt in a window without a display or a sound card: the dummy
// drivers of SDL. It plays silently and says so once; minimised, it plays nothing at all.
TEST_F(SoundScriptTest, AMinimisedWindowPlaysNothing) {
    const std::string cmd = "cd '" + dir.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy "
                            "SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME='" + (dir / "config").string() + "' timeout 120 " +
                            GLEAMIO_BINARY + " --console --autoplay --seconds 30 --width 640 --height 360 --data-dir '" +
                            (dir / "prefs").string() + "' --report report.json < '" + ScriptPath("sound_minimised.txt") +
                            "' > out.txt 2>&1";
    const int code = std::system(cmd.c_str());
    if (Output().find("no window can be opened") != std::string::npos) GTEST_SKIP() << Output();
    ASSERT_EQ(code, 0) << Output();
    const json before = Load("before.json")["sounds"], minimised = Load("minimised.json")["sounds"],
               back = Load("back.json")["sounds"];
    EXPECT_GT(Total(before), 0) << before.dump();
    EXPECT_EQ(minimised, before);
    EXPECT_GT(Total(back), Total(minimised)) << back.dump();
    const std::string out = Output();
    const size_t said = out.find("the game plays silently");
    EXPECT_NE(said, std::string::npos) << out;
    EXPECT_EQ(out.find("the game plays silently", said + 1), std::string::npos) << out;
}

// A machine with no sound card (here a driver that does not exist) still plays, silently, and
// says so once.
TEST_F(SoundScriptTest, AWindowWithNoAudioDevicePlaysSilently) {
    const std::string cmd = "cd '" + dir.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy "
                            "SDL_AUDIODRIVER=no-such-driver XDG_CONFIG_HOME='" + (dir / "config").string() +
                            "' timeout 60 " + GLEAMIO_BINARY + " --seconds 1 --width 320 --height 200 --data-dir '" +
                            (dir / "prefs").string() + "' > out.txt 2>&1";
    const int code = std::system(cmd.c_str());
    if (Output().find("no window can be opened") != std::string::npos) GTEST_SKIP() << Output();
    ASSERT_EQ(code, 0) << Output();
    const std::string out = Output();
    const size_t said = out.find("sound: no audio device");
    EXPECT_NE(said, std::string::npos) << out;
    EXPECT_EQ(out.find("sound:", said + 1), std::string::npos) << out;
}
