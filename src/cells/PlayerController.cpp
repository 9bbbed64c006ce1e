/*
 * Drives one cell, bot or human, from spawn through eating, fighting and changing form to death.
 * Initialize rebuilds the state of a life, UpdateMe then advances turning, timers, brain, size and
 * looks frame by frame, and physics callbacks bring in food, bombs and collisions. Mass is the
 * value the rest leans on: speed, drawn size, camera and food gains are worked out from it. A
 * death runs through TakingDamage, OnDeath and Death, and for bots outside battle royale a delayed
 * AiSpawnAgain leads back to Initialize.
 */
#include "cells/PlayerController.h"
#include "arena/FarmManager.h"
#include "cells/CellBrain.h"
#include "cells/Bomb.h"
#include "cells/DeathParticle.h"
#include "game/MatchEvents.h"
#include "game/MatchListener.h"
#include "game/MatchState.h"
#include "platform/Animator.h"
#include "platform/Camera.h"
#include "platform/CircleCollider2D.h"
#include "platform/ColorPrefs.h"
#include "platform/GameObject.h"
#include "platform/Mathf.h"
#include "platform/ParticleSystem.h"
#include "platform/PlayerPrefs.h"
#include "platform/PolygonCollider2D.h"
#include "platform/Random.h"
#include "platform/Rigidbody2D.h"
#include "platform/Scene.h"
#include "platform/SpriteMask.h"
#include "platform/SpriteRenderer.h"
#include "platform/TextMesh.h"
#include "platform/TrailRenderer.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {
// One query buffer for all cells: the spawn search runs on the main thread only.
std::vector<Collider2D*> g_overlaps;
constexpr int kSpawnDraws = 64;

// Dereferences without a check, so the MatchState must exist before a cell is initialised or
// updated.
MatchState& GM() { return *MatchState::instance; }
bool IsBR() { return GM().currentGameMode == GameMode::BattleRoyale; }

// Compares bytes, not values: 0 and -0 count as different, which costs the memos below one extra
// computation but cannot hand back a stale result.
template <class T>
bool SameBits(const T& a, const T& b) { return std::memcmp(&a, &b, sizeof(T)) == 0; }
}

PlayerController::PlayerController(GameObject* owner)
    : Component(owner), abilities_(*this), looks_(*this), zone_(*this) {
    // Shielded from birth, so TakingDamage turns away other cells even before Initialize has run.
    isHaveShield = true;
    // Invoke and CancelInvoke find these methods by string, so a renamed method needs its name
    // changed here and at those calls together.
    RegisterMethod("AiSpawnAgain", [this] { AiSpawnAgain(); });
    RegisterMethod("ShieldOff", [this] { abilities_.ShieldOff(); });
    RegisterMethod("DisableTrail", [this] { abilities_.DisableTrail(); });
    RegisterMethod("ChangeNickNameText", [this] { ChangeNickNameText(); });
    // The buffer is shared, so the first cell makes the room and later cells find it already
    // there.
    g_overlaps.reserve(256);
}

PlayerController::~PlayerController() = default;

// ---------------------------------------------------------------- set-up

Vector2 PlayerController::SpawnPoint() {
    // A free spot far from every cell. The draws are capped so a crowded arena cannot hang the
    // game; past the cap the spot with the fewest cells around it is taken.
    const MatchState& gm = GM();
    // Starting the count at the maximum makes the first crowded draw a candidate, so the zeroed
    // point is not what the fallback returns.
    Vector2 best{};
    size_t bestCount = std::numeric_limits<size_t>::max();
    for (int draw = 0; draw < kSpawnDraws; ++draw) {
        // The draw stays 4 units inside the area on each side: a range of -100 to 100 is drawn
        // between -96 and 96.
        Vector2 p{static_cast<float>(Random::Range(gm.areaRangeX[0] + 4, gm.areaRangeX[1] - 4)),
                  static_cast<float>(Random::Range(gm.areaRangeY[0] + 4, gm.areaRangeY[1] - 4))};
        scene().physics.OverlapCircleAll(p, 40.f, gm.playerLayerMask, g_overlaps);
        size_t n = 0;
        for (Collider2D* c : g_overlaps)
            if (c->gameObject != gameObject) ++n;  // a cell does not block its own spawn
        if (n == 0) return p;
        if (n < bestCount) { bestCount = n; best = p; }
    }
    return best;
}

