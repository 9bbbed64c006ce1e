#pragma once
#include "platform/Color.h"
#include "platform/Vector2.h"
#include "platform/ui/Image.h"
#include <string>

class Widget;

// A skin drawn as the arena draws a cell at rest: the ring of teeth and the thorn behind the body,
// the body in the skin's colour, and the skin's face over its top half. Built once; a redraw only
// changes the face and the colour. The shop's cards, the menu's preview and the level-up panel use it.
class SkinPicture {
public:
    // A square picture `size` canvas units across, centred at `position` in `parent`.
    void Build(Widget& parent, const std::string& name, float size, Vector2 position, const std::string& bodySprite);
    void SetFace(const std::string& faceSprite);
    // Body, thorn and teeth take the colour; the face keeps its own.
    void SetColor(Color c);
    Color color() const;

    Widget* root() const { return root_; }
    Image* face() const { return face_; }
    Image* body() const { return body_; }
    Image* thorn() const { return thorn_; }
    Image* teeth() const { return teeth_; }
    // The face's height at rest (canvas units); a blink squeezes it towards 0 and back.
    float faceRestHeight() const { return faceHeight_; }
    float faceHeight() const;
    void SetFaceHeight(float h);
    // Canvas units per game unit of the cell (the body is 8 game units across).
    float unit() const { return unit_; }
    // The body's centre and radius in the picture (canvas units, from the picture's centre).
    Vector2 bodyCentre() const;
    float bodyRadius() const { return 4.f * unit_; }

private:
    Widget* root_ = nullptr;
    Image* teeth_ = nullptr;
    Image* thorn_ = nullptr;
    Image* body_ = nullptr;
    Image* face_ = nullptr;
    float unit_ = 1.f;
    float faceHeight_ = 0.f;
};
