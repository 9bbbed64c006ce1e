/*
 * Runs a cell's boost, bomb, ghost form and shield on state kept in the PlayerController, so this
 * class holds nothing but the reference. Using the boost or bomb clears its ready flag and starts
 * a countdown, and the matching Check method must keep being called for the ability to come back.
 * The ghost and shield blinks are coroutines that run until a flag on the cell is cleared. Match
 * listeners are told of each boost, throw, shield and ghost blink.
 */
#include "cells/CellAbilities.h"
#include "cells/Bomb.h"
#include "cells/CellBrain.h"
#include "cells/PlayerController.h"
#include "game/MatchState.h"
#include "game/MatchEvents.h"
#include "game/MatchListener.h"
#include "platform/GameObject.h"
#include "platform/Mathf.h"
#include "platform/Random.h"
#include "platform/Rigidbody2D.h"
#include "platform/Scene.h"
#include "platform/TrailRenderer.h"
#include <algorithm>
#include <cmath>

namespace {
// Dereferences the instance untested, so a match must exist before an ability is used.
MatchState& GM() { return *MatchState::instance; }
}

void CellAbilities::Boost() {
    PlayerController& c = cell_;
    MatchState& gm = GM();
    if (c.playerType == PlayerType::AI && gm.isFreezeAI) return;
    if (!c.isCanBoost || c.currentCharacterType == CharacterType::Ghost) return;
    c.isCanBoost = false;
    c.boostTimer = 2.5f;
    Vector3 v{};
    if (c.playerType == PlayerType::Player) {
        v = gm.PlayerInputDirection();
    } else if (c.aiController) {
        // AvoidingState leaves moveVector pointing at the danger, so a fleeing bot must boost
        // along its negative.
        v = c.aiController->IsAttacking() ? c.aiController->moveVector : c.aiController->moveVector * -1.f;
    }
    if (v == Vector3::zero()) v = {Random::Range(-1.f, 1.f), 0.f, Random::Range(-1.f, 1.f)};
    // Going through the angle drops the vector's length: the impulse is boostSpeed strong however
    // long v is.
    float theta = PlayerController::GetAngle2DFloat(v) * Mathf::Deg2Rad;
    if (c.rb) c.rb->AddImpulse(Vector3{std::cos(theta), std::sin(theta), 0.f} * static_cast<float>(c.boostSpeed));
    // A boost costs 5 % of the mass, cut to a whole number: 199 loses 9, and a mass below 20 loses
    // nothing.
    c.EatFood(-Mathf::IntPart(static_cast<float>(c.currentMass) * 0.05f));
    c.CheckPlayerSize();
    MatchListener::Get().OnBoost(c);
    if (c.thisTrailRenderer) {
        c.thisTrailRenderer->Clear();
        c.thisTrailRenderer->startWidth = c.characterTransform->localScale.x * 8.f;
        c.thisTrailRenderer->emitting = true;
        c.Invoke("DisableTrail", 3.f * c.thisTrailRenderer->time);
    }
}

void CellAbilities::DisableTrail() {
    if (cell_.thisTrailRenderer) cell_.thisTrailRenderer->emitting = false;
}

void CellAbilities::CheckBoostSpeed() {
    // Single precision, the 0.06 term added first: the rounding is part of the rule.
    float m = static_cast<float>(std::min(cell_.currentMass, cell_.maxMass));
    // volatile makes each sum a stored float, so the compiler cannot merge the two terms and round
    // differently. A mass of 1000 gives 160, then 120; mass above maxMass adds no speed.
    volatile float a = 100.f + m * 0.06f;
    volatile float b = a + m * (-0.04f);
    cell_.boostSpeed = Mathf::IntPart(b);
}

void CellAbilities::CheckBoostTimer() {
    PlayerController& c = cell_;
    if (c.boostTimer > 0.f) {
        c.boostTimer -= c.scene().time.deltaTime();
        if (c.playerType == PlayerType::Player) MatchEvents::Get().OnAbilityCooldown(MatchEvents::Ability::Boost, c.boostTimer);
    } else {
        // The boost returns on the call after the one that used up the timer, and the timer is put
        // back to exactly 0.
        c.isCanBoost = true;
        c.boostTimer = 0.f;
    }
}

