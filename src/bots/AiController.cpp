/*
 * Chooses what a bot goes after, which state steers it, and when it boosts or throws a bomb. Two
 * repeating timers share the work through followGO: GetClosestObject picks the target from physics
 * searches, and CheckFollowGO judges that target and asks the current state to switch. CheckTimer
 * counts down the delayed boosts and bombs planned along the way. Initialize must run first, with
 * playerController set, because it builds the three states and starts the timers. The searches
 * share buffer_ and cells_, so the order of queries inside a search matters.
 */
#include "bots/AiController.h"
#include "bots/AttackState.h"
#include "bots/AvoidingState.h"
#include "bots/PatrolState.h"
#include "cells/PlayerController.h"
#include "game/MatchState.h"
#include "game/MatchListener.h"
#include "platform/Collider2D.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include <algorithm>
#include <cmath>

AiController::AiController(GameObject* owner) : Component(owner) {
    // Initialize, OnDeath and ChangeCornerState refer to these methods by the same strings, so a
    // renamed string has to change in both places.
    RegisterMethod("GetClosestObject", [this] { GetClosestObject(); });
    RegisterMethod("CheckFollowGO", [this] { CheckFollowGO(); });
    RegisterMethod("CornerStateFalse", [this] { CornerStateFalse(); });
    // Both lists are refilled by every search; room reserved once spares the heap as long as the
    // results fit.
    buffer_.reserve(128);
    cells_.reserve(64);
}

AiController::~AiController() = default;

// Does nothing until Initialize has set a current state.
void AiController::UpdateState() {
    if (currentState) currentState->UpdateState();
}
void AiController::ToPatrolState() {
    if (currentState) currentState->ToPatrolState();
}
// Uses patrolState without a check, so Initialize must have run.
void AiController::TurnPatrolBack() { patrolState->randomMovementVector = patrolState->randomMovementVector * -1.f; }
bool AiController::IsPatrolling() const { return currentState && currentState == patrolState.get(); }
bool AiController::IsAttacking() const { return currentState && currentState == attackState.get(); }
bool AiController::IsAvoiding() const { return currentState && currentState == avoidingState.get(); }

void AiController::CountEntry(int state) {
    MatchListener::Get().OnBotStateEntered(state);
}

void AiController::Steer(Vector3 v) {
    if (steerHook) steerHook(v);
    else playerController->Move(v);
}

// Gives null for a state Initialize has not built yet, which ChangeState treats as nothing to do.
IAiState* AiController::StateOf(IAiState::Kind kind) const {
    switch (kind) {
        case IAiState::Kind::Patrol: return patrolState.get();
        case IAiState::Kind::Attack: return attackState.get();
        case IAiState::Kind::Avoiding: return avoidingState.get();
    }
    return nullptr;
}

void AiController::ChangeState(IAiState::Kind kind) {
    IAiState* next = StateOf(kind);
    if (!next || next == currentState) return;
    // Enter runs while currentState still points at the old state, so code in Enter that asks
    // IsPatrolling or IsAttacking gets the answer for the state being left.
    next->Enter();
    currentState = next;
    CountEntry(static_cast<int>(kind));
}

// A timer at exactly 0 means that no plan is running, so clearing also lets CheckFollowGO make new
// plans at once.
void AiController::ClearPlans() {
    checkAttackBoostTimer = checkAvoidBoostTimer = checkAvoidBombTimer = false;
    attackBoostTimer = avoidBoostTimer = avoidBombTimer = 0.f;
}

// The result is the squared distance, which spares a square root: (0, 0) to (3, 4) gives 25, not
// 5. Factors applied to it act on squares too, so 2 here means about 1.41 in real distance.
float AiController::GetDistance(Vector2 v1, Vector2 v2) { return (v1 - v2).sqrMagnitude(); }

// Grows with the cell as 7 x size + 35: a size of 10 searches 105 units around.
float AiController::SearchRadius() const {
    float s = playerController->GetCellSize();
    return s + s + 35.f + 5.f * s;
}

// A whole number of seconds, since CheckTimer takes delta time off it.
float AiController::Delay(int lo, int hi) const { return static_cast<float>(Random::Range(lo, hi + 1)); }

// The cast is unchecked, so pass only colliders whose owner is a PlayerController or null, as the
// player layer searches here do.
PlayerController* AiController::OwnerOf(const Collider2D* c) const {
    return c ? static_cast<PlayerController*>(c->owner) : nullptr;
}

