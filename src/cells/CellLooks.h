#pragma once
#include "platform/Color.h"
#include "platform/Sequence.h"
#include <string>

class PlayerController;
class Transform;

// How a cell looks: the face that follows its heading, the crown, the skin's effects, the eye's
// blink, the body's colour and the name label. Nothing here changes how the cell plays, except the
// label's and body's visibility, which the cell reads; what only changes the picture is skipped
// when nothing draws the scene.
class CellLooks {
public:
    explicit CellLooks(PlayerController& cell) : cell_(cell) {}

    // A new life: the crown and thorn are set again at the first frame.
    void Reset() { crownMemo_.set = false; }
    // A change of form: the face, crown, thorn and the effect's mask are placed again.
    void FormChanged();

    void SetBodyColor(Color c);
    void CheckEyePosition();
    void CheckSkinType();
    void CheckCrown();
    void CheckRendererVisible();
    void CheckInfoCanvas();
    void CheckInfoCanvasVisible();
    void ShowInfoCanvas(bool shown);
    void ChangeNickNameText();
    void ChangeNickNameFont(const std::string& pNewFont);

private:
    // The face (eye, thorn, teeth) shows on the heading's side. Once the eye has slid all the
    // way, a frame on the same side would only write back what is there, so it is skipped until
    // the side, a resting height or the parts' places (a change of form) change.
    struct FaceMemo {
        bool settled = false;  // eye, thorn and teeth stand exactly as placed for settledRight
        bool settledRight = true;
        float eyeY = 0.f, thornY = 0.f;  // the resting heights they stand at
    };
    // What the crown and thorn were last set to; nothing but this class shows or hides them.
    struct CrownMemo {
        bool crown = false, thorn = false;
        bool set = false;
    };
    // Whether the name label is shown, as this class (the only one that shows or hides it) last
    // set it; unknown until first read.
    struct LabelMemo {
        bool shown = false;
        bool known = false;
    };
    PlayerController& cell_;
    FaceMemo faceMemo_;
    CrownMemo crownMemo_;
    LabelMemo labelMemo_;
    // Whether the special effect's mask has the body's shape; the body changes shape only with
    // its form, so the mask is copied again only after that.
    bool maskHasBodyShape_ = false;

    bool InfoCanvasShown();
    // The side of a heading within a degree of straight up or down, by its angle.
    static bool FacesRightNearUpright(const Transform& body);
    void CheckEyeAnimTimer();
    void CheckPremiumParticleTimer();
    Sequence EyeAnimation();
};
