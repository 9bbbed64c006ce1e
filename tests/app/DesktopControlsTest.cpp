#include "support/GameFixture.h"
#include "app/DesktopControls.h"
#include "hud/InGameUIManager.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Renderer.h"
#include "platform/ReviewService.h"
#include "menu/MenuUIManager.h"
#include "platform/ui/Button.h"
#include "support/Widgets.h"
#include <SDL.h>

// The desktop's keys and gamepad through the real scene: what each does in play, on a panel and
// on the result.
class DesktopControlsTest : public GameFixture {
protected:
    std::unique_ptr<DesktopControls> controls;
    void Match() {
        scene["match"]["playerCount"] = 8;
        scene["farm"]["foodCount"] = 0;
        Build();
        StartMatch(GameMode::FFA);
        gm().isFreezeAI = true;
        controls = std::make_unique<DesktopControls>(*world);
        Input::Reset();
        Seconds(1);
    }
    void TearDown() override {
        Input::Reset();
        controls.reset();
        GameFixture::TearDown();
    }
    // A key pressed and let go within one frame, as a quick tap on it comes.
    void Tap(Input::Key k) {
        Input::SetKey(k, true);
        Input::SetKey(k, false);
        controls->Apply();
        Input::EndFrame();
        Frames(1);
    }
    std::string Focused() const {
        Button* b = controls->focus().focused();
        return b ? b->name : std::string();
    }
};

TEST_F(DesktopControlsTest, InPlayThePadBoostsBombsAndPausesAndBackAnswersThePanel) {
    using K = Input::Key;
    Match();
    ASSERT_TRUE(controls->InPlay());
    ASSERT_TRUE(local().isCanBoost);
    Tap(K::PadA);
    EXPECT_FALSE(local().isCanBoost);  // the boost went off
    ASSERT_TRUE(local().isCanThrowBomb);
    const int bombs = local().bombCount;
    Tap(K::PadB);
    EXPECT_FALSE(local().isCanThrowBomb);
    EXPECT_EQ(local().bombCount, bombs - 1);

    // Start, Esc and the pad's Back open the exit panel in play; Esc, Back and pad B answer it no.
    struct Case { K open, close; } cases[] = {
        {K::PadStart, K::PadB}, {K::Escape, K::Escape}, {K::Escape, K::PadB}, {K::PadStart, K::Escape},
    };
    for (const Case& c : cases) {
        Tap(c.open);
        Seconds(0.5);
        ASSERT_TRUE(Shown("exitPanel"));
        EXPECT_FALSE(controls->InPlay());
        Tap(c.close);
        EXPECT_FALSE(Shown("exitPanel"));
        EXPECT_FALSE(local().isDeath);
        EXPECT_TRUE(controls->InPlay());
    }
}

TEST_F(DesktopControlsTest, OnAPanelTheArrowsMoveTheFocusAndConfirmPressesIt) {
    using K = Input::Key;
    Match();
    Tap(K::Escape);
    Seconds(0.5);
    ASSERT_TRUE(Shown("exitPanel"));
    // The keys work the panel now: they steer nothing.
    Input::SetKey(K::Right, true);
    controls->Apply();
    EXPECT_EQ(world->inGameUI->StickDirection(), Vector3::zero());
    Input::SetKey(K::Right, false);
    Input::EndFrame();
    EXPECT_EQ(Focused(), "ExitPanelAnswerButton/0");
    // A first confirm with nothing chosen only shows where the focus is.
    controls->focus().Clear();
    Tap(K::Confirm);
    EXPECT_EQ(Focused(), "ExitPanelAnswerButton/0");
    EXPECT_TRUE(Shown("focusRing"));
    Tap(K::Down);
    EXPECT_EQ(Focused(), "ExitPanelAnswerButton/1");
    Tap(K::Up);
    Tap(K::Left);
    EXPECT_EQ(Focused(), "ExitPanelAnswerButton/1");  // round the ends
    Tap(K::PadA);  // "yes": the life ends
    EXPECT_TRUE(local().isDeath);
    EXPECT_FALSE(Shown("focusRing"));

    // On the result, A goes on to the menu as its button would; the ring never showed.
    Seconds(4);
    ASSERT_TRUE(world->inGameUI->IsPlayerStatisticPanelShown());
    Tap(K::PadA);
    EXPECT_FALSE(world->inGameUI->IsPlayerStatisticPanelShown());
    EXPECT_EQ(gm().currentGameState, GameState::Menu);
}

