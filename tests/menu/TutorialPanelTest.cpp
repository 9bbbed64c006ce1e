#include "menu/MenuPanelFixture.h"
#include "world/DataError.h"
#include "menu/TutorialClip.h"
#include "platform/Camera.h"
#include "platform/Random.h"
#include "platform/ui/Image.h"
#include "platform/ui/SceneView.h"

// The tutorial of clips: opened by the first press of Play (closing it goes on to the match) or
// on its own, one page and one playing clip at a time.
class TutorialPanelTest : public MenuPanelFixture {
protected:
    const TutorialClip* Clip(int i) { return menu().TutorialClipAt(i); }
    // Which page's holder shows, -1 for none; every other clip must be stopped at its start.
    int PageShown() {
        int shown = -1;
        for (int i = 0; i < menu().TutorialPageCount(); ++i) {
            if (Shown("tutorialClips/" + std::to_string(i))) {
                EXPECT_EQ(shown, -1) << "two pages at once";
                shown = i;
            } else {
                EXPECT_FALSE(Clip(i)->isPlaying()) << i;
                EXPECT_EQ(Clip(i)->frame(), 0) << i;
            }
        }
        return shown;
    }
    bool Arrow(int direction) { return Shown("TutorialPanelArrowButton/" + std::to_string(direction)); }
};

TEST_F(TutorialPanelTest, TheFirstPlayOpensTheClipsAndClosingThemStartsTheMatch) {
    Loaded();
    ASSERT_TRUE(Tap("PlayButton"));
    EXPECT_EQ(PlayerPrefs::GetInt("FirstPlay"), 1);
    EXPECT_TRUE(menu().playTutorial);
    ASSERT_TRUE(menu().IsTutorialPanelShown());
    EXPECT_FALSE(menu().IsConnecting());
    ASSERT_EQ(menu().TutorialPageCount(), 4);
    EXPECT_EQ(PageShown(), 0);
    // The clip is the game played live in the page's picture: it moves on with the time.
    EXPECT_TRUE(Clip(0)->isPlaying());
    auto* view = W<SceneView>("tutorialClips/0/clip");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->scene, Clip(0)->scene());
    EXPECT_NE(view->camera, nullptr);
    const uint64_t atStart = Clip(0)->StateHash();
    Seconds(1.05);
    EXPECT_GE(Clip(0)->frame(), 62);
    EXPECT_NE(Clip(0)->StateHash(), atStart);
    EXPECT_FALSE(Arrow(-1));
    EXPECT_TRUE(Arrow(1));

    // Through the pages: each shows alone with the arrows that lead somewhere.
    struct Step {
        int press;
        int page;
        bool previous, next;
    };
    const Step steps[] = {{1, 1, true, true}, {1, 2, true, true}, {1, 3, true, false}, {-1, 2, true, true},
                          {-1, 1, true, true}, {-1, 0, false, true}, {1, 1, true, true}};
    for (const Step& s : steps) {
        ASSERT_TRUE(Tap("TutorialPanelArrowButton/" + std::to_string(s.press)));
        EXPECT_EQ(menu().tutorialPanelCurrentIndex, s.page);
        EXPECT_EQ(PageShown(), s.page);
        EXPECT_TRUE(Clip(s.page)->isPlaying());
        EXPECT_EQ(Arrow(-1), s.previous) << s.page;
        EXPECT_EQ(Arrow(1), s.next) << s.page;
        Seconds(0.3);
    }

    // Closing stops every clip and goes on to the match.
    ASSERT_TRUE(Tap("tutorialPanel/ExitButton"));
    EXPECT_FALSE(menu().playTutorial);
    EXPECT_TRUE(menu().IsConnecting());
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(Clip(i)->isPlaying()) << i;
    Seconds(1.1);
    EXPECT_FALSE(menu().IsTutorialPanelShown());
    EXPECT_EQ(gm().currentGameState, GameState::Game);
}

TEST_F(TutorialPanelTest, OpenedOnItsOwnItRestartsAtItsFirstPageAndClosesBackToTheMenu) {
    struct Case {
        std::vector<std::string> clips;
        int lastPage;  // reached by pressing next twice
    };
    const Case cases[] = {
        {{"steer"}, 0},  // one clip: its next arrow shows and does nothing
        {{"steer", "bomb", "boost"}, 2},
        {{"pause", "pause"}, 1},  // the same scene on two pages: two clips of their own
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clips.size());
        scene["menu"]["tutorialClips"] = c.clips;
        scene["menu"]["tutorialCaptions"] = std::vector<std::string>(c.clips.size(), "Boost to catch smaller cells");
        PlayerPrefs::SetInt("FirstPlay", 1);
        Loaded();
        for (int opening = 0; opening < 2; ++opening) {
            menu().ClickTutorialButton();
            EXPECT_EQ(menu().tutorialPanelCurrentIndex, 0);
            EXPECT_EQ(PageShown(), 0);
            EXPECT_FALSE(Arrow(-1));
            EXPECT_TRUE(Arrow(1));
            Seconds(1.05);
            ASSERT_TRUE(Tap("TutorialPanelArrowButton/1"));
            ASSERT_TRUE(!Arrow(1) || Tap("TutorialPanelArrowButton/1"));
            EXPECT_EQ(menu().tutorialPanelCurrentIndex, c.lastPage);
            EXPECT_EQ(PageShown(), c.lastPage);
            EXPECT_EQ(Clip(c.lastPage)->isPlaying(), true);
            // Other values than one step either way do nothing.
            menu().ClickTutorialPanelArrow(2);
            EXPECT_EQ(menu().tutorialPanelCurrentIndex, c.lastPage);
            ASSERT_TRUE(menu().Back());
            Seconds(1.05);
            EXPECT_FALSE(menu().IsTutorialPanelShown());
            EXPECT_EQ(PageShown(), -1);
            EXPECT_FALSE(menu().IsConnecting());
            EXPECT_EQ(gm().currentGameState, GameState::Menu);
        }
        world.reset();
    }
}

