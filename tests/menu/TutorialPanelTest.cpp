#include "menu/MenuPanelFixture.h"
#include "app/DataError.h"
#include "platform/VideoClip.h"

// The tutorial of clips: opened by the first press of Play (closing it goes on to the match) or
// on its own, one page and one playing clip at a time.
class TutorialPanelTest : public MenuPanelFixture {
protected:
    const VideoClip* Clip(int i) { return menu().TutorialClip(i); }
    // Which page's holder shows, -1 for none; every other clip must be stopped at its start.
    int PageShown() {
        int shown = -1;
        for (int i = 0; i < menu().TutorialPageCount(); ++i) {
            if (Shown("tutorialClips/" + std::to_string(i))) {
                EXPECT_EQ(shown, -1) << "two pages at once";
                shown = i;
            } else {
                EXPECT_FALSE(Clip(i)->isPlaying()) << i;
                EXPECT_EQ(Clip(i)->position(), 0.0) << i;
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
    ASSERT_EQ(menu().TutorialPageCount(), 3);
    EXPECT_EQ(PageShown(), 0);
    // The clip of the game's own footage plays: its frames move on with the time.
    ASSERT_TRUE(Clip(0)->loaded());
    EXPECT_GT(Clip(0)->frameCount(), 5);
    EXPECT_TRUE(Clip(0)->isPlaying());
    EXPECT_EQ(Clip(0)->currentFrame(), 0);
    Seconds(1.05);
    EXPECT_EQ(Clip(0)->currentFrame(), Clip(0)->FrameAt(Clip(0)->position()));
    EXPECT_GT(Clip(0)->currentFrame(), 5);
    EXPECT_FALSE(Arrow(-1));
    EXPECT_TRUE(Arrow(1));

    // Through the pages: each shows alone with the arrows that lead somewhere.
    struct Step {
        int press;
        int page;
        bool previous, next;
    };
    const Step steps[] = {{1, 1, true, true}, {1, 2, true, false}, {-1, 1, true, true}, {-1, 0, false, true}, {1, 1, true, true}};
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
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Clip(i)->isPlaying()) << i;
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
        {{"clips/tutorial_move.gif"}, 0},  // one clip: its next arrow shows and does nothing
        {{"clips/tutorial_move.gif", "clips/tutorial_bomb.gif", "clips/tutorial_boost.gif"}, 2},
        {{"clips/no_such_clip.gif", "clips/tutorial_bomb.gif"}, 1},  // a missing clip: its caption alone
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
        EXPECT_EQ(Clip(0)->loaded(), c.clips[0] != "clips/no_such_clip.gif");
        world.reset();
    }
}

TEST_F(TutorialPanelTest, AClipMustBeAGifInsideTheAssetFolder) {
    const char* refused[] = {"/etc/passwd.gif", "../secret.gif", "clips/../../secret.gif", "clips//a.gif",
                             "clips\\a.gif", "clips/a.png", ".gif", "clips/./a.gif"};
    for (const char* path : refused) {
        scene["menu"]["tutorialClips"] = {path};
        scene["menu"]["tutorialCaptions"] = {"x"};
        EXPECT_THROW(Build(1, false), DataError) << path;
        world.reset();
    }
    scene["menu"]["tutorialClips"] = {"clips/a.gif", "b.gif"};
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