void CellAbilities::CheckBombTimer() {
    PlayerController& c = cell_;
    if (c.bombTimer > 0.f) {
        c.bombTimer -= c.scene().time.deltaTime();
        if (c.playerType == PlayerType::Player) MatchEvents::Get().OnAbilityCooldown(MatchEvents::Ability::Bomb, c.bombTimer);
    } else {
        c.isCanThrowBomb = true;
        c.bombTimer = 0.f;
    }
}

void CellAbilities::ThrowBomb() {
    PlayerController& c = cell_;
    if (!c.isCanThrowBomb || c.currentCharacterType == CharacterType::Ghost) return;
    if (c.myBomb) {
        // The thrower and the new parent are set before activation, so they are in place when the
        // bomb's OnEnable runs. Away from the cell's own transform, the bomb no longer moves with
        // it.
        c.myBomb->player = &c;
        c.myBomb->transform()->SetParent(GM().bombsParent, true);
        c.myBomb->gameObject->SetActive(true);
    }
    c.isCanThrowBomb = false;
    c.bombTimer = 5.f;
    c.bombCount -= 1;
    MatchListener::Get().OnBombThrown(c);
}

void CellAbilities::CheckGhostTimer() {
    PlayerController& c = cell_;
    float dt = c.scene().time.deltaTime();
    if (c.ghostTimer > 0.f) {
        c.ghostTimer -= dt;
        // The flag lets the closing blink start once, though this test holds on each later call of
        // the countdown.
        if (c.ghostTimer < c.minGhostTime && !c.isGhostEndAnim) {
            c.isGhostEndAnim = true;
            c.StartCoroutine(GhostEndAnimation());
        }
    } else {
        c.ghostTimer = 0.f;
        c.ChangeCharacterType(CharacterType::Circle);
    }
    // The absorb and slow-move countdowns advance here too, whichever way the ghost timer went.
    if (c.absorbTimer > 0.f) c.absorbTimer -= dt;
    else c.absorbTimer = 0.f;
    if (c.slowMoveTimer > 0.f) {
        c.slowMoveTimer -= dt;
    } else {
        c.isSlowMove = false;
        c.slowMoveTimer = 0.f;
    }
}

Sequence CellAbilities::GhostEndAnimation() {
    PlayerController& c = cell_;
    // Nothing in this class clears isGhostEndAnim, so the blink ends only when other code does.
    // The test comes after the second colour change, so a finished loop leaves the body in
    // currentColor.
    do {
        MatchListener::Get().OnGhostBlink(c);
        co_await WaitSeconds{0.12f};
        c.looks_.SetBodyColor(c.shieldColor);
        co_await WaitSeconds{0.12f};
        c.looks_.SetBodyColor(c.currentColor);
    } while (c.isGhostEndAnim);
}

void CellAbilities::SetShield(float pShieldTime) {
    PlayerController& c = cell_;
    c.isHaveShield = true;
    MatchListener::Get().OnShield(c);
    c.StartCoroutine(ShieldAnimation());
    // ShieldOff only clears the flag. The blink notices at the end of its cycle, up to about 0.24
    // s later, with the body colour already restored.
    c.Invoke("ShieldOff", pShieldTime);
}

Sequence CellAbilities::ShieldAnimation() {
    PlayerController& c = cell_;
    if (c.playerType == PlayerType::AI) co_return;  // bots do not blink
    do {
        co_await WaitSeconds{0.12f};
        // The blink turns the body toward the shield colour by that colour's alpha; the body stays
        // opaque, so nothing behind it (its own trail) shows through.
        const Color& s = c.shieldColor;
        const Color& b = c.currentColor;
        const float k = s.a;
        // With a body red of 0.2, a shield red of 1 and a shield alpha of 0.5, the blink shows 0.2
        // + 0.8 * 0.5 = 0.6.
        c.looks_.SetBodyColor({b.r + (s.r - b.r) * k, b.g + (s.g - b.g) * k, b.b + (s.b - b.b) * k, b.a});
        co_await WaitSeconds{0.12f};
        c.looks_.SetBodyColor(c.currentColor);
    } while (c.isHaveShield);
}

void CellAbilities::ShieldOff() { cell_.isHaveShield = false; }
