#include "menu/TutorialClip.h"
#include "platform/Camera.h"
#include "platform/Random.h"
#include <gtest/gtest.h>
#include <set>
#include <vector>

// The tutorial's clips: short scenes of the game played live from a seed and a script of key
// presses, the same every time and every loop, and apart from the match.
namespace {
using Kind = TutorialClip::Kind;
using Key = TutorialClip::Key;

TutorialClip::Look LookWithSeed(uint64_t seed) {
    TutorialClip::Look look;
    look.seed = seed;
    look.palette = {{0.96f, 0.26f, 0.21f, 1.f}, {0.13f, 0.59f, 0.95f, 1.f}, {0.3f, 0.69f, 0.31f, 1.f}, {1.f, 0.76f, 0.03f, 1.f}};
    return look;
}

// The clip's digest after each of the frames asked for, played from its start.
std::vector<uint64_t> HashesAt(TutorialClip& clip, const std::vector<int>& frames) {
    clip.Play();
    std::vector<uint64_t> out;
    int at = 0;
    for (int f : frames) {
        for (; at < f; ++at) clip.Advance(1.0 / 60.0);
        out.push_back(clip.StateHash());
    }
    return out;
}

struct Page {
    Kind kind;
    std::set<Key> keys;  // every key its script presses
    Key action;          // the key the page teaches
    int actionFrame;     // a frame the script holds it
};
const Page kPages[] = {
    {Kind::Steer, {Key::Up, Key::Left, Key::Down, Key::Right}, Key::Up, 90},
    {Kind::Boost, {Key::Right, Key::Space, Key::Up, Key::Left}, Key::Space, 75},
    {Kind::Bomb, {Key::Right, Key::B, Key::Up, Key::Left}, Key::B, 90},
    {Kind::Pause, {Key::Right, Key::Up, Key::Esc, Key::Left}, Key::Esc, 115},
};
}  // namespace

TEST(TutorialClipTest, ASeedPlaysTheSameClipEveryTimeAndEveryLoop) {
    const std::vector<int> frames{0, 1, 60, 150, 299, 300, 301, 360, 450};
    for (const Page& page : kPages) {
        SCOPED_TRACE(static_cast<int>(page.kind));
        TutorialClip a(page.kind, LookWithSeed(7)), b(page.kind, LookWithSeed(7)), other(page.kind, LookWithSeed(8));
        const std::vector<uint64_t> ha = HashesAt(a, frames), hb = HashesAt(b, frames);
        EXPECT_EQ(ha, hb);
        // The picture moves on, and after its 300 frames the loop starts over exactly.
        EXPECT_NE(ha[1], ha[2]);
        EXPECT_NE(ha[2], ha[3]);
        EXPECT_EQ(ha[0], ha[5]);
        EXPECT_EQ(ha[1], ha[6]);
        EXPECT_EQ(ha[2], ha[7]);
        EXPECT_EQ(ha[3], ha[8]);
        // Another seed lays the food out elsewhere.
        EXPECT_NE(HashesAt(other, frames)[0], ha[0]);
        // Played again from the start it is the same clip once more.
        EXPECT_EQ(HashesAt(a, frames), ha);
    }
}

TEST(TutorialClipTest, RealTimeInUnevenPiecesStepsWholeFrames) {
    for (const Page& page : kPages) {
        TutorialClip even(page.kind, LookWithSeed(3)), uneven(page.kind, LookWithSeed(3));
        HashesAt(even, {120});
        uneven.Play();
        // Two seconds in pieces of 7 ms and 25 ms, then of 200 ms, as a window's frames come.
        for (int i = 0; i < 62; ++i) uneven.Advance(i % 2 ? 0.025 : 0.007);
        for (int i = 0; i < 5; ++i) uneven.Advance(0.2);
        uneven.Advance(0.008 + 1e-6);
        EXPECT_EQ(uneven.frame(), 120) << static_cast<int>(page.kind);
        EXPECT_EQ(uneven.StateHash(), even.StateHash()) << static_cast<int>(page.kind);
    }
}

TEST(TutorialClipTest, EachPageShowsTheKeysItsScriptPressesLitWhileHeld) {
    for (const Page& page : kPages) {
        SCOPED_TRACE(static_cast<int>(page.kind));
        TutorialClip clip(page.kind, LookWithSeed(7));
        for (int k = 0; k < TutorialClip::kKeyCount; ++k)
            EXPECT_EQ(clip.UsesKey(static_cast<Key>(k)), page.keys.count(static_cast<Key>(k)) == 1) << k;
        // Stopped, nothing is held.
        EXPECT_FALSE(clip.KeyDown(page.action));
        HashesAt(clip, {page.actionFrame});
        EXPECT_TRUE(clip.KeyDown(page.action));
        HashesAt(clip, {2});
        EXPECT_FALSE(clip.KeyDown(page.action));
        // Every key held at some frame is one the page shows, and every one it shows is held.
        std::set<Key> held;
        clip.Play();
        for (int f = 0; f < TutorialClip::kLoopFrames; ++f, clip.Advance(1.0 / 60.0))
            for (int k = 0; k < TutorialClip::kKeyCount; ++k)
                if (clip.KeyDown(static_cast<Key>(k))) held.insert(static_cast<Key>(k));
        EXPECT_EQ(held, page.keys);
    }
    EXPECT_STREQ(TutorialClip::KeyLabel(Key::Space), "Space");
    EXPECT_STREQ(TutorialClip::KeyLabel(Key::B), "B");
    EXPECT_STREQ(TutorialClip::KeyLabel(Key::Esc), "Esc");
}