TEST_F(TutorialPanelTest, AClipMustBeOneTheTutorialCanPlay) {
    const char* refused[] = {"clips/tutorial_move.gif", "/etc/passwd.gif", "Steer", "walk", ""};
    for (const char* path : refused) {
        scene["menu"]["tutorialClips"] = {path};
        scene["menu"]["tutorialCaptions"] = {"x"};
        EXPECT_THROW(Build(1, false), DataError) << path;
        world.reset();
    }
    scene["menu"]["tutorialClips"] = {"steer", "bomb"};
    scene["menu"]["tutorialCaptions"] = {"one caption for two clips"};
    EXPECT_THROW(Build(1, false), DataError);
}

TEST_F(TutorialPanelTest, TheSettingsOpenTheTutorialAgainAndTheMakersOtherGames) {
    scene["links"]["androidLarkwellURL"] = "https://store.example/maker";
    PlayerPrefs::SetInt("FirstPlay", 1);
    Loaded();
    ASSERT_TRUE(Tap("SettingsButton"));
    Seconds(1.05);
    ASSERT_TRUE(Tap("MoreGamesButton"));
    EXPECT_EQ(opened, (std::vector<std::string>{"https://store.example/maker"}));
    ASSERT_TRUE(Tap("TutorialButton"));
    Seconds(1.05);
    EXPECT_FALSE(menu().IsSettingsPanelShown());
    ASSERT_TRUE(menu().IsTutorialPanelShown());
    EXPECT_EQ(PageShown(), 0);
    EXPECT_FALSE(menu().playTutorial);
}

TEST_F(TutorialPanelTest, OnlyTheShownPageStepsAndItsKeyCapsLightAsItsScriptPressesThem) {
    using Key = TutorialClip::Key;
    PlayerPrefs::SetInt("FirstPlay", 1);
    Loaded();
    menu().ClickTutorialButton();
    struct Case {
        int page;
        Key action;
        const char* cap;  // the action key's cap, by its script name
    };
    const Case cases[] = {{0, Key::Up, "Arrow0"}, {1, Key::Space, "Space"}, {2, Key::B, "B"}, {3, Key::Esc, "Esc"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        ASSERT_EQ(menu().tutorialPanelCurrentIndex, c.page);
        const TutorialClip& clip = *Clip(c.page);
        // A cap for every key the script presses, and for no other.
        for (int k = 0; k < TutorialClip::kKeyCount; ++k) {
            Image* cap = menu().TutorialKeyCap(c.page, static_cast<Key>(k));
            EXPECT_EQ(cap != nullptr, clip.UsesKey(static_cast<Key>(k))) << k;
            if (cap) {
                EXPECT_TRUE(cap->activeInHierarchy()) << k;
            }
        }
        const std::string capName = "tutorialClips/" + std::to_string(c.page) + "/clip/keys/" + c.cap;
        ASSERT_TRUE(Shown(capName));
        const Color rest = W<Image>(capName)->color;
        // Played on until the script holds the page's key: its cap lights, and goes out again.
        std::vector<uint64_t> others;
        for (int i = 0; i < menu().TutorialPageCount(); ++i) others.push_back(Clip(i)->framesStepped());
        int frames = 0;
        while (!clip.KeyDown(c.action) && frames < TutorialClip::kLoopFrames) Frames(1), ++frames;
        ASSERT_TRUE(clip.KeyDown(c.action));
        const Color lit = W<Image>(capName)->color;
        EXPECT_NE(lit.b, rest.b);
        while (clip.KeyDown(c.action)) Frames(1), ++frames;
        EXPECT_EQ(W<Image>(capName)->color.b, rest.b);
        for (int i = 0; i < menu().TutorialPageCount(); ++i)
            if (i != c.page) {
                EXPECT_EQ(Clip(i)->framesStepped(), others[static_cast<size_t>(i)]) << "page " << i << " moved";
            }
        EXPECT_GE(clip.framesStepped(), others[static_cast<size_t>(c.page)] + static_cast<uint64_t>(frames));
        if (c.page < 3) {
            ASSERT_TRUE(Tap("TutorialPanelArrowButton/1"));
        }
    }
    // The Esc page's pause shows over its picture while its game stands still.
    Frames(5);
    EXPECT_TRUE(Clip(3)->paused());
    EXPECT_TRUE(Shown("tutorialClips/3/clip/pause"));

    // The floor follows dark mode, as the arena's does.
    menu().CheckDarkMode(true);
    EXPECT_EQ(Clip(3)->camera()->backgroundColor.r, gm().darkModeCameraColor.r);
    menu().CheckDarkMode(false);
    EXPECT_EQ(Clip(3)->camera()->backgroundColor.r, gm().lightModeCameraColor.r);

    // Closed, no clip plays or steps.
    ASSERT_TRUE(menu().Back());
    Seconds(1.05);
    ASSERT_FALSE(menu().IsTutorialPanelShown());
    std::vector<uint64_t> steps;
    for (int i = 0; i < menu().TutorialPageCount(); ++i) {
        EXPECT_FALSE(Clip(i)->isPlaying()) << i;
        steps.push_back(Clip(i)->framesStepped());
    }
    Seconds(2);
    for (int i = 0; i < menu().TutorialPageCount(); ++i) EXPECT_EQ(Clip(i)->framesStepped(), steps[static_cast<size_t>(i)]) << i;
}