// Drops null and the bot itself first, then team mates or cells of the same tag colour. A mode not
// listed gives no opponents at all.
bool AiController::PassesOpponentFilter(const PlayerController* o) const {
    if (!o || o == playerController) return false;
    switch (MatchState::instance->currentGameMode) {
        case GameMode::FFA:
        case GameMode::BattleRoyale: return true;
        case GameMode::Teams: return o->currentTeamModeColor != playerController->currentTeamModeColor;
        case GameMode::Tag: return o->currentTagModeColor != playerController->currentTagModeColor;
        default: return false;
    }
}

// With a tolerance of 0.9 and an own mass of 1000, a cell is a threat above about 1111 and prey
// below 900. Between the two it is neither, and the bot leaves it alone.
bool AiController::IsThreat(const PlayerController* t) const {
    return MatchState::instance->eatingTolerance * static_cast<float>(t->currentMass) >
           static_cast<float>(playerController->currentMass);
}

bool AiController::IsPrey(const PlayerController* t) const {
    return static_cast<float>(t->currentMass) <
           MatchState::instance->eatingTolerance * static_cast<float>(playerController->currentMass);
}

void AiController::Initialize() {
    // The states are built once and reused when the bot is initialized again.
    if (!patrolState || !attackState || !avoidingState) {
        patrolState = std::make_unique<PatrolState>(this);
        attackState = std::make_unique<AttackState>(this);
        avoidingState = std::make_unique<AvoidingState>(this);
    }
    patrolState->ChangePosition();
    avoidOtherTimer = 0.f;
    // Set directly rather than through ChangeState, so this start is neither entered nor counted.
    currentState = patrolState.get();
    // Without cancelling, a second Initialize could leave two sets of timers running.
    CancelInvoke("GetClosestObject");
    CancelInvoke("CheckFollowGO");
    // Each bot starts its two thinking timers at its own point of their periods, so a full roster
    // spreads its searches evenly over the frames instead of searching all in one.
    const float phase = SearchPhase();
    // Phase 0 waits the full 0.25 s; bot 1, with phase 0.618, waits about 0.095 s here and 0.057 s
    // for the other timer. Later calls keep the plain period.
    InvokeRepeating("GetClosestObject", 0.25f * (1.f - phase), 0.25f);
    InvokeRepeating("CheckFollowGO", 0.15f * (1.f - phase), 0.15f);
}

float AiController::SearchPhase() const {
    // The fractional parts of i / golden ratio: any number of bots, taken in index order, is
    // spread about evenly over [0, 1), whatever the frame rate. Bot 0 keeps the whole period.
    // Taken from the index, not from Random, so that every draw of a seeded run stays in place.
    const int32_t i = playerController ? std::max<int32_t>(playerController->playerIndex, 0) : 0;
    // Index 2 gives 1.236, so a phase of 0.236. A negative index or a missing controller has
    // already become 0.
    const double p = std::fmod(static_cast<double>(i) * 0.6180339887498949, 1.0);
    return static_cast<float>(p);
}

// Stops the thinking but keeps the states; Initialize starts the timers again.
void AiController::OnDeath() {
    CancelInvoke("GetClosestObject");
    CancelInvoke("CheckFollowGO");
}

void AiController::GetClosestObject() {
    if (!currentState) return;
    if (IsAvoiding()) GetClosestWhileFleeing();
    else GetClosestWhileSeeking();
}

