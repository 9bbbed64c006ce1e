/*
 * Feeds pointer events and key input to the on-screen stick of a running match and checks that the
 * stick's direction, the match's player input and the local cell's velocity agree. Other cases set
 * a saved preference, a cell's type or a cool-down value, run the interface's check or let time
 * pass, and read the buttons and images back by widget name. A match has to be started first,
 * because the accessors reach through the built world.
 */
#include "support/GameFixture.h"
#include "hud/InGameUIManager.h"
#include "hud/VirtualJoystick.h"
#include "platform/Rigidbody2D.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/Widgets.h"

class ControlsTest : public GameFixture {
protected:
    // The scene values are written before Build so that the world is made from them; the screen
    // size comes last because the canvas belongs to that world.
    void Match() {
        scene["match"]["playerCount"] = 1;
        scene["farm"]["foodCount"] = 0;
        Build();
        StartMatch(GameMode::FFA);
        world->canvas->SetScreenSize(1920, 1080);
    }
    InGameUIManager& ui() { return *world->inGameUI; }
    VirtualJoystick& stick() { return ui().controls().stick(); }
    // The controls by the names a script uses.
    template <class T = Widget>
    T& W(const std::string& name) {
        T* w = FindWidget<T>(*world->canvas, name);
        EXPECT_NE(w, nullptr) << name;
        return *w;
    }
    // Screen pixels (y down) of a canvas point (y up); the canvas is 1920 x 1080 here.
    Vector2 Px(Vector2 canvasPt) { return world->canvas->CanvasToScreen(canvasPt); }
};

TEST_F(ControlsTest, DragTurnsIntoADirectionOfAtMostUnitLength) {
    Match();
    EventSystem& es = *world->events;
    Vector2 centre{600.f, 400.f};
    es.PointerDown(0, Px(centre));
    EXPECT_TRUE(stick().isClicked);
    EXPECT_TRUE(ui().isClickedMoveJoystick);
    EXPECT_EQ(stick().bgImg->color, stick().bgVisible);
    float w = stick().bgImg->rectSize().x;
    // Offsets are fractions of the background's width w. Along one axis 0.4 w gives 0.7, while 0.8
    // w stops at 1; the diagonal gives 0.7071 on both axes, which is again length 1. Canvas y goes
    // into the direction's z, and the direction's y stays 0.
    struct Case { Vector2 offset; Vector3 input; } cases[] = {
        {{0.4f * w, 0.f}, {0.7f, 0.f, 0.f}},
        {{0.8f * w, 0.f}, {1.f, 0.f, 0.f}},
        {{0.f, -0.4f * w}, {0.f, 0.f, -0.7f}},
        {{0.5f * w, 0.5f * w}, {0.70710678f, 0.f, 0.70710678f}},
    };
    for (const Case& c : cases) {
        es.PointerMove(0, Px(centre + c.offset));
        EXPECT_NEAR(stick().InputDirection.x, c.input.x, 1e-4f);
        EXPECT_NEAR(stick().InputDirection.z, c.input.z, 1e-4f);
        EXPECT_FLOAT_EQ(stick().InputDirection.y, 0.f);
        // The knob moves in step with the direction: a full push puts it w / 4.5 from its rest, a
        // push of 0.7 puts it 0.7 of that way.
        EXPECT_NEAR(stick().jsImg->anchoredPosition.x, c.input.x * w / 4.5f, 1e-2f);
        // What the stick holds is what the match steers the cell with.
        EXPECT_TRUE(gm().playerInput.IsHeld());
        EXPECT_EQ(gm().playerInput.Direction(), stick().InputDirection);
    }
    // The match pushes the cell on the fixed steps while the stick is held.
    local().rb->SetVelocity({0.f, 0.f});
    // The loop's last case left the stick at 0.7071 on x, so the velocity zeroed just before has
    // to turn positive.
    Frames(3);
    EXPECT_GT(local().rb->velocity().x, 0.f);
    es.PointerUp(0, Px(centre));
    EXPECT_FALSE(stick().isClicked);
    EXPECT_EQ(stick().InputDirection, Vector3::zero());
    EXPECT_EQ(stick().bgImg->color, stick().invisible);
    EXPECT_FALSE(stick().bgImg->raycastTarget);
    EXPECT_FALSE(ui().isClickedMoveJoystick);
    EXPECT_FALSE(gm().playerInput.IsHeld());
    EXPECT_EQ(gm().playerInput.Direction(), Vector3::zero());
    // Released, the cell is pushed no more.
    local().rb->SetVelocity({0.f, 0.f});
    Frames(3);
    EXPECT_FLOAT_EQ(local().rb->velocity().x, 0.f);
}