TEST(TutorialClipTest, EachPagePlaysWhatItTeaches) {
    // Steering eats food along the way.
    TutorialClip steer(Kind::Steer, LookWithSeed(7));
    HashesAt(steer, {299});
    EXPECT_GE(steer.foodEaten(), 3);
    // The boost closes on the smaller cell, which is eaten only after it.
    TutorialClip boost(Kind::Boost, LookWithSeed(7));
    HashesAt(boost, {70});
    EXPECT_FALSE(boost.otherEaten());
    HashesAt(boost, {150});
    EXPECT_TRUE(boost.otherEaten());
    // The ghost runs into the bomb dropped in its way and is slowed, not before it is dropped.
    TutorialClip bomb(Kind::Bomb, LookWithSeed(7));
    HashesAt(bomb, {84});
    EXPECT_FALSE(bomb.otherSlowed());
    HashesAt(bomb, {180});
    EXPECT_TRUE(bomb.otherSlowed());
    // Esc pauses the game in the clip, and Esc again goes on.
    TutorialClip pause(Kind::Pause, LookWithSeed(7));
    HashesAt(pause, {100});
    const Vector2 before = pause.localPosition();
    EXPECT_FALSE(pause.paused());
    HashesAt(pause, {130});
    const Vector2 held = pause.localPosition();
    EXPECT_TRUE(pause.paused());
    EXPECT_NE(before.x, held.x);
    HashesAt(pause, {195});
    EXPECT_TRUE(pause.paused());
    EXPECT_EQ(pause.localPosition().x, held.x);
    EXPECT_EQ(pause.localPosition().y, held.y);
    HashesAt(pause, {230});
    EXPECT_FALSE(pause.paused());
    EXPECT_NE(pause.localPosition().x, held.x);
}

TEST(TutorialClipTest, AStoppedClipStandsStillAndTheGamesRandomSequenceIsUntouched) {
    Random::InitState(42);
    const uint32_t first = Random::NextU32();
    Random::InitState(42);
    TutorialClip clip(Kind::Boost, LookWithSeed(7));
    // Nothing is built or stepped before it plays.
    clip.Advance(1.0);
    EXPECT_EQ(clip.scene(), nullptr);
    EXPECT_EQ(clip.framesStepped(), 0u);
    for (const Page& page : kPages) {
        TutorialClip c(page.kind, LookWithSeed(7));
        HashesAt(c, {400});
    }
    HashesAt(clip, {30});
    ASSERT_NE(clip.camera(), nullptr);
    EXPECT_EQ(Random::NextU32(), first);
    // Stopped, it rewinds and no time moves it.
    clip.Stop();
    const uint64_t stopped = clip.StateHash();
    const uint64_t steps = clip.framesStepped();
    clip.Advance(2.0);
    EXPECT_EQ(clip.framesStepped(), steps);
    EXPECT_EQ(clip.frame(), 0);
    EXPECT_EQ(clip.StateHash(), stopped);
    EXPECT_FALSE(clip.KeyDown(Key::Right));
}

TEST(TutorialClipTest, TheFloorFollowsDarkModeAndOnlyKnownClipsAreNamed) {
    TutorialClip::Look look = LookWithSeed(7);
    TutorialClip clip(Kind::Steer, look);
    clip.SetDarkMode(true);
    clip.Play();
    EXPECT_EQ(clip.camera()->backgroundColor.r, look.darkFloor.r);
    clip.SetDarkMode(false);
    EXPECT_EQ(clip.camera()->backgroundColor.r, look.lightFloor.r);
    EXPECT_EQ(clip.camera()->orthographicSize, look.viewHalfHeight);

    Kind kind = Kind::Steer;
    const std::pair<const char*, Kind> known[] = {{"steer", Kind::Steer}, {"boost", Kind::Boost}, {"bomb", Kind::Bomb}, {"pause", Kind::Pause}};
    for (const auto& [name, k] : known) {
        ASSERT_TRUE(TutorialClip::KindFromName(name, kind)) << name;
        EXPECT_EQ(kind, k);
    }
    for (const char* name : {"", "Steer", "walk", "clips/tutorial_move.gif"}) EXPECT_FALSE(TutorialClip::KindFromName(name, kind)) << name;
}