// A fleeing bot does not choose a new target. It checks that the followed cell is still near, and
// may side-step a second danger.
void AiController::GetClosestWhileFleeing() {
    const MatchState& gm = *MatchState::instance;
    Scene& s = scene();
    const Vector2 me = playerController->transform()->position().xy();
    const float R = SearchRadius();
    // The circle is 30% wider than when seeking, so a pursuer at the edge is not lost at once:
    // 136.5 instead of 105 for a size of 10.
    s.physics.OverlapCircleAll(me, 1.3f * R, gm.playerLayerMask, buffer_);
    cells_.clear();
    for (Collider2D* c : buffer_) {
        PlayerController* o = OwnerOf(c);
        if (PassesOpponentFilter(o)) cells_.push_back(o);
    }
    PlayerController* followed = nullptr;
    for (PlayerController* o : cells_)
        if (followGO && o->gameObject == followGO) { followed = o; break; }
    // The followed cell is out of range or no longer an opponent, so the bot wanders. A safe area
    // target is kept, as it would never be among the cells.
    if (cells_.empty() || !followed) {
        if (!(followGO && followGO->CompareTag("SafeArea"))) {
            followGO = nullptr;
            currentState->ToPatrolState();
        }
    } else {
        // Second-threat side-step: a nearer danger than 1.5 x the followed one's squared distance.
        PlayerController* c = nullptr;
        float best = 0.f;
        for (PlayerController* o : cells_) {
            if (o == followed) continue;
            // A ghost counts as a danger whatever its mass.
            if (!(IsThreat(o) || o->currentCharacterType == CharacterType::Ghost)) continue;
            float d = GetDistance(o->transform()->position().xy(), me);
            if (!c || d < best) { c = o; best = d; }
        }
        // Both sides are squares: with the followed cell at distance 10, the other must be nearer
        // than about 12.2.
        if (c && best < 1.5f * GetDistance(followed->transform()->position().xy(), me)) {
            Vector2 u = (c->transform()->position().xy() - me).normalized();
            // A danger heavier by 3500 or more is given a much looser direction test, so the
            // side-step happens more readily.
            float k = (c->currentMass - playerController->currentMass) < 3500 ? 0.25f : 1.0f;
            float mx = moveVector.x, mz = moveVector.z;
            bool made = false;
            Vector2 nd;
            // The test compares sizes without signs along the main axis of movement. Moving (0.8,
            // 0.6) with the danger towards (0.9, 0.43) differs by 0.1, under 0.25, so the new
            // direction is (0.36, -0.55): less than half the old main speed, and the side axis
            // reversed.
            if (std::fabs(mx) > std::fabs(mz)) {
                if (std::fabs(std::fabs(mx) - std::fabs(u.x)) < k) { nd = {0.45f * mx, mz >= 0.f ? -0.55f : 0.55f}; made = true; }
            } else {
                if (std::fabs(std::fabs(mz) - std::fabs(u.y)) < k) { nd = {mx >= 0.f ? -0.55f : 0.55f, 0.45f * mz}; made = true; }
            }
            if (made) {
                // Movement uses x and z while the patrol vector uses x and y, so the second
                // component goes to a different place in each.
                moveVector = {nd.x, 0.f, nd.y};
                patrolState->randomMovementVector = {nd.x, nd.y, 0.f};
                patrolState->timer = 1.5f;
                // Keeps Flee from switching back to avoiding for a second, which would undo the
                // side-step.
                avoidOtherTimer = 1.f;
                // Bypasses ChangeState, so the patrol state's Enter does not run after its vector
                // and timer were set here; the entry must therefore be counted by hand.
                currentState = patrolState.get();
                CountEntry(0);
            }
        }
    }
    if (!followGO) return;
    float mult = skillLevel == SkillLevel::Professional ? 0.92f : skillLevel == SkillLevel::Normal ? 0.88f : 0.85f;
    // The factor applies to the plain radius, so this circle lies inside the one already searched,
    // as InReach requires.
    isCanBoost = InReach(me, R * mult);
}

bool AiController::InReach(Vector2 me, float radius) const {
    // Whether the followed cell lies within this smaller circle. buffer_ still holds every cell
    // collider of the wider search around the same spot, and nothing has moved since: testing those
    // finds what a new search of this circle would, without searching the world again.
    // The cheap questions first: only the followed cell's colliders are tested against the circle.
    for (Collider2D* col : buffer_) {
        PlayerController* o = OwnerOf(col);
        if (!o || o->gameObject != followGO || !PassesOpponentFilter(o)) continue;
        // One collider of the followed cell touching the circle is enough.
        if (col->TestCircle(me, radius)) return true;
    }
    return false;
}