// No PointerMove comes between press and release, so the release has to work without any drag.
TEST_F(ControlsTest, ATapWithoutMovingShowsAndReleasesTheStick) {
    Match();
    Vector2 at = Px({700.f, 500.f});
    world->events->PointerDown(0, at);
    EXPECT_TRUE(stick().isClicked);
    world->events->PointerUp(0, at);
    EXPECT_FALSE(stick().isClicked);
    EXPECT_EQ(stick().bgImg->color, stick().invisible);
    EXPECT_FALSE(ui().isClickedMoveJoystick);
    stick().SetKeyInput({1.f, 0.f});  // the keys steer again at once
    EXPECT_FLOAT_EQ(stick().InputDirection.x, 1.f);
    EXPECT_FLOAT_EQ(gm().playerInput.Direction().x, 1.f);
}

TEST_F(ControlsTest, ATouchAtTheCentreGivesNoInput) {
    Match();
    Vector2 centre{900.f, 500.f};
    world->events->PointerDown(0, Px(centre));
    // Moving one unit away and back ends in an offset of zero. Normalising a zero vector can give
    // NaN, and that would fail the check below as well, since no comparison with NaN holds.
    world->events->PointerMove(0, Px(centre + Vector2{1.f, 0.f}));
    world->events->PointerMove(0, Px(centre));
    EXPECT_NEAR(stick().InputDirection.magnitude(), 0.f, 1e-6f);
    Vector3 before = local().transform()->position();
    // The velocity is cleared so that motion left over from before is not taken for input from the
    // stick.
    local().rb->SetVelocity({0.f, 0.f});
    Frames(5);
    EXPECT_NEAR(Vector3::Distance(local().transform()->position(), before), 0.f, 1e-3f);
}

TEST_F(ControlsTest, ButtonLayoutFollowsTheSavedSide) {
    Match();
    struct Case { int value; Vector2 anchor, panel, boost, bomb; } cases[] = {
        {1, {1, 0}, {-335, 250}, {210, -300}, {510, -300}},
        {-1, {0, 0}, {335, 250}, {460, -300}, {160, -300}},
        {0, {0, 0}, {335, 250}, {460, -300}, {160, -300}},  // unchanged from the last layout
    };
    // The rows must run in this order: 0 picks no side of its own, so its expected values are
    // those the -1 row left behind.
    for (const Case& c : cases) {
        PlayerPrefs::SetInt("ButtonPositions", c.value);
        ui().CheckButtonPositions();
        EXPECT_EQ(W("buttonsPanel").anchorMin, c.anchor);
        EXPECT_EQ(W("buttonsPanel").anchorMax, c.anchor);
        EXPECT_EQ(W("buttonsPanel").anchoredPosition, c.panel);
        EXPECT_EQ(W<Button>("boostButton").anchoredPosition, c.boost);
        EXPECT_EQ(W<Button>("bombButton").anchoredPosition, c.bomb);
    }
    // Both layouts keep the bomb button nearer the screen edge.
    PlayerPrefs::SetInt("ButtonPositions", 1);
    ui().CheckButtonPositions();
    // The offsets change places with the side: on the right the bomb sits at 510 and the boost at
    // 210, on the left at 160 and 460.
    EXPECT_GT(W<Button>("bombButton").canvasPivot().x, W<Button>("boostButton").canvasPivot().x);
    PlayerPrefs::SetInt("ButtonPositions", -1);
    ui().CheckButtonPositions();
    EXPECT_LT(W<Button>("bombButton").canvasPivot().x, W<Button>("boostButton").canvasPivot().x);
}