// Runs again for each bot respawn, so it has to undo whatever the last life left behind. The order
// counts: isDeath and the mass are set before CheckInfo, which skips the speed of a dead cell and
// computes it from the mass, and the teeth are collected before they are coloured.
void PlayerController::Initialize() {
    MatchState& gm = GM();
    // 1. Spawn point.
    Vector2 spawn = SpawnPoint();
    transform()->SetPosition({spawn.x, spawn.y, 0.f});
    // Without the zero velocity a respawned cell would drift on with the speed of its last life.
    if (rb) { rb->PushPose(); rb->SetVelocity({0.f, 0.f}); }
    // 2.
    newRotation = characterTransform->localRotation;
    // CheckPlayerSize moves the scale from this starting size towards the one the mass asks for.
    characterTransform->localScale = {defaultPlayerSize.x, defaultPlayerSize.y, 0.f};
    // 3.
    isDeath = false;
    isCanThrowBomb = true;
    isCanBoost = true;
    isSlowMove = false;
    isGhostEndAnim = false;
    inPortal = false;
    isFirst = false;
    isBattleRoyaleSafe = true;
    isBattleRoyaleNextSafe = false;
    isInfoCanvasEnabled = true;
    // The cell is marked safe above, and the zone's Tick leaves the timer alone while that holds.
    // These 0.8 s are therefore the grace after first leaving the zone; later bites come 0.5 s
    // apart.
    unSafeAreaTimer = 0.8f;
    currentUnSafeAreaCount = 0;
    if (crownRenderer) crownRenderer->enabled = false;
    looks_.Reset();
    totalKill = 0;
    bombCount = 3;
    bombTimer = 0.f;
    startEyeYPosition = 2.6f;
    startThornYPosition = 4.2f;
    startTeethsTransformYPosition = 0.f;
    timeAlive = 0.f;
    currentBreakTime = 0.f;
    absorbTimer = 0.f;
    boostTimer = 0.f;
    currentMass = minMass;
    // 4.
    if (eyeRenderer) {
        eyeRenderer->color.a = 1.f;
        Vector3 es = eyeRenderer->transform()->localScale;
        eyeRenderer->transform()->localScale = {es.x, startEyeYScale, es.z};
    }
    newMouthScale = {1.f, 1.f};
    if (thisTrailRenderer) { thisTrailRenderer->emitting = false; thisTrailRenderer->Clear(); }
    if (premiumParticle) premiumParticle->gameObject->SetActive(false);
    if (specialParticle) specialParticle->gameObject->SetActive(false);
    if (specialSpriteMask) specialSpriteMask->enabled = false;
    if (battleRoyaleCenterColliderGO) battleRoyaleCenterColliderGO->SetActive(false);
    currentFoodVisibleStage = 1.f;
    // 5.
    CheckInfo();
    CheckBoostSpeed();
    // OnDeath switched off the collider of the form the cell died in. Going through the full form
    // change turns the circle's collider on again and clears what a cell that died as a ghost
    // would bring along.
    ChangeCharacterType(CharacterType::Circle);
    // 6.
    teethRenderers.clear();
    // Only direct children with a sprite count as teeth, and the search keeps each renderer in the
    // list once.
    if (teethAnimTransform)
        for (Transform* t : teethAnimTransform->children())
            if (auto* sr = t->gameObject->GetComponent<SpriteRenderer>())
                if (std::find(teethRenderers.begin(), teethRenderers.end(), sr) == teethRenderers.end())
                    teethRenderers.push_back(sr);
    // 7. Colour by mode.
    bool bot = playerType == PlayerType::AI;
    // An empty palette yields white, so the index is not drawn from an empty range.
    auto randomPalette = [&gm]() {
        if (gm.inGameObjectColors.empty()) return Color{1, 1, 1, 1};
        return gm.inGameObjectColors[Random::Range(0, static_cast<int>(gm.inGameObjectColors.size()))];
    };
    // White remains for modes the switch does not name.
    Color body{1, 1, 1, 1};
    switch (gm.currentGameMode) {
        case GameMode::FFA:
        case GameMode::BattleRoyale:
            if (gm.currentGameMode == GameMode::BattleRoyale && battleRoyaleCenterColliderGO)
                battleRoyaleCenterColliderGO->SetActive(true);
            if (bot) {
                body = randomPalette();
            } else {
                // The human's colour is stored per skin under the eye sprite's name: a sprite
                // named abc gives the key abcColor, and a cell without an eye renderer uses plain
                // Color.
                std::string key = (eyeRenderer ? eyeRenderer->sprite : std::string()) + "Color";
                body = ColorPrefs::GetColor(key);
                // A skin never coloured yet would draw as clear black: give it a palette colour and
                // keep it, as the shop does when it first shows the skin.
                if (body == Color{0, 0, 0, 0}) {
                    body = randomPalette();
                    ColorPrefs::SetColor(key, body);
                }
            }
            // Battle royale shares this branch for the colour alone; its bots skip the random info
            // that FFA bots get.
            if (bot && gm.currentGameMode == GameMode::FFA) gm.SetRandomAiInfo(this, gm.GetFirstPlayerScore());
            break;
        case GameMode::Teams:
            // Any team value other than Red is drawn blue.
            body = currentTeamModeColor == TeamModeColor::Red ? gm.teamModeRedColor : gm.teamModeBlueColor;
            if (bot) gm.SetRandomAiInfo(this, gm.GetFirstPlayerScore());
            break;
        case GameMode::Tag:
            // TakingDamage stored the eater's colour in temporaryTagModeColor, so a cell that was
            // eaten comes back on the side of the one that ate it.
            currentTagModeColor = temporaryTagModeColor;
            switch (currentTagModeColor) {
                case TagModeColor::Blue: body = gm.tagModeBlueColor; break;
                case TagModeColor::Red: body = gm.tagModeRedColor; break;
                case TagModeColor::Green: body = gm.tagModeGreenColor; break;
                case TagModeColor::Purple: body = gm.tagModePurpleColor; break;
            }
            if (bot) gm.SetRandomAiInfo(this, 1500);
            break;
        default: break;
    }
    // The colour must be final here, because the thorn, teeth, skin extras, death burst, label and
    // trail below all take it from this value.
    looks_.SetBodyColor(body);
    currentColor = body;
    if (thornRenderer) thornRenderer->color = currentColor;
    for (SpriteRenderer* t : teethRenderers) t->color = currentColor;
    // 8. Label and shield.
    float shieldTime;
    if (bot) {
        if (infoCanvas) looks_.ShowInfoCanvas(true);
        // The delay grows with the index, which spreads the label changes over several frames: the
        // bot with index 10 waits 0.8 s.
        Invoke("ChangeNickNameText", static_cast<float>(playerIndex) * 0.08f);
        if (aiController) aiController->Initialize();
        // Drops a respawn still waiting, so that a bot initialised by another route is not moved
        // and reset again in the middle of its new life.
        CancelInvoke("AiSpawnAgain");
        shieldTime = 0.2f;
    } else {
        name = PlayerPrefs::GetString("PlayerNickname");
        if (infoCanvas) looks_.ShowInfoCanvas(true);
        if (nickNameText) nickNameText->text = name;
        rotationSpeed = 8.f;
        shieldTime = 1.5f;
    }
    // 9. Skin extras.
    if (currentSkinType == SkinType::Special && specialParticle) {
        // Green is raised a little and the alpha falls as it rises: a body green of 0.5 gives
        // 0.618, and an alpha of 1 - (0.618 - 0.4) = 0.782.
        specialParticle->startColor = {body.r, body.g + 0.118f, body.b, 1.f - (body.g + 0.118f - 0.4f)};
        specialParticle->gameObject->SetActive(true);
        // The skin's sparkle is only seen: an undrawn scene does not simulate it.
        if (scene().render.looksShown) specialParticle->Play();
        if (specialSpriteMask) specialSpriteMask->enabled = true;
    } else if (currentSkinType == SkinType::Premium && premiumParticle) {
        premiumParticleTimer = 2.f;
        premiumParticle->gameObject->SetActive(true);
        premiumParticle->startColor = {body.r, body.g + 0.2f, body.b, 0.025f};
    } else if (currentSkinType == SkinType::Moving) {
        eyeAnimTimer = 1.f;
    }
    // 10.
    if (name.empty() || name == " " || name == "   ") {
        // The label was switched on above before the name was looked at; a cell whose name is
        // empty, one space or three spaces loses it again here.
        if (infoCanvas) looks_.ShowInfoCanvas(false);
        isInfoCanvasEnabled = false;
    }
    // 11.
    SetShield(shieldTime);
    // 12.
    if (deathParticle)
        for (ParticleSystem* ps : deathParticle->effects) ps->startColor = currentColor;
    if (nickNameText) {
        nickNameText->color = currentColor;
        // A dark skin's name gets a light rim, so it reads on the night floor as on the day one.
        nickNameText->outlineColor = currentColor.RelativeLuminance() < 0.2f ? Color{1.f, 1.f, 1.f, 0.85f} : Color{0.f, 0.f, 0.f, 0.6f};
    }
    if (thisTrailRenderer) {
        thisTrailRenderer->startColor = currentColor;
        thisTrailRenderer->endColor = currentColor;
    }
}

