#include "menu/SkinPicture.h"
#include "menu/MenuWidgets.h"
#include "platform/ui/Image.h"

namespace {
// The cell's own proportions, in game units of a body 8 across (radius 4): the face art is 6.4
// across with its centre (the eye point) at (-0.25, 2.6); the thorn, 2.56 across, sits at y 4.2;
// the teeth ring art is 10 across. The picture is 12 units tall with the body a little below its
// centre, so the thorn's points stay inside it.
constexpr float kUnits = 12.f;
constexpr float kBodyY = -0.5f;
}  // namespace

void SkinPicture::Build(Widget& parent, const std::string& name, float size, Vector2 position, const std::string& bodySprite) {
    unit_ = size / kUnits;
    root_ = parent.AddChild<Widget>(name);
    MenuWidgets::Place(*root_, {0.5f, 0.5f}, {size, size}, position);
    const float u = unit_;
    teeth_ = MenuWidgets::Picture(*root_, "teethImages", "cell_teeth", {10.f * u, 10.f * u}, {0.f, kBodyY * u});
    thorn_ = MenuWidgets::Picture(*root_, "thornImage", "thorn", {2.56f * u, 2.56f * u}, {0.f, (kBodyY + 4.2f) * u});
    body_ = MenuWidgets::Picture(*root_, "playerBodyImage", bodySprite, {8.f * u, 8.f * u}, {0.f, kBodyY * u});
    faceHeight_ = 6.4f * u;
    face_ = MenuWidgets::Picture(*root_, "skinImage", "", {6.4f * u, faceHeight_}, {-0.25f * u, (kBodyY + 2.6f) * u});
}

void SkinPicture::SetFace(const std::string& faceSprite) {
    if (face_) face_->sprite = faceSprite;
}

void SkinPicture::SetColor(Color c) {
    if (!body_) return;
    for (Image* img : {teeth_, thorn_, body_}) img->color = c;
}

Color SkinPicture::color() const { return body_ ? body_->color : Color{}; }

float SkinPicture::faceHeight() const { return face_ ? face_->sizeDelta.y : 0.f; }

void SkinPicture::SetFaceHeight(float h) {
    if (face_) face_->sizeDelta.y = h;
}

Vector2 SkinPicture::bodyCentre() const { return {0.f, kBodyY * unit_}; }