TEST_F(DesktopControlsTest, BackLeavesTheResultAsItsMenuButtonDoes) {
    Match();
    local().TakingDamage(nullptr);
    Tap(Input::Key::Escape);  // dead, before the result: nothing to pause or close
    EXPECT_FALSE(Shown("exitPanel"));
    Seconds(4);
    ASSERT_TRUE(world->inGameUI->IsPlayerStatisticPanelShown());
    Tap(Input::Key::Escape);
    EXPECT_FALSE(world->inGameUI->IsPlayerStatisticPanelShown());
    EXPECT_EQ(gm().currentGameState, GameState::Menu);
}

TEST_F(DesktopControlsTest, APressAndAReleaseInOneFrameClickAButtonExactlyOnce) {
    // The window's own event pump, as a touchpad tap or a fast click comes: both events arrive
    // before the frame that handles them.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    Log::SetQuiet(true);
    Match();
    auto window = Renderer::CreateWindowed("taps", 800, 600);
    ASSERT_NE(window, nullptr);
    world->canvas->SetScreenSize(window->width(), window->height());
    local().TakingDamage(nullptr);
    Seconds(4);
    ASSERT_TRUE(world->inGameUI->IsPlayerStatisticPanelShown());
    auto* menu = FindWidget<Button>(*world->canvas, "PlayerStatisticPanelExitButton/0");
    ASSERT_NE(menu, nullptr);
    int clicks = 0;
    menu->onClick = [&clicks, go = menu->onClick] {
        ++clicks;
        go();
    };
    const Widget::Rect r = menu->canvasRect();
    const Vector2 at = world->canvas->CanvasToScreen({r.x + r.w * 0.5f, r.y + r.h * 0.5f});
    struct Case { Uint32 down, up; } cases[] = {{SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}, {SDL_FINGERDOWN, SDL_FINGERUP}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.down == SDL_FINGERDOWN ? "finger" : "mouse");
        if (c.down == SDL_FINGERDOWN) {
            // Back to a result for the second way of tapping.
            world->inGameUI->Close();
            StartMatch(GameMode::FFA);
            Seconds(1);
            local().TakingDamage(nullptr);
            Seconds(4);
            ASSERT_TRUE(world->inGameUI->IsPlayerStatisticPanelShown());
        }
        for (Uint32 type : {c.down, c.up}) {
            SDL_Event e{};
            e.type = type;
            if (type == SDL_FINGERDOWN || type == SDL_FINGERUP) {
                e.tfinger.fingerId = 5;
                e.tfinger.x = at.x / window->width();
                e.tfinger.y = at.y / window->height();
            } else {
                e.button.button = SDL_BUTTON_LEFT;
                e.button.x = static_cast<int>(at.x);
                e.button.y = static_cast<int>(at.y);
            }
            ASSERT_EQ(SDL_PushEvent(&e), 1);
        }
        clicks = 0;
        ASSERT_TRUE(window->PumpEvents(world->events.get()));
        controls->Apply();
        Frames(1);
        EXPECT_EQ(clicks, 1);
        EXPECT_EQ(gm().currentGameState, GameState::Menu);
    }
    Log::SetQuiet(false);
}

TEST_F(DesktopControlsTest, BackOnTheStoresReviewCardIsNotNowAndLeavesThePanelBehindIt) {
    scene["services"]["reviewAutoClose"] = 600;  // the player answers, not the clock
    PlayerPrefs::SetInt("FirstPlay", 1);
    Build();
    controls = std::make_unique<DesktopControls>(*world);
    Seconds(2.1);
    world->menu->ClickSettingsButton();
    Seconds(1.1);
    ASSERT_TRUE(Shown("settingsPanel"));
    gm().RequestAndroidReview();
    Seconds(0.6);
    ASSERT_TRUE(world->review->dialogShown());
    Tap(Input::Key::Escape);
    EXPECT_FALSE(world->review->dialogShown());
    EXPECT_EQ(world->review->ratings(), std::vector<int>{0});
    EXPECT_TRUE(Shown("settingsPanel"));
    Tap(Input::Key::Escape);  // and now back closes the panel
    Seconds(1.1);
    EXPECT_FALSE(Shown("settingsPanel"));
}