// ---------------------------------------------------------------- frame update

void PlayerController::UpdateMe() {
    float dt = scene().time.deltaTime();
    // The third argument is the share of the remaining turn made this frame: 0.02 s at a rotation
    // speed of 8 covers 0.16 of it, so the turn slows as it nears the heading set by Move.
    characterTransform->localRotation = TurnStep(characterTransform->localRotation, newRotation, dt * rotationSpeed);
    CheckCharacterType();
    CheckPlayerType();
    CheckPlayerSize();
    looks_.CheckSkinType();
    if (IsBR()) zone_.CheckBattleRoyaleSafe();
    else looks_.CheckCrown();
    // Ticking after the check means that a timer clamped to zero in this frame is acted on in the
    // next one.
    if (IsBR()) zone_.Tick(dt);
}

// For a ghost only the form's own timer is advanced from here; the eye, boost and bomb checks wait
// until the cell is a circle again.
void PlayerController::CheckCharacterType() {
    if (currentCharacterType == CharacterType::Ghost) {
        abilities_.CheckGhostTimer();
        return;
    }
    looks_.CheckEyePosition();
    if (!isCanBoost) abilities_.CheckBoostTimer();
    if (!isCanThrowBomb) abilities_.CheckBombTimer();
}

void PlayerController::CheckPlayerType() {
    float dt = scene().time.deltaTime();
    MatchState& gm = GM();
    if (playerType == PlayerType::AI) {
        if (aiController) {
            aiController->UpdateState();
            aiController->CheckTimer();
            if (IsBR() && gm.IsMovingSafeArea()) {
                // While the safe area moves, a patrolling bot outside the next zone is sent there.
                // Once it has touched that zone and still follows a SafeArea target, it goes back
                // to patrol if the brain finds it inside, and is otherwise sent on again.
                if (aiController->IsPatrolling() && !isBattleRoyaleNextSafe) {
                    aiController->GoNextSafeAreaBattleRoyale();
                } else if (isBattleRoyaleNextSafe && aiController->followGO &&
                           aiController->followGO->CompareTag("SafeArea")) {
                    if (aiController->IsAiInBattleRoyaleSafeArea()) {
                        aiController->ToPatrolState();
                    } else {
                        aiController->GoNextSafeAreaBattleRoyale();
                    }
                }
            }
        }
        looks_.CheckRendererVisible();
        looks_.CheckInfoCanvasVisible();
    } else {
        // Both clocks grow alike and start at zero in Initialize, but serve different ends:
        // timeAlive is handed to EndGame at death, currentBreakTime to the break check.
        timeAlive += dt;
        currentBreakTime += dt;
        CheckCameraSize();
        // A maxBreakTime of zero switches breaks off, as do battle royale and disabled ads.
        if (!IsBR() && gm.maxBreakTime != 0.f && gm.AreAdsEnabled())
            CheckBreakTime();
    }
}

