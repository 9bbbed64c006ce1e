#pragma once
#include "cells/CellAbilities.h"
#include "cells/CellLooks.h"
#include "cells/CellZone.h"
#include "game/GameEnums.h"
#include "platform/Color.h"
#include "platform/Component.h"
#include "platform/Quaternion.h"
#include "platform/Vector2.h"
#include "platform/Vector3.h"
#include <string>
#include <vector>

class CellBrain;
class Animator;
class Bomb;
class CircleCollider2D;
class Collider2D;
class DeathParticle;
class GameObject;
class ParticleSystem;
class PolygonCollider2D;
class Rigidbody2D;
class SpriteMask;
class SpriteRenderer;
class TextMesh;
class TrailRenderer;
class Transform;
class XpFood;

// One cell of the arena, the local player's or a bot's: movement, mass and size, eating and death.
// Its abilities, its looks and its dealings with the battle royale's zone are components it owns
// (CellAbilities, CellLooks, CellZone), which work on its fields. Driven once per frame by
// UpdateManager (no frame callback of its own).
class PlayerController final : public Component {
public:
    explicit PlayerController(GameObject* owner);
    ~PlayerController() override;

    // --- Fields, in the order the game's data lists them ---
    float currentMovementSpeed = 0.f;
    float cellSizeLerpSpeed = 0.f;
    Color currentColor{};
    Quaternion newRotation{};
    bool isMove = false;
    bool isDeath = false;
    float startEyeYPosition = 0.f;
    float startThornYPosition = 0.f;
    float startTeethsTransformYPosition = 0.f;
    Vector2 newMouthScale{};
    Collider2D* thisCollider = nullptr;
    bool isGhostEndAnim = false;
    bool inPortal = false;
    bool isSlowMove = false;
    std::vector<SpriteRenderer*> teethRenderers;
    float eyeAnimTimer = 0.f;
    float premiumParticleTimer = 0.f;
    float currentFoodVisibleStage = 0.f;
    bool isRendererVisible = false;
    bool isInfoCanvasEnabled = false;
    uint32_t foodLayerMask = 0;
    Rigidbody2D* rb = nullptr;
    CircleCollider2D* circleCollider = nullptr;
    PolygonCollider2D* ghostCollider = nullptr;
    Collider2D* bombCollider = nullptr;
    Color shieldColor{1, 1, 1, 1};
    float sizeMultiplier = 1.f;
    std::string circlePlayerSprite;
    std::string ghostPlayerSprite;
    float ghostTime = 0.f;
    float ghostMovementSpeedMultiplier = 1.f;
    float ghostSlowMovementSpeedMultiplier = 1.f;
    int32_t boostSpeed = 0;
    TrailRenderer* thisTrailRenderer = nullptr;
    Bomb* myBomb = nullptr;
    DeathParticle* deathParticle = nullptr;
    float startEyeYScale = 1.f;
    ParticleSystem* premiumParticle = nullptr;
    ParticleSystem* specialParticle = nullptr;
    SpriteMask* specialSpriteMask = nullptr;
    GameObject* battleRoyaleCenterColliderGO = nullptr;
    float unSafeAreaTimer = 0.f;
    int32_t currentUnSafeAreaCount = 0;
    int32_t maxUnSafeAreaCount = 0;
    bool isBattleRoyaleSafe = false;
    bool isBattleRoyaleNextSafe = false;
    CellBrain* aiController = nullptr;
    std::vector<XpFood*> myXpFoods;
    CharacterType currentCharacterType = CharacterType::Circle;
    PlayerType playerType = PlayerType::Player;
    TeamModeColor currentTeamModeColor = TeamModeColor::Blue;
    TagModeColor temporaryTagModeColor = TagModeColor::Blue;
    TagModeColor currentTagModeColor = TagModeColor::Blue;
    SkinType currentSkinType = SkinType::Classic;
    int32_t playerIndex = 0;
    bool isCanThrowBomb = false;
    bool isCanBoost = false;
    float ghostTimer = 0.f;
    int32_t minMass = 0;
    bool isHaveShield = false;
    bool isFirst = false;
    float timeAlive = 0.f;
    float currentBreakTime = 0.f;
    float absorbTimer = 0.f;
    float boostTimer = 0.f;
    float bombTimer = 0.f;
    float slowMoveTimer = 0.f;
    int32_t totalKill = 0;
    float rotationSpeed = 0.f;
    float startMovementSpeed = 0.f;
    float minMovementSpeed = 0.f;
    float minGhostTime = 0.f;
    SpriteRenderer* playerBodyRenderer = nullptr;
    SpriteRenderer* eyeRenderer = nullptr;
    SpriteRenderer* crownRenderer = nullptr;
    SpriteRenderer* thornRenderer = nullptr;
    Animator* playerBodyAnimator = nullptr;
    Transform* characterTransform = nullptr;
    Transform* teethsTransform = nullptr;
    Transform* teethAnimTransform = nullptr;
    int32_t currentMass = 0;
    int32_t maxScore = 0;
    std::string name;
    Transform* infoCanvas = nullptr;
    TextMesh* nickNameTextCanvas = nullptr;
    TextMesh* nickNameText = nullptr;
    int32_t bombCount = 0;
    int32_t maxMass = 0;
    Vector2 defaultPlayerSize{1.f, 1.f};

