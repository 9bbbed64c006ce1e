#pragma once
#include "platform/Color.h"
#include "platform/Vector2.h"
#include <string>
#include <vector>

class Image;
class Text;
class Widget;

// The wheel as the player sees it: one coloured sector per prize of the wheel's table, with lines
// between them, lights around the rim, each sector's amount and icon, a hub and the pointer at
// the top. Turning it turns every piece about the centre; the labels stay upright.
class SpinWheelFace {
public:
    struct Look {
        std::vector<Color> sectorColors{{0.26f, 0.55f, 0.98f, 1.f}, {1.f, 0.7f, 0.12f, 1.f}, {0.93f, 0.27f, 0.36f, 1.f},
                                        {0.55f, 0.33f, 0.93f, 1.f}, {0.2f, 0.76f, 0.42f, 1.f}};
        Color rimColor{0.16f, 0.18f, 0.32f, 1.f};
        Color lightColor{1.f, 0.93f, 0.6f, 1.f};
        Color lineColor{1, 1, 1, 0.9f};
        Color textColor{1, 1, 1, 1};
        Color pointerColor{0.95f, 0.25f, 0.3f, 1.f};
    };
    // A wheel `diameter` canvas units across, centred at `position`; the turning part is
    // "spinWheelTransform".
    void Build(Widget& parent, float diameter, Vector2 position, const Look& look);
    // The wheel's turn about the axis out of the screen, degrees counter-clockwise.
    void SetAngle(float z);
    float angle() const { return z_; }
    Widget* transform() const { return wheel_; }
    void RefreshTexts();

    // For a look at the drawing: the sector images, in the table's order.
    const std::vector<Image*>& sectors() const { return sectors_; }

private:
    struct Placed {
        Widget* widget;
        float angle;   // clockwise from the top of the wheel, degrees
        float radius;  // from the centre, canvas units
        bool turns;    // the picture turns with the wheel (else only its place does)
    };
    Widget* wheel_ = nullptr;
    std::vector<Image*> sectors_;
    std::vector<float> sectorStarts_;
    std::vector<Placed> placed_;
    std::vector<Text*> jackpotTexts_;
    float z_ = 0.f;
};