// Gives the direction of x and z in degrees round a full circle. Vector2::Angle covers just 0 to
// 180, so a negative z is mirrored: x 0 and z -1 measure 90 and become 270. The factor 360 on both
// parts does not alter the direction.
float PlayerController::GetAngle2DFloat(Vector3 v) {
    Vector2 w = Vector2{v.x * 360.f, v.z * 360.f}.normalized();
    float a = Vector2::Angle({1.f, 0.f}, w);
    return v.z < 0.f ? 360.f - a : a;
}

// The angle is read from x and z but applied about the z axis, which turns an input in the x-z
// plane into a heading in the x-y plane where the cells lie.
Quaternion PlayerController::GetAngle2DQuaternion(Vector3 v) {
    return Quaternion::AngleAxis(GetAngle2DFloat(v), {0.f, 0.f, 1.f});
}

// The input supplies a direction and not a speed: its length is dropped, and the push comes from
// the form and currentMovementSpeed. A zero input returns early, so the cell keeps its last
// heading.
void PlayerController::Move(Vector3 inputVector) {
    MatchState& gm = GM();
    if (playerType == PlayerType::AI && gm.isFreezeAI) return;
    if (inputVector == Vector3::zero()) return;
    const HeadingMemo& heading = HeadingFor(inputVector);
    const Vector3 d = heading.direction;
    float s;
    if (currentCharacterType == CharacterType::Circle) {
        s = currentMovementSpeed;
    } else if (isSlowMove) {
        // A bomb's slowdown replaces the ghost's usual multiplier and the skill factor; it does
        // not stack with them.
        s = currentMovementSpeed * ghostSlowMovementSpeedMultiplier;
    } else {
        // This comes on top of the skill factor CheckInfo applies to a bot's speed: a Normal bot
        // outside battle royale takes 0.96 there and 0.97 here, about 0.93 together.
        float f = 1.f;
        if (playerType == PlayerType::AI) {
            switch (gm.currentPlayerSkill) {
                case SkillLevel::Professional: f = 0.99f; break;
                case SkillLevel::Normal: f = 0.97f; break;
                case SkillLevel::Beginner: f = 0.94f; break;
                default: break;
            }
        }
        s = ghostMovementSpeedMultiplier * f * currentMovementSpeed;
    }
    // Scaling by the frame time keeps the push per second the same at different frame rates.
    if (rb) rb->AddImpulse(d * s * scene().time.deltaTime());
    // A ghost stays upright whichever way it moves; the circle turns to face its heading.
    newRotation = currentCharacterType == CharacterType::Ghost ? Quaternion::identity() : heading.heading;
}

// Remembers the last input's heading, so a steady stick costs no new trigonometry. The reference
// points into this cell and its contents change with the next different input, so callers should
// use it at once and not keep it.
const PlayerController::HeadingMemo& PlayerController::HeadingFor(Vector3 inputVector) {
    if (!headingMemo_.set || !SameBits(headingMemo_.input, inputVector)) {
        headingMemo_.input = inputVector;
        headingMemo_.heading = GetAngle2DQuaternion(inputVector);
        headingMemo_.direction = headingMemo_.heading * Vector3{1.f, 0.f, 0.f};
        headingMemo_.set = true;
    }
    return headingMemo_;
}

// Repeats the last result while start, goal and step are unchanged, as when a cell already faces
// its heading. The step is part of the key, so a new frame time forces a new slerp.
Quaternion PlayerController::TurnStep(const Quaternion& from, const Quaternion& to, float t) {
    TurnMemo& m = turnMemo_;
    if (!m.set || !SameBits(m.from, from) || !SameBits(m.to, to) || !SameBits(m.t, t)) {
        m.from = from;
        m.to = to;
        m.t = t;
        m.result = Quaternion::SlerpUnclamped(from, to, t);
        m.set = true;
    }
    return m.result;
}

// Mass over sizeMultiplier plus half a unit, held between 0.5 and the maximum. With a multiplier
// of 100, mass 0 gives 0.5 and mass 250 gives (250 + 50) / 100 = 3. The multiplier must not be
// zero. The upper limit is applied last, so it wins if it is ever below 0.5.
float PlayerController::GetCellSize() const {
    float k = sizeMultiplier;
    float s = (static_cast<float>(currentMass) + 0.5f * k) / k;
    if (s < 0.5f) s = 0.5f;
    float maxS = GetMaxCellSize();
    if (s > maxS) s = maxS;
    return s;
}

// Leaves out the half unit that GetCellSize adds, so the limit is met early: with a maxMass of
// 1000 and a multiplier of 100 it is 10, reached at mass 950.
float PlayerController::GetMaxCellSize() const { return static_cast<float>(maxMass) / sizeMultiplier; }