    // --- Core: set-up, frame update, movement, size ---
    void Initialize();
    void UpdateMe();
    void Move(Vector3 inputVector);
    float GetCellSize() const;
    float GetMaxCellSize() const;
    void CheckInfo();
    static float GetAngle2DFloat(Vector3 v);
    static Quaternion GetAngle2DQuaternion(Vector3 v);

    // --- Eating, combat and death ---
    void EatFood(int32_t xp);
    void TakingDamage(PlayerController* otherPlayer);
    int32_t FoodGain() const;
    int32_t MegaFoodGain() const;
    void OnTriggerEnter2D(Collider2D* other) override;
    void OnTriggerExit2D(Collider2D* other) override;
    void OnCollisionEnter2D(Collider2D* other) override;
    void OnCollisionStay2D(Collider2D* other) override;

    // --- Abilities ---
    void Boost();
    void ThrowBomb();
    void SetShield(float pShieldTime);
    void BattleRoyaleAIChangePositionUnSafeArea();
    void ChangeCharacterType(CharacterType characterType);
    void CheckBoostSpeed();

    // --- Looks ---
    void ChangeNickNameFont(const std::string& pNewFont);
    void ChangeNickNameText();

private:
    // A bot steers one way for seconds and its body settles on its heading: the last heading made
    // from a steering direction, and the last turn step, are kept and reused while their inputs are
    // the same to the bit (the same inputs give the same result, so nothing else changes).
    struct HeadingMemo {
        Vector3 input{};
        Quaternion heading{};
        Vector3 direction{};  // the heading's turned x axis, where the push goes
        bool set = false;
    };
    struct TurnMemo {
        Quaternion from{}, to{}, result{};
        float t = 0.f;
        bool set = false;
    };
    // A body grown to its size mostly stays on one scale (the last step rounds to nothing): the
    // step is kept with its inputs (mass, limits, scale, frame time) and reused while they are the same.
    struct SizeMemo {
        int32_t mass = 0, maxMass = 0;
        float k = 0.f, dt = 0.f, lerpSpeed = 0.f;
        Vector3 scale{}, result{};
        bool set = false;
    };
    SizeMemo sizeMemo_;
    HeadingMemo headingMemo_;
    TurnMemo turnMemo_;
    friend class CellAbilities;
    friend class CellLooks;
    friend class CellZone;
    CellAbilities abilities_;
    CellLooks looks_;
    CellZone zone_;
    const HeadingMemo& HeadingFor(Vector3 inputVector);
    Quaternion TurnStep(const Quaternion& from, const Quaternion& to, float t);
    void CheckCharacterType();
    void CheckPlayerType();
    void CheckPlayerSize();
    void CheckCameraSize();
    void OnDeath(int32_t lastScore, int32_t lastMass);
    void Death(int32_t lastScore, int32_t lastMass);
    void PlayDeathParticle();
    void AiSpawnAgain();
    void CheckFoodMeshVisible();
    void CheckBreakTime();
    Vector2 SpawnPoint();
};