void AiController::GetClosestWhileSeeking() {
    // When this fails, the check has already tried to send the bot to the safe area, so no other
    // target may replace it.
    if (!IsAiInBattleRoyaleSafeArea()) return;
    const MatchState& gm = *MatchState::instance;
    Scene& s = scene();
    PlayerController& self = *playerController;
    const Vector2 me = self.transform()->position().xy();
    const float R = SearchRadius();
    const bool professional = skillLevel == SkillLevel::Professional;
    const bool botGhost = self.currentCharacterType == CharacterType::Ghost;

    // Nearest mega food and (for professionals) ghost bonus; ties keep query order.
    auto nearest = [&](uint32_t mask) -> GameObject* {
        // Overwrites buffer_, so the results of an earlier query are gone after each call.
        s.physics.OverlapCircleAll(me, R, mask, buffer_);
        GameObject* best = nullptr;
        float bd = 0.f;
        for (Collider2D* c : buffer_) {
            float d = GetDistance(c->gameObject->transform.position().xy(), me);
            if (!best || d < bd) { best = c->gameObject; bd = d; }
        }
        return best;
    };
    GameObject* M = nearest(gm.megaFoodLayerMask);
    GameObject* G = professional ? nearest(gm.ghostBonusLayerMask) : nullptr;

    // This query must stay the last one: InReach reads buffer_ at the end and needs the player
    // colliders in it.
    s.physics.OverlapCircleAll(me, R, gm.playerLayerMask, buffer_);
    cells_.clear();
    const bool selfAtMax = self.GetCellSize() == self.GetMaxCellSize();
    for (Collider2D* c : buffer_) {
        PlayerController* o = OwnerOf(c);
        if (!PassesOpponentFilter(o)) continue;
        if (selfAtMax && o->GetCellSize() == o->GetMaxCellSize()) continue;  // neither can eat the other
        cells_.push_back(o);
    }
    // Heaviest first, equal masses in query order: an insertion sort is stable and, unlike
    // std::stable_sort, needs no buffer from the heap.
    for (size_t i = 1; i < cells_.size(); ++i) {
        PlayerController* x = cells_[i];
        size_t j = i;
        // The strict comparison keeps equal masses in place: 50, 80, 80 becomes 80, 80, 50 with
        // the two 80s in their first order.
        for (; j > 0 && cells_[j - 1]->currentMass < x->currentMass; --j) cells_[j] = cells_[j - 1];
        cells_[j] = x;
    }
    PlayerController* P = nullptr;
    if (!cells_.empty()) {
        PlayerController* h = cells_.front();
        // Just the heaviest cell is judged. If its mass is too close to eat or be eaten, P stays
        // null even when lighter cells are near, unless a ghost is found below.
        if (botGhost || h->currentCharacterType == CharacterType::Ghost || IsThreat(h) || IsPrey(h)) P = h;
        if (!botGhost) {
            PlayerController* ghost = nullptr;
            float gd = 0.f;
            for (PlayerController* o : cells_) {
                if (o->currentCharacterType != CharacterType::Ghost) continue;
                float d = GetDistance(o->transform()->position().xy(), me);
                if (!ghost || d < gd) { ghost = o; gd = d; }
            }
            // For a bot that is no ghost, the nearest ghost outranks even the heaviest cell.
            if (ghost) P = ghost;
        }
    }
    auto keepOnlySafeArea = [this] {
        // Drops an old target that was not found again, but lets a trip to the safe area go on.
        if (!(followGO && followGO->CompareTag("SafeArea"))) followGO = nullptr;
    };
    if (M && P) {
        // Mega food wins when twice its squared distance is still less: at 7 against a cell at 10,
        // 98 < 100 picks the food; at 8, 128 picks the cell.
        if (!botGhost && 2.f * GetDistance(M->transform.position().xy(), me) < GetDistance(P->transform()->position().xy(), me))
            followGO = M;
        else
            followGO = P->gameObject;
    } else if (M) {
        if (!botGhost) followGO = M;
        else keepOnlySafeArea();
    } else if (P) {
        followGO = P->gameObject;
    } else {
        keepOnlySafeArea();
    }
    // A ghost bonus replaces mega food or an empty choice, but not a cell or the safe area.
    if (professional && G && (!followGO || followGO == M)) followGO = G;
    // Prey too small to chase is given up for the next safe area while the area moves. With a
    // tolerance of 0.9 and an own mass of 1000, that means prey below 270.
    if (P && followGO == P->gameObject &&
        static_cast<float>(P->currentMass) < 0.3f * gm.eatingTolerance * static_cast<float>(self.currentMass) &&
        gm.currentGameMode == GameMode::BattleRoyale && gm.IsMovingSafeArea() && !self.isBattleRoyaleNextSafe)
        GoNextSafeAreaBattleRoyale();
    if (!followGO) {
        currentState->ToPatrolState();
        return;
    }
    // The order is the reverse of fleeing: a better bot waits until its target is closer. With a
    // radius of 105 the limits are about 81, 91 and 102. For mega food or a bonus InReach finds no
    // matching cell, so no boost is allowed.
    float mult = professional ? 0.77f : skillLevel == SkillLevel::Normal ? 0.87f : 0.97f;
    isCanBoost = InReach(me, R * mult);
}