void PlayerController::CheckPlayerSize() {
    SizeMemo& m = sizeMemo_;
    const Vector3 s = characterTransform->localScale;
    const float dt = scene().time.deltaTime();
    // The key holds every input of the step, including those GetCellSize reads. A new factor in
    // the size formula has to be added here too, or the scale would stay at an old result.
    if (!m.set || m.mass != currentMass || m.maxMass != maxMass || !SameBits(m.k, sizeMultiplier) ||
        !SameBits(m.scale, s) || !SameBits(m.dt, dt)) {
        m.mass = currentMass;
        m.maxMass = maxMass;
        m.k = sizeMultiplier;
        m.scale = s;
        m.dt = dt;
        const float t = GetCellSize();
        // The speed is 20 times the gap, so growth is quick at first and eases off: a gap of 0.5
        // gives 10 a second, a step of 0.2 in a 0.02 s frame. The step is measured along the x-y
        // diagonal, about 0.14 on each axis, and MoveTowards stops at the target.
        m.lerpSpeed = std::fabs(t - s.x) * 20.f;
        const float step = dt * m.lerpSpeed;
        const Vector3 moved = Vector3::MoveTowards({s.x, s.y, 0.f}, {t, t, 0.f}, step);
        m.result = {moved.x, moved.y, 0.f};
        m.set = true;
    }
    cellSizeLerpSpeed = m.lerpSpeed;
    characterTransform->localScale = m.result;
}

void PlayerController::CheckInfo() {
    if (!isDeath) {
        // Each point of mass costs 0.021 of speed: mass 100 takes 2.1 off the starting speed,
        // until minMovementSpeed stops the fall.
        currentMovementSpeed = startMovementSpeed + static_cast<float>(currentMass) * (-0.021f);
        if (currentMovementSpeed < minMovementSpeed) currentMovementSpeed = minMovementSpeed;
    }
    if (infoCanvas && infoCanvas->gameObject->activeSelf()) looks_.CheckInfoCanvas();
    MatchState& gm = GM();
    if (playerType == PlayerType::AI) {
        bool br = IsBR();
        // The factor does not pile up over repeated calls, because a living cell's speed was just
        // computed afresh; a dead one was set to 0 by OnDeath and stays there. It comes after the
        // floor, so a slower bot can end below minMovementSpeed.
        switch (gm.currentPlayerSkill) {
            case SkillLevel::Professional: currentMovementSpeed *= br ? 1.022f : 1.018f; break;
            case SkillLevel::Normal: currentMovementSpeed *= br ? 0.97f : 0.96f; break;
            case SkillLevel::Beginner: currentMovementSpeed *= br ? 0.95f : 0.93f; break;
            default: break;
        }
    } else {
        MatchEvents::Get().OnLocalScoreChanged();
        CheckFoodMeshVisible();
    }
}

void PlayerController::CheckCameraSize() {
    Camera* cam = GM().mainCamera;
    if (!cam) return;
    // Past maxMass the target no longer changes, as the drawn size is capped there too.
    float m = static_cast<float>(std::min(currentMass, maxMass));
    float target = GM().CameraTargetSize(m);
    // A zero minimum mass would make the step infinite; count it as 1.
    float divisor = static_cast<float>(std::max(minMass, 1));
    // The camera moves faster the further the drawn size lags behind the mass. With a multiplier
    // of 100, a scale of 3, mass 500 and minMass 50 the gap is 200, and 200 / 50 * 0.15 gives 0.6
    // a second. The half unit in GetCellSize leaves a gap of 50 even at rest, so the camera still
    // closes in on its target.
    float step = std::fabs(static_cast<float>(currentMass) - characterTransform->localScale.x * sizeMultiplier) /
                 divisor * 0.15f * scene().time.deltaTime();
    cam->orthographicSize = Mathf::MoveTowards(cam->orthographicSize, target, step);
}

// ---------------------------------------------------------------- eating, combat and death

void PlayerController::EatFood(int32_t xp) {
    // Losses come this way too: the zone passes a negative amount. The 64-bit sum keeps a large
    // gain from overflowing before it is clamped, and a loss greater than the mass ends at 0.
    // Reaching 0 here does not kill; that takes TakingDamage.
    int64_t m = static_cast<int64_t>(currentMass) + xp;
    if (m < 0) m = 0;
    if (m > std::numeric_limits<int32_t>::max()) m = std::numeric_limits<int32_t>::max();
    currentMass = static_cast<int32_t>(m);
    // Holds the peak, so losing mass later does not lower the score.
    if (maxScore < currentMass) maxScore = currentMass;
    // CheckInfo overwrites the speed, so in the reverse order anything CheckBoostSpeed had set on
    // it would be lost. Initialize calls them in this order as well.
    CheckInfo();
    CheckBoostSpeed();
}

int32_t PlayerController::FoodGain() const {
    const SkillLevel skill = GM().currentPlayerSkill;
    const int32_t m = currentMass;
    const bool bot = playerType == PlayerType::AI;
    if (IsBR()) {
        if (bot) {
            switch (skill) {
                case SkillLevel::Professional: return 3;
                case SkillLevel::Normal: return m < 500 ? 3 : 2;
                case SkillLevel::Beginner: return 2;
                default: return 0;
            }
        }
        // A mass exactly on a tier limit takes the lower tier's gain.
        switch (skill) {
            case SkillLevel::Professional: return m < 250 ? 3 : m < 750 ? 2 : 1;
            case SkillLevel::Normal: return m < 500 ? 3 : m < 1000 ? 2 : 1;
            case SkillLevel::Beginner: return m < 500 ? 3 : m < 1500 ? 2 : 1;
            default: return 0;
        }
    }
    // Outside battle royale the skill level plays no part: at mass 749 a bot gains 2 and a human
    // 3, at 750 they gain 1 and 2.
    if (bot) return m < 750 ? 2 : 1;
    return m < 300 ? 4 : m < 750 ? 3 : m < 1500 ? 2 : 1;
}

