#pragma once
#include "platform/Color.h"
#include "platform/Vector2.h"
#include <functional>
#include <string>

class Button;
class InputField;
class Image;
class Text;
class Widget;

// The building blocks the menu's panels share: labels, pictures and buttons placed by anchor,
// size and position in canvas units. Art is white, tinted by the colour it is given.
class MenuWidgets {
public:
    // Anchors and pivot at one point of the parent (x, y in 0..1).
    static void Place(Widget& w, Vector2 anchor, Vector2 size, Vector2 position);
    static Text* Label(Widget& parent, const std::string& name, Vector2 size, Vector2 position, int fontSize, Color color);
    static Image* Picture(Widget& parent, const std::string& name, const std::string& sprite, Vector2 size,
                          Vector2 position, Color color = {1, 1, 1, 1});
    // A button of a sprite and tint with a centred one-line label child named "Text" (no label
    // when fontSize is 0).
    static Button* MakeButton(Widget& parent, const std::string& name, const std::string& sprite, Color color,
                              Vector2 size, Vector2 position, int fontSize, Color textColor, std::function<void()> onClick);
    static Text* LabelOf(Button& b);
    // A one-line text field on the white field sprite: centred text in `textColor`, its hint in
    // the same colour, lighter, so it still reads on the white.
    static InputField* Field(Widget& parent, const std::string& name, Vector2 size, Vector2 position, int fontSize,
                             int characterLimit, Color fieldColor, Color textColor);
    // A panel's close button, "ExitButton": the round button with the cross, the same on every panel.
    static Button* CloseButton(Widget& panel, Color color, Vector2 position, std::function<void()> onClick);
    // A firm dark rim round a light label, so it reads on every tint, sheen and fill behind it.
    static void FirmRim(Text& t);
    // An accent colour drawn towards a panel's text colour, so the accent reads on the panel by
    // day (a deeper tone) and at night (a lighter one).
    static Color TowardText(Color accent, Color text);
};
