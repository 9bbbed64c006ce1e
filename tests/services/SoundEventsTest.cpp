#include "platform/Audio.h"
#include "platform/Camera.h"
#include "hud/InGameUIManager.h"
#include "services/SoundEvents.h"
#include "support/GameFixture.h"
#include <vector>

namespace {
class SoundEventsTest : public GameFixture {
protected:
    Audio& audio() { return *world->audio; }
    int Count(const std::string& name) {
        const auto& c = audio().counts();
        const auto it = c.find(name);
        return it == c.end() ? 0 : it->second;
    }
};
}  // namespace

// The player's own pellets patter: one sound at most per spacing, however many are eaten, and
// higher for a small cell than for a big one.
TEST_F(SoundEventsTest, FoodIsSpacedOutAndPitchedByMass) {
    Build();
    gm().StartGame();
    Frames(2);
    PlayerController& me = *gm().playerInGame;
    const int before = Count("food");
    for (int i = 0; i < 5; ++i) MatchListener::Get().OnItemTaken(me, MatchListener::Item::Food);
    EXPECT_EQ(Count("food"), before + 1);
    Seconds(0.1);
    MatchListener::Get().OnItemTaken(me, MatchListener::Item::Food);
    EXPECT_EQ(Count("food"), before + 2);
    // A bot's pellets are not the player's concern.
    MatchListener::Get().OnItemTaken(*gm().playerList[1], MatchListener::Item::Food);
    Seconds(0.1);
    EXPECT_EQ(Count("food"), before + 2);

    const SoundEvents& s = *world->soundEvents;
    const struct { int32_t mass; float pitch; } cases[] = {{0, 1.3f}, {1000, 1.15f}, {2000, 1.f}, {4000, 0.7f}, {50000, 0.7f}};
    for (const auto& c : cases) EXPECT_NEAR(s.FoodPitch(c.mass), c.pitch, 1e-5f) << c.mass;
}

// What other cells do is heard near the camera and not far away; the player's own always.
TEST_F(SoundEventsTest, OtherCellsAreHeardOnlyNearTheCamera) {
    Build();
    gm().StartGame();
    Frames(2);
    PlayerController& me = *gm().playerInGame;
    PlayerController& bot = *gm().playerList[1];
    const Vector3 at = world->camera->transform()->position();
    const int before = Count("boost");
    bot.transform()->SetPosition({at.x + 5.f, at.y, 0.f});
    MatchListener::Get().OnBoost(bot);
    EXPECT_EQ(Count("boost"), before + 1);
    bot.transform()->SetPosition({at.x + 400.f, at.y, 0.f});
    MatchListener::Get().OnBoost(bot);
    EXPECT_EQ(Count("boost"), before + 1);
    me.transform()->SetPosition({at.x + 400.f, at.y, 0.f});
    MatchListener::Get().OnBoost(me);
    EXPECT_EQ(Count("boost"), before + 2);
}

// The music follows the screen; the volumes start at the scene's and are saved when set.
TEST_F(SoundEventsTest, TheMusicFollowsTheScreenAndTheVolumesAreSaved) {
    Build();
    Frames(1);
    EXPECT_EQ(audio().music(), "music_menu");
    gm().StartGame();
    Frames(1);
    EXPECT_EQ(audio().music(), "music_match");
    EXPECT_EQ(audio().SavedVolume(Audio::Channel::Effects), 80);
    EXPECT_EQ(audio().SavedVolume(Audio::Channel::Music), 60);
    audio().SaveVolume(Audio::Channel::Music, 35);
    audio().SaveVolume(Audio::Channel::Effects, 140);
    EXPECT_EQ(PlayerPrefs::GetInt("MusicVolume"), 35);
    EXPECT_EQ(PlayerPrefs::GetInt("SoundVolume"), 100);
    // Minimised, nothing plays and nothing is counted.
    audio().SetPaused(true);
    const int clicks = Count("button");
    InterfaceEvents::Get().OnPanelSlide(true);
    MatchListener::Get().OnKillNotification();
    EXPECT_EQ(Count("button"), clicks);
    EXPECT_EQ(Count("kill_notice"), 0);
    audio().SetPaused(false);
    MatchListener::Get().OnKillNotification();
    EXPECT_EQ(Count("kill_notice"), 1);
}

// An ad's overlay ducks the music while it is up.
TEST_F(SoundEventsTest, AnAdOverlayDucksTheMusic) {
    Build();
    InterfaceEvents::Get().OnAdOverlay(false, true);
    EXPECT_EQ(Count("ad_open"), 1);
    std::vector<float> out(2 * 48000);
    audio().mixer().Mix(out.data(), 48000);
    EXPECT_LT(audio().mixer().duckGain(), 0.5f);
    InterfaceEvents::Get().OnAdOverlay(false, false);
    audio().mixer().Mix(out.data(), 48000);
    EXPECT_FLOAT_EQ(audio().mixer().duckGain(), 1.f);
}

// Each second of the break's countdown and of the closing arena's ticks once.
TEST_F(SoundEventsTest, TheCountdownsTickOnceASecond) {
    scene["match"]["maxBreakTime"] = 10;
    Build();
    gm().StartGame();
    gm().isFreezeAI = true;  // no bot cuts the life, and its break, short
    Seconds(10.5);
    EXPECT_EQ(Count("break_tick"), 5);
    EXPECT_EQ(Count("closing_tick"), 0);
    world.reset();

    scene["match"]["maxBreakTime"] = 0;
    scene["cell"]["maxMass"] = 40000;
    Build();
    gm().StartGame();
    Frames(1);
    for (int i = 1; i <= 8; ++i) gm().playerList[i]->currentMass = 20000;
    world->gameManager->CheckScoreBoard();
    ASSERT_TRUE(gm().isClosingArena);
    Seconds(3.2);
    EXPECT_EQ(Count("closing_tick"), 3);
}