int32_t PlayerController::MegaFoodGain() const {
    // Bots and big cells leave before the skill is looked at: a Beginner human outside battle
    // royale gets 600 at mass 1749 but 300 at 1750.
    if (playerType == PlayerType::AI || currentMass >= 1750) return 300;
    const bool br = IsBR();
    switch (GM().currentPlayerSkill) {
        case SkillLevel::Professional: return br ? 300 : 400;
        case SkillLevel::Normal: return br ? 350 : 500;
        case SkillLevel::Beginner: return br ? 450 : 600;
        default: return 0;
    }
}

void PlayerController::OnTriggerEnter2D(Collider2D* other) {
    GameObject* go = other->gameObject;
    const bool circle = currentCharacterType == CharacterType::Circle;
    if (go->CompareTag("Food") && circle) {
        go->SetActive(false);
        // Eaten food is hidden, not destroyed, and handed to the farm's inactive list; mega food
        // is hidden without being listed.
        if (FarmManager::instance) FarmManager::instance->inActiveFoods.push_back(go);
        // The listener is told before EatFood, so it still sees the cell's mass without this gain.
        MatchListener::Get().OnItemTaken(*this, MatchListener::Item::Food);
        EatFood(FoodGain());
    }
    if (go->CompareTag("MegaFood") && circle) {
        go->SetActive(false);
        MatchListener::Get().OnItemTaken(*this, MatchListener::Item::MegaFood);
        EatFood(MegaFoodGain());
    }
    // A shielded cell leaves the bonus lying. A ghost uses it up without effect, as its ghost time
    // is not started again.
    if (go->CompareTag("GhostBonus") && !isHaveShield) {
        go->SetActive(false);
        MatchListener::Get().OnItemTaken(*this, MatchListener::Item::GhostBonus);
        if (currentCharacterType == CharacterType::Circle) ChangeCharacterType(CharacterType::Ghost);
    }
    // Bombs matter to ghosts alone, and the collider test keeps a cell from being slowed by its
    // own.
    if (go->CompareTag("Bomb") && currentCharacterType == CharacterType::Ghost && other != bombCollider) {
        Bomb* bomb = go->GetComponent<Bomb>();
        PlayerController* owner = bomb ? bomb->player : nullptr;
        bool slows = false;
        // Teams and Tag compare the owner's colour with the ghost's, so there a bomb without an
        // owner slows nobody. FFA and battle royale need no owner.
        switch (GM().currentGameMode) {
            case GameMode::FFA:
            case GameMode::BattleRoyale: slows = true; break;
            case GameMode::Teams: slows = owner && owner->currentTeamModeColor != currentTeamModeColor; break;
            case GameMode::Tag: slows = owner && owner->currentTagModeColor != currentTagModeColor; break;
            default: break;
        }
        if (slows) {
            // A second hit sets the time back to 3.2 s; it does not add to what is left.
            slowMoveTimer = 3.2f;
            isSlowMove = true;
            MatchListener::Get().OnBombHitGhost(*this);
        }
    }
    // CheckPlayerType reads this flag to tell whether a bot must still head for the next zone.
    if (go->CompareTag("NextSafeArea")) isBattleRoyaleNextSafe = true;
}

void PlayerController::OnTriggerExit2D(Collider2D* other) {
    if (other->gameObject->CompareTag("NextSafeArea")) isBattleRoyaleNextSafe = false;
}

void PlayerController::OnCollisionEnter2D(Collider2D* other) {
    // A wandering bot turns back from a wall.
    if (other->gameObject->CompareTag("Block") && playerType == PlayerType::AI && aiController &&
        !aiController->isChangePositionAI && aiController->IsPatrolling())
        aiController->TurnPatrolBack();
}

// Runs on both cells of a pair for as long as they touch, so a shield that ends or a mass that
// changes during contact is judged again. Player indexes must be unique: a pair with equal ones
// would go undecided.
void PlayerController::OnCollisionStay2D(Collider2D* otherCollider) {
    if (!otherCollider->gameObject->CompareTag("Player")) return;
    PlayerController* other = otherCollider->gameObject->GetComponent<PlayerController>();
    if (!other || other == this) return;
    if (currentCharacterType == CharacterType::Ghost && other->currentCharacterType == CharacterType::Ghost) return;
    MatchState& gm = GM();
    const GameMode mode = gm.currentGameMode;
    bool sameSide = (mode == GameMode::Teams && currentTeamModeColor == other->currentTeamModeColor) ||
                    (mode == GameMode::Tag && currentTagModeColor == other->currentTagModeColor);
    if (sameSide) {
        // Allies do not eat each other. The lighter one steps aside if it is a bot; with equal
        // masses neither moves.
        if (playerType == PlayerType::AI && aiController && currentMass < other->currentMass)
            aiController->ChangePositionPatrol();
        return;
    }
    if (mode == GameMode::Last) return;
    // Each touching pair is decided once per step, by its higher-indexed cell.
    if (other->playerIndex < playerIndex) gm.CollisionBetweenPlayers(this, other);
}

