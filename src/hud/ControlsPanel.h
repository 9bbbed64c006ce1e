#pragma once
#include "platform/Color.h"
#include "platform/Vector2.h"
#include "platform/Vector3.h"
#include <cstdint>

class Button;
class Image;
class InGameUIManager;
class Text;
class VirtualJoystick;
class Widget;

// The in-match controls: the touch area with the floating stick and the block of the boost and
// bomb buttons. Owns their widgets; the rest of the game reaches them through InGameUIManager.
class ControlsPanel {
public:
    struct Look {
        Color invisible{0, 0, 0, 0};
        float stickSize = 320.f;   // canvas units
        float knobSize = 140.f;
        float buttonSize = 230.f;
    };
    // Builds the widgets under `root` and the stick on the manager's object.
    void Build(InGameUIManager& ui, Widget& root, const Look& look);

    // Match start: stick and buttons shown, both fills full.
    void Show();
    // Releases and hides the stick (end of a drag, end of a match, the break panel).
    void ReleaseStick();
    void ApplyColors(Color background, Color image);
    // Enables or greys a button: the icon keeps its colour, its alpha is `alpha` or 50 of 255.
    void SetBoostEnabled(bool on, uint8_t alpha);
    void SetBombEnabled(bool on, uint8_t alpha);
    void SetBombCount(int32_t count);
    void SetBoostFill(float amount);
    void SetBombFill(float amount);
    // The button block in the bottom-right (1) or bottom-left (-1) corner; other values keep it.
    void PlaceButtons(int32_t side);
    // A press of the button as a finger makes it: nothing while it is greyed.
    void PressBoost();
    void PressBomb();

    VirtualJoystick& stick() const { return *stick_; }
    // How far from the stick's centre a finger gives full input, in canvas units.
    float StickReach() const;

private:
    Widget* buttonsPanel_ = nullptr;
    Button* boostButton_ = nullptr;
    Button* bombButton_ = nullptr;
    Image* boostBackgroundImage_ = nullptr;
    Image* bombBackgroundImage_ = nullptr;
    Image* boostImage_ = nullptr;
    Image* bombImage_ = nullptr;
    Text* bombCountText_ = nullptr;
    VirtualJoystick* stick_ = nullptr;
};