void AiController::Flee(float delayLo, float delayHi) {
    // The exact comparison with 0 works because CheckTimer sets the timer to 0 once it has run
    // out.
    if (avoidOtherTimer == 0.f) currentState->ToAvoidingState();
    // A plan still counting is not replaced; otherwise the repeated checks would keep pushing the
    // boost back.
    if (avoidBoostTimer == 0.f && isCanBoost) {
        avoidBoostTimer = Delay(static_cast<int>(delayLo), static_cast<int>(delayHi));
        checkAvoidBoostTimer = true;
    }
}

void AiController::CheckFollowGO() {
    if (!followGO || !currentState) return;
    // Pooled items are hidden rather than destroyed when eaten, so an inactive target has to be
    // dropped here.
    if (!followGO->activeInHierarchy()) {
        followGO = nullptr;
        currentState->ToPatrolState();
        return;
    }
    const MatchState& gm = *MatchState::instance;
    PlayerController& self = *playerController;
    const bool botGhost = self.currentCharacterType == CharacterType::Ghost;
    const SkillLevel sk = skillLevel;
    // Takes the lowest and highest delay for beginner, normal and professional, in that order;
    // better bots react sooner.
    auto pick = [sk](int b0, int b1, int n0, int n1, int p0, int p1) {
        return sk == SkillLevel::Beginner ? std::pair{b0, b1} : sk == SkillLevel::Normal ? std::pair{n0, n1} : std::pair{p0, p1};
    };
    auto fleeCircle = [&] {
        auto [lo, hi] = pick(3, 5, 2, 4, 1, 3);
        Flee(static_cast<float>(lo), static_cast<float>(hi));
    };
    auto planChaseBoost = [&] {
        auto [lo, hi] = pick(3, 6, 2, 5, 1, 2);
        attackBoostTimer = Delay(lo, hi);
        checkAttackBoostTimer = true;
    };
    if (followGO->CompareTag("Player")) {
        // The followed cell's controller sits on its object: no search through the roster, which
        // would make every bot's judgement cost as much as the roster is long.
        PlayerController* t = followGO->GetComponent<PlayerController>();
        if (t) {
            const bool tGhost = t->currentCharacterType == CharacterType::Ghost;
            if (tGhost) {
                // A ghost is no use to another ghost, and a cornered bot must first get away from
                // the corner.
                if (botGhost || isCorner) {
                    currentState->ToPatrolState();
                } else {
                    if (avoidOtherTimer == 0.f) currentState->ToAvoidingState();
                    // Without bombs the bot plans a boost to escape the ghost; with at least one
                    // it plans a throw instead.
                    if (self.bombCount <= 0) {
                        if (avoidBoostTimer == 0.f && isCanBoost) {
                            auto [lo, hi] = pick(3, 4, 2, 4, 1, 2);
                            avoidBoostTimer = Delay(lo, hi);
                            checkAvoidBoostTimer = true;
                        }
                    } else if (avoidBombTimer == 0.f && isCanBoost) {
                        auto [lo, hi] = pick(3, 5, 2, 4, 1, 3);
                        avoidBombTimer = Delay(lo, hi);
                        checkAvoidBombTimer = true;
                    }
                }
            } else if (botGhost) {
                // Above minGhostTime a ghost bot chases whatever its skill. Otherwise a beginner
                // still chases, a normal bot flees, and a professional flees only from a heavier
                // cell.
                if (self.ghostTimer > self.minGhostTime) currentState->ToAttackState();
                else if (sk == SkillLevel::Beginner) currentState->ToAttackState();
                else if (sk == SkillLevel::Normal) currentState->ToAvoidingState();
                else if (self.currentMass < t->currentMass) currentState->ToAvoidingState();
                else currentState->ToAttackState();
            } else if (gm.currentGameMode == GameMode::BattleRoyale && gm.IsLastSafeAreaStage()) {
                // In the last stage masses are compared directly, without the tolerance, so even a
                // slightly heavier cell is fled from and just an equal one is ignored.
                if (self.currentMass < t->currentMass) {
                    if (isCorner) currentState->ToPatrolState();
                    else fleeCircle();
                } else if (self.currentMass > t->currentMass) {
                    if (isCorner) {
                        currentState->ToPatrolState();
                    } else {
                        // The switch comes before the plan because AttackState::Enter clears all
                        // plans.
                        currentState->ToAttackState();
                        if (attackBoostTimer == 0.f && isCanBoost) planChaseBoost();
                    }
                } else {
                    currentState->ToPatrolState();
                }
            } else {
                const float T = gm.eatingTolerance;
                const float own = static_cast<float>(self.currentMass), tm = static_cast<float>(t->currentMass);
                if (IsThreat(t)) {
                    if (isCorner) currentState->ToPatrolState();
                    else fleeCircle();
                } else if (IsPrey(t)) {
                    if (isCorner) {
                        currentState->ToPatrolState();
                    } else if (tm < 0.3f * T * own) {
                        currentState->ToPatrolState();  // too small to chase
                    } else {
                        currentState->ToAttackState();
                        // With a tolerance of 0.9 and an own mass of 1000, prey from 270 is
                        // chased, but a boost is planned only above 396.
                        if (attackBoostTimer == 0.f && isCanBoost && tm > 0.44f * T * own) planChaseBoost();
                    }
                } else {
                    currentState->ToPatrolState();
                }
            }
        }
    }
    if (!followGO) return;
    // The safe area is left out of chasing here: once the bot is inside the next one, it goes back
    // to wandering.
    if (followGO->CompareTag("MegaFood")) currentState->ToAttackState();
    else if (followGO->CompareTag("GhostBonus")) currentState->ToAttackState();
    else if (followGO->CompareTag("SafeArea") && self.isBattleRoyaleNextSafe) currentState->ToPatrolState();
}