// Kills outright, since there are no partial hits. A null otherPlayer means a death without an
// eater, as in the zone: it ignores the shield and credits nobody. Mass and score are zeroed
// before OnDeath runs, which is why their old values travel on as arguments.
void PlayerController::TakingDamage(PlayerController* otherPlayer) {
    int32_t lastMass, lastScore;
    if (!otherPlayer) {
        lastMass = currentMass;
        lastScore = maxScore;
        currentMass = 0;
        maxScore = 0;
        OnDeath(lastScore, lastMass);
        return;
    }
    if (isHaveShield) return;
    // A cell already dead this life cannot be eaten again: no second kill, no second share.
    if (isDeath) {
        currentMass = 0;
        maxScore = 0;
        return;
    }
    MatchState& gm = GM();
    // Read before EatFood changes the eater, so that OnKill reports the masses and form the fight
    // was decided with.
    const int32_t eaterMassBefore = otherPlayer->currentMass;
    const CharacterType eaterFormBefore = otherPlayer->currentCharacterType;
    // The bomb is earned in either form, whereas the victim's mass goes only to a living circle.
    otherPlayer->bombCount += 1;
    if (otherPlayer->playerType == PlayerType::Player) {
        MatchEvents::Get().OnKillNotice(name);
        otherPlayer->totalKill += 1;
    }
    lastMass = currentMass;
    lastScore = maxScore;
    currentMass = 0;
    maxScore = 0;
    // A dead eater (both cells of a pair can die in one step) gains nothing.
    if (otherPlayer->currentCharacterType == CharacterType::Circle && !otherPlayer->isDeath) {
        const bool br = IsBR();
        const bool botEater = otherPlayer->playerType == PlayerType::AI;
        // The share favours bots on Professional and Normal and humans on Beginner. There, outside
        // battle royale, a victim of mass 500 is worth 350 to a human and 310 to a bot. An
        // unlisted skill level leaves 0 and feeds nothing.
        float f = 0.f;
        switch (gm.currentPlayerSkill) {
            case SkillLevel::Professional: f = br ? (botEater ? 0.77f : 0.55f) : (botEater ? 0.78f : 0.55f); break;
            case SkillLevel::Normal: f = br ? (botEater ? 0.70f : 0.60f) : (botEater ? 0.70f : 0.60f); break;
            case SkillLevel::Beginner: f = br ? (botEater ? 0.60f : 0.65f) : (botEater ? 0.62f : 0.70f); break;
            default: break;
        }
        if (f > 0.f) otherPlayer->EatFood(Mathf::RoundToInt(static_cast<float>(lastMass) * f));
    }
    // Only set aside here: the new colour takes hold at the next Initialize, so the listeners
    // below still see the victim on its old side.
    if (gm.currentGameMode == GameMode::Tag) temporaryTagModeColor = otherPlayer->currentTagModeColor;
    MatchListener::Get().OnKill(*otherPlayer, *this, eaterMassBefore, lastMass, eaterFormBefore, currentCharacterType);
    OnDeath(lastScore, lastMass);
}

void PlayerController::OnDeath(int32_t lastScore, int32_t lastMass) {
    // Lets one call per life through, so the end of the game or the respawn is not set off twice;
    // Initialize clears the flag.
    if (isDeath) return;
    isDeath = true;
    isCanThrowBomb = false;
    isCanBoost = false;
    if (thisCollider) thisCollider->SetEnabled(false);
    currentMovementSpeed = 0.f;
    if (playerType == PlayerType::Player) {
        MatchEvents::Get().OnLocalCellDied();
        GM().EndBreakTimeIfOn();
    }
    Death(lastScore, lastMass);
}

void PlayerController::Death(int32_t lastScore, int32_t lastMass) {
    MatchState& gm = GM();
    gameObject->SetActive(false);
    PlayDeathParticle();
    MatchListener::Get().OnCellDied(*this);
    if (playerType == PlayerType::AI) {
        if (aiController) aiController->OnDeath();
        // Battle royale bots stay dead. Elsewhere the 8 s wait must run although the object is
        // inactive, and AiSpawnAgain asks about the closing arena again because it may begin to
        // close meanwhile.
        if (!gm.isClosingArena && !IsBR()) Invoke("AiSpawnAgain", 8.f);
    } else {
        gm.EndGame(lastScore, totalKill, timeAlive, lastMass, bombCount, gm.alivePlayersCount);
    }
    if (IsBR()) gm.CheckDeadPlayerBattleRoyale();
}

void PlayerController::AiSpawnAgain() {
    if (GM().isClosingArena) return;
    gameObject->SetActive(true);
    // Told before Initialize, so the listener meets an active cell that still has the position and
    // death flag of its last life.
    MatchListener::Get().OnBotRespawned(*this);
    Initialize();
}

void PlayerController::PlayDeathParticle() {
    if (!deathParticle) return;
    deathParticle->player = this;
    // Left beneath the cell, which Death has just deactivated, the burst would stay hidden with
    // it. The second argument keeps its place in the world under the new parent.
    deathParticle->transform()->SetParent(GM().deathParticlesParent, true);
    deathParticle->gameObject->SetActive(true);
}

