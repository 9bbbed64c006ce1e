#include "cells/CellLooks.h"
#include "cells/PlayerController.h"
#include "game/MatchState.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Mathf.h"
#include "platform/ParticleSystem.h"
#include "platform/Rigidbody2D.h"
#include "platform/Scene.h"
#include "platform/SpriteMask.h"
#include "platform/SpriteRenderer.h"
#include "platform/TextMesh.h"
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
template <class T>
bool SameBits(const T& a, const T& b) { return std::memcmp(&a, &b, sizeof(T)) == 0; }
}

void CellLooks::FormChanged() {
    faceMemo_.settled = false;
    crownMemo_.set = false;
    maskHasBodyShape_ = false;
}

void CellLooks::SetBodyColor(Color c) {
    if (cell_.playerBodyRenderer) cell_.playerBodyRenderer->color = c;
}

void CellLooks::CheckCrown() {
    PlayerController& c = cell_;
    const bool circle = c.currentCharacterType == CharacterType::Circle;
    // The leader in circle form wears the crown in the thorn's place.
    const bool crown = c.isFirst && circle;
    const bool thorn = !crown && circle;
    // The crown does not turn with the body, but it grows with it.
    if (crown && c.crownRenderer) c.crownRenderer->transform()->parent()->localScale = c.characterTransform->localScale;
    if (crownMemo_.set && crownMemo_.crown == crown && crownMemo_.thorn == thorn) return;
    if (c.crownRenderer) c.crownRenderer->enabled = crown;
    if (c.thornRenderer) c.thornRenderer->enabled = thorn;
    crownMemo_ = {crown, thorn, true};
}

// ---------------------------------------------------------------- name label

void CellLooks::CheckInfoCanvas() {
    PlayerController& c = cell_;
    if (!c.infoCanvas) return;
    float m = static_cast<float>(std::min(c.currentMass, c.maxMass));
    c.infoCanvas->localPosition.y = static_cast<float>(Mathf::IntPart(4.5f + m * 0.011f));
    float k = 0.006f + m * 0.00001f;
    c.infoCanvas->localScale = {k, k, k};
}

void CellLooks::CheckInfoCanvasVisible() {
    PlayerController& c = cell_;
    // Whether the name shows follows from whether the body is seen (below).
    if (!c.infoCanvas || !c.scene().render.looksShown) return;
    bool shown = InfoCanvasShown();
    if (c.isRendererVisible && c.isInfoCanvasEnabled) {
        if (!shown) {
            ShowInfoCanvas(true);
            CheckInfoCanvas();
        }
    } else if (shown) {
        ShowInfoCanvas(false);
    }
}

bool CellLooks::InfoCanvasShown() {
    if (!labelMemo_.known) {
        labelMemo_.shown = cell_.infoCanvas->gameObject->activeSelf();
        labelMemo_.known = true;
    }
    return labelMemo_.shown;
}

void CellLooks::ShowInfoCanvas(bool shown) {
    cell_.infoCanvas->gameObject->SetActive(shown);
    labelMemo_.shown = shown;
    labelMemo_.known = true;
}

void CellLooks::CheckRendererVisible() {
    PlayerController& c = cell_;
    // Whether a camera sees the body matters only to what is drawn: its name label and the
    // smoothing of its motion between steps.
    if (!c.scene().render.looksShown) return;
    Camera* cam = MatchState::instance->mainCamera;
    float radius = 4.f * c.characterTransform->localScale.x + 1.f;
    c.isRendererVisible = cam && cam->IsVisible(c.transform()->position().xy(), radius);
    if (c.playerBodyRenderer) c.playerBodyRenderer->isVisible = c.isRendererVisible;
    if (c.rb && c.rb->interpolate != c.isRendererVisible) c.rb->interpolate = c.isRendererVisible;
}

void CellLooks::ChangeNickNameText() {
    if (cell_.nickNameText) cell_.nickNameText->text = cell_.name;
}

void CellLooks::ChangeNickNameFont(const std::string& pNewFont) {
    if (cell_.nickNameText && cell_.nickNameText->font != pNewFont) cell_.nickNameText->font = pNewFont;
}

// ---------------------------------------------------------------- face and skin

bool CellLooks::FacesRightNearUpright(const Transform& body) {
    const float a = body.localEulerAngles().z;
    return (a >= -1.f && a <= 91.f) || (a >= 269.f && a <= 361.f);
}