void AiController::CheckTimer() {
    float dt = scene().time.deltaTime();
    // May dip below 0 for one call; the next call sets it to exactly 0, which the tests in
    // CheckFollowGO and Flee rely on.
    if (avoidOtherTimer > 0.f) avoidOtherTimer -= dt;
    else avoidOtherTimer = 0.f;
    // Plans pause, rather than end, while the bot wanders or its target is out of reach;
    // avoidOtherTimer above keeps running.
    if (IsPatrolling() || !isCanBoost) return;
    auto run = [dt](bool& flag, float& timer) {
        if (!flag) return false;
        // The plan fires on the call after the timer has run out: a delay of 1 s at steps of 0.25
        // s counts down in four calls and fires in the fifth, once.
        if (timer > 0.f) {
            timer -= dt;
            return false;
        }
        flag = false;
        timer = 0.f;
        return true;
    };
    if (run(checkAttackBoostTimer, attackBoostTimer)) {
        if (boostHook) boostHook();
        else playerController->Boost();
    }
    if (run(checkAvoidBoostTimer, avoidBoostTimer)) {
        if (boostHook) boostHook();
        else playerController->Boost();
    }
    if (run(checkAvoidBombTimer, avoidBombTimer)) {
        if (bombHook) bombHook();
        else playerController->ThrowBomb();
    }
}

// Not a pure question: when unsafe ground is near, it also redirects the bot. In other modes the
// answer is true.
bool AiController::IsAiInBattleRoyaleSafeArea() {
    const MatchState& gm = *MatchState::instance;
    if (gm.currentGameMode != GameMode::BattleRoyale) return true;
    float s = playerController->GetCellSize();
    // The search radius cut to 40%, or to 10% in the last stage: 42 or 10.5 for a size of 10.
    float r = (7.f * s + 35.f) * (gm.IsLastSafeAreaStage() ? 0.1f : 0.4f);
    if (scene().physics.OverlapCircle(playerController->transform()->position().xy(), r, gm.unSafeAreaLayerMask)) {
        GoNextSafeAreaBattleRoyale();
        return false;
    }
    return true;
}

void AiController::GoNextSafeAreaBattleRoyale() {
    const MatchState& gm = *MatchState::instance;
    if (!gm.SafeAreaPivot() || !currentState) return;
    // Set before the switch because the attack state steers towards followGO. Without a pivot the
    // old target stays.
    followGO = gm.SafeAreaPivot()->gameObject;
    currentState->ToAttackState();
}

void AiController::ChangePositionPatrol() {
    if (!IsPatrolling() || isCorner || isChangePositionAI) return;
    patrolState->randomMovementVector = patrolState->randomMovementVector * -1.f;
    patrolState->timer = 2.f;
    // Blocks another turn until the flag is reset, so repeated calls do not flip the bot back and
    // forth.
    isChangePositionAI = true;
}

void AiController::ChangeCornerState() {
    // While this is set, CheckFollowGO answers cells with wandering instead of chase or flight;
    // the delayed call lifts it after 2 s.
    isCorner = true;
    if (currentState) currentState->ToPatrolState();
    Invoke("CornerStateFalse", 2.f);
}

void AiController::CornerStateFalse() { isCorner = false; }