void PlayerController::CheckFoodMeshVisible() {
    if (!FarmManager::instance) return;
    const float m = static_cast<float>(currentMass);
    const float mx = static_cast<float>(maxMass);
    struct Row { float stage; bool match; float multiplier; };
    // The stages follow the share of maxMass. With 1000, masses below 500 use 1, 501 to 599 use
    // 1.5, 601 to 799 use 2.3 and those above 800 use 3.6. Exactly 500, 600 or 800 matches no row
    // and keeps the stage already shown.
    const Row rows[] = {
        {1.f, m < 0.5f * mx, 1.f},
        {2.f, 0.5f * mx < m && m < 0.6f * mx, 1.5f},
        {3.f, 0.6f * mx < m && m < 0.8f * mx, 2.3f},
        {4.f, m > 0.8f * mx, 3.6f},
    };
    for (const Row& r : rows) {
        // This runs at each change of a human's mass, so the farm is called only when the stage
        // differs from the last one applied.
        if (r.match && r.stage != currentFoodVisibleStage) {
            FarmManager::instance->ChangeFoodVisible(r.multiplier);
            currentFoodVisibleStage = r.stage;
            return;
        }
    }
}

// ---------------------------------------------------------------- form and break time

void PlayerController::ChangeCharacterType(CharacterType type) {
    Transform* eye = eyeRenderer ? eyeRenderer->transform() : nullptr;
    // Both forms place the eye and show or hide the thorn themselves.
    looks_.FormChanged();
    if (type == CharacterType::Ghost) {
        if (playerBodyAnimator) playerBodyAnimator->enabled = false;
        currentCharacterType = CharacterType::Ghost;
        if (playerBodyRenderer) playerBodyRenderer->sprite = ghostPlayerSprite;
        if (eye) {
            eye->localPosition = {0.f, startEyeYPosition, 0.f};
            eye->SetLocalEulerAngles({0.f, 0.f, 0.f});
        }
        // Needs the ghost form already set, so that Move turns the cell upright. Any non-zero
        // input would do for that; this one also pushes the cell once at 45 degrees. A frozen bot
        // gets neither.
        Move({1.f, 1.f, 1.f});
        if (circleCollider) circleCollider->SetEnabled(false);
        if (ghostCollider) ghostCollider->SetEnabled(true);
        isGhostEndAnim = false;
        // Follows the collider in use, so that OnDeath switches off the right one.
        thisCollider = ghostCollider;
        ghostTimer = ghostTime;
        if (thornRenderer) thornRenderer->enabled = false;
        if (teethsTransform) teethsTransform->gameObject->SetActive(false);
        if (infoCanvas && infoCanvas->gameObject->activeSelf()) looks_.CheckInfoCanvas();
        if (currentSkinType == SkinType::Premium && premiumParticle) {
            premiumParticle->material = GM().ghostPremiumSkinMaterial;
        } else if (currentSkinType == SkinType::Special && specialParticle) {
            specialParticle->material = GM().ghostSpecialSkinMaterial;
            specialParticle->startRotation = 0.f;
            specialParticle->randomStartRotation = false;
            specialParticle->rotationOverLifetime = false;
            // The stop happens even when nothing is drawn; only the restart with the new settings
            // depends on looksShown.
            specialParticle->Stop();
            if (scene().render.looksShown) specialParticle->Play();
        }
        MatchListener::Get().OnGhostForm(*this);
    } else if (type == CharacterType::Circle) {
        currentCharacterType = CharacterType::Circle;
        if (playerBodyRenderer) playerBodyRenderer->sprite = circlePlayerSprite;
        if (eye) eye->localPosition = {-0.25f, eye->localPosition.y, 0.f};
        if (circleCollider) circleCollider->SetEnabled(true);
        if (ghostCollider) ghostCollider->SetEnabled(false);
        isGhostEndAnim = false;
        // A bomb's slowdown ends with the ghost form and does not carry over into the next one.
        isSlowMove = false;
        slowMoveTimer = 0.f;
        thisCollider = circleCollider;
        if (playerBodyAnimator) playerBodyAnimator->enabled = true;
        if (thornRenderer) thornRenderer->enabled = true;
        if (teethsTransform) teethsTransform->gameObject->SetActive(true);
        CheckInfo();
        if (currentSkinType == SkinType::Premium && premiumParticle) {
            premiumParticle->material = GM().circlePremiumSkinMaterial;
        } else if (currentSkinType == SkinType::Special && specialParticle) {
            specialParticle->material = GM().circleSpecialSkinMaterial;
            specialParticle->randomStartRotation = true;  // each particle between 0 and 2 pi
            specialParticle->rotationOverLifetime = true;
            specialParticle->Stop();
            if (scene().render.looksShown) specialParticle->Play();
        }
    }
}

void PlayerController::CheckBreakTime() {
    // The cell supplies the seconds; MatchState decides what to do with them.
    GM().CheckBreakTime(currentBreakTime);
}

// ---------------------------------------------------------------- abilities, zone and looks (their components)

void PlayerController::Boost() { abilities_.Boost(); }
// These forwarders let callers hold just the cell, while the rules of each action stay in its
// component.
void PlayerController::ThrowBomb() { abilities_.ThrowBomb(); }
void PlayerController::SetShield(float pShieldTime) { abilities_.SetShield(pShieldTime); }
void PlayerController::CheckBoostSpeed() { abilities_.CheckBoostSpeed(); }
void PlayerController::BattleRoyaleAIChangePositionUnSafeArea() { zone_.BattleRoyaleAIChangePositionUnSafeArea(); }
void PlayerController::ChangeNickNameFont(const std::string& pNewFont) { looks_.ChangeNickNameFont(pNewFont); }
// For bots, Initialize reaches this by the name registered in the constructor, after a delay set
// by their index.
void PlayerController::ChangeNickNameText() { looks_.ChangeNickNameText(); }