TEST_F(ControlsTest, ButtonStatesFollowTheCell) {
    Match();
    Seconds(0.3);
    uint8_t on = ui().buttonsImageDefaultAlpha;
    EXPECT_TRUE(W<Button>("boostButton").interactable);
    EXPECT_EQ(Color::ToByte(W<Image>("boostImage").color.a), on);
    local().ChangeCharacterType(CharacterType::Ghost);
    Seconds(0.25);
    EXPECT_FALSE(W<Button>("boostButton").interactable);
    EXPECT_FALSE(W<Button>("bombButton").interactable);
    EXPECT_NEAR(W<Image>("boostImage").color.a * 255.f, 50.f, 0.5f);
    // A ghost cannot throw, but its bombs are not taken away, so the count still reads 3.
    EXPECT_EQ(W<Text>("bombCountText").text, "3");
    local().ChangeCharacterType(CharacterType::Circle);
    local().bombCount = 0;
    Seconds(0.25);
    EXPECT_TRUE(W<Button>("boostButton").interactable);
    // Back as a circle, the cell gets its boost button again, while the bomb button also needs a
    // bomb left.
    EXPECT_FALSE(W<Button>("bombButton").interactable);
    EXPECT_EQ(W<Text>("bombCountText").text, "0");
    W<Button>("bombButton").Click();  // no bombs: nothing thrown
    EXPECT_EQ(world->recorder->stats().bombs, 0);
}

TEST_F(ControlsTest, CoolDownFillsTheButtonBackgrounds) {
    Match();
    EXPECT_FLOAT_EQ(W<Image>("boostBackgroundImage").fillAmount, 1.f);
    // A value of 1.25 gives half a fill, the same as the real cool-down shows below 1.25 s after
    // the click. The bomb runs on another scale, where a value of 1 gives 0.8.
    ui().CheckBoostButtonImageFill(1.25f);
    EXPECT_FLOAT_EQ(W<Image>("boostBackgroundImage").fillAmount, 0.5f);
    ui().CheckBombButtonImageFill(1.f);
    EXPECT_FLOAT_EQ(W<Image>("bombBackgroundImage").fillAmount, 0.8f);
    local().EatFood(1000);
    Seconds(2);  // the shield is off
    W<Button>("boostButton").Click();
    EXPECT_FALSE(local().isCanBoost);
    Seconds(1.25);
    EXPECT_NEAR(W<Image>("boostBackgroundImage").fillAmount, 0.5f, 0.03f);
    // With the 1.25 s before, this makes 2.65 s since the click, enough for the boost to be ready
    // again.
    Seconds(1.4);
    EXPECT_TRUE(local().isCanBoost);
}

TEST_F(ControlsTest, DarkModeRecoloursTheControls) {
    Match();
    ui().CheckDarkMode(true);
    // Nothing touches the stick here, so the check is on the stored colours, which the background
    // takes on when it is pressed.
    EXPECT_EQ(stick().bgVisible, ui().darkModeButtonsBackgroundColor);
    EXPECT_EQ(stick().joystickVisible, ui().darkModeButtonsImageColor);
    EXPECT_EQ(W<Image>("boostBackgroundImage").color, ui().darkModeButtonsBackgroundColor);
    EXPECT_EQ(W<Text>("bombCountText").color, ui().darkModeButtonsImageColor);
    // The byte is cut, not rounded: an alpha of 0.5 makes 127.5 and is kept as 127.
    EXPECT_EQ(ui().buttonsImageDefaultAlpha, static_cast<uint8_t>(ui().darkModeButtonsImageColor.a * 255.f));
}

TEST_F(ControlsTest, KeysSteerThroughTheStickAndReleaseIt) {
    Match();
    // Keys set the same state as a touch: (0, 1) marks the stick as clicked and gives z = 1, which
    // pushes the cell along y.
    stick().SetKeyInput({0.f, 1.f});
    EXPECT_TRUE(stick().isClicked);
    EXPECT_EQ(stick().InputDirection, (Vector3{0.f, 0.f, 1.f}));
    local().rb->SetVelocity({0.f, 0.f});
    Frames(3);
    EXPECT_GT(local().rb->velocity().y, 0.f);
    // A zero key vector counts as letting go and has to clear the direction as lifting the finger
    // does.
    stick().SetKeyInput({0.f, 0.f});
    EXPECT_FALSE(stick().isClicked);
    EXPECT_EQ(stick().InputDirection, Vector3::zero());
}