void CellLooks::CheckEyePosition() {
    PlayerController& c = cell_;
    // Only the picture shows where the face sits.
    if (!c.scene().render.looksShown) return;
    // Heading into the right half the face sits as drawn; into the left half it is mirrored top
    // to bottom, so a cell never shows its face, thorn or teeth upside down. The eye slides to
    // its mirrored place; the thorn jumps.
    // The heading's angle decides only near straight up or down: elsewhere the sign of the turned
    // x axis does, without the arc tangent (the margins are far wider than its rounding). Both
    // tests are made without branching on them: which side a cell faces is as good as random
    // from one cell to the next.
    FaceMemo& f = faceMemo_;
    const Vector3 ax = c.characterTransform->localRotation * Vector3{1.f, 0.f, 0.f};
    bool right = ax.x > 0.f;
    const bool left = (ax.x < 0.f) & (std::fabs(ax.y) < -50.f * ax.x);  // within about 89 degrees of straight left
    if (!(right | left)) right = FacesRightNearUpright(*c.characterTransform);
    if (f.settled && f.settledRight == right && SameBits(f.eyeY, c.startEyeYPosition) &&
        SameBits(f.thornY, c.startThornYPosition))
        return;
    // Upright (0, 0, 0) or mirrored (180, 0, 0) in Euler angles: two turns, made once.
    static const Quaternion upright = Quaternion::Euler(0.f, 0.f, 0.f), mirrored = Quaternion::Euler(180.f, 0.f, 0.f);
    const Quaternion turn = right ? upright : mirrored;
    bool eyeInPlace = true;
    if (c.eyeRenderer) {
        Transform* eye = c.eyeRenderer->transform();
        Vector3 p = eye->localPosition;
        Vector3 target{p.x, right ? c.startEyeYPosition : -c.startEyeYPosition, 0.f};
        eye->localPosition = Vector3::MoveTowards(p, target, 50.f * c.scene().time.deltaTime());
        eye->localRotation = turn;
        eyeInPlace = SameBits(eye->localPosition, target);
    }
    if (c.thornRenderer) {
        Transform* thorn = c.thornRenderer->transform();
        thorn->localPosition = {thorn->localPosition.x, right ? c.startThornYPosition : -c.startThornYPosition, 0.f};
        thorn->localRotation = turn;
    }
    if (c.teethsTransform) c.teethsTransform->localRotation = turn;
    f.settled = eyeInPlace;
    f.settledRight = right;
    f.eyeY = c.startEyeYPosition;
    f.thornY = c.startThornYPosition;
}

void CellLooks::CheckSkinType() {
    PlayerController& c = cell_;
    switch (c.currentSkinType) {
        case SkinType::Moving: CheckEyeAnimTimer(); break;
        case SkinType::Premium: CheckPremiumParticleTimer(); break;
        case SkinType::Special:
            // The effect stays clipped to whichever body shape the cell has now.
            if (c.specialSpriteMask && c.playerBodyRenderer && !maskHasBodyShape_) {
                c.specialSpriteMask->sprite = c.playerBodyRenderer->sprite;
                maskHasBodyShape_ = true;
            }
            break;
        default: break;
    }
}

void CellLooks::CheckEyeAnimTimer() {
    PlayerController& c = cell_;
    // The next second's wait runs while the blink plays.
    if (c.eyeAnimTimer > 0.f) {
        c.eyeAnimTimer -= c.scene().time.deltaTime();
    } else {
        c.eyeAnimTimer = 1.f;
        if (c.eyeRenderer && c.scene().render.looksShown) c.StartCoroutine(EyeAnimation());
    }
}

void CellLooks::CheckPremiumParticleTimer() {
    PlayerController& c = cell_;
    if (c.premiumParticleTimer > 0.f) {
        c.premiumParticleTimer -= c.scene().time.deltaTime();
    } else {
        c.premiumParticleTimer = 3.f;
        if (c.premiumParticle && c.scene().render.looksShown) c.premiumParticle->Play();
    }
}

Sequence CellLooks::EyeAnimation() {
    PlayerController& c = cell_;
    // A blink: the eye squashes to a line and opens again, each half in about 0.12 s.
    Transform* eye = c.eyeRenderer->transform();
    const Vector3 open{eye->localScale.x, c.startEyeYScale, eye->localScale.z};
    Vector3 target{eye->localScale.x, 0.f, eye->localScale.z};
    for (int half = 0; half < 2; ++half) {
        float t = 0.f;
        while (t < 1.f) {
            eye->localScale = Vector3::Lerp(eye->localScale, target, t);
            t += c.scene().time.deltaTime() * 8.5f;
            co_await NextFrame{};
        }
        target = open;
    }
}
