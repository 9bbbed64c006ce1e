#include "world/CellFactory.h"
#include "world/SceneConfig.h"
#include "cells/BattleRoyaleCenterCollider.h"
#include "cells/Bomb.h"
#include "cells/DeathParticle.h"
#include "cells/PlayerController.h"
#include "platform/Animator.h"
#include "platform/CircleCollider2D.h"
#include "platform/Mathf.h"
#include "platform/ParticleSystem.h"
#include "platform/PolygonCollider2D.h"
#include "platform/Rigidbody2D.h"
#include "platform/Scene.h"
#include "platform/SpriteMask.h"
#include "platform/SpriteRenderer.h"
#include "platform/TextMesh.h"
#include "platform/TrailRenderer.h"
#include <cmath>

namespace {
// The ghost outline as convex pieces: a rounded top and a straight-sided skirt.
std::vector<std::vector<Vector2>> GhostPaths(float r) {
    std::vector<Vector2> top;
    for (int i = 0; i < 8; ++i) {
        float a = Mathf::PI * static_cast<float>(i) / 7.f;
        top.push_back({r * std::cos(a), r * std::sin(a)});
    }
    std::vector<Vector2> skirt{{-r, 0.f}, {r, 0.f}, {r * 0.92f, -r}, {-r * 0.92f, -r}};
    return {top, skirt};
}

SpriteRenderer* Sprite(Scene& s, Transform* parent, const char* name, const char* sprite, float size, int order,
                       Vector3 pos = {}) {
    GameObject* go = s.CreateObject(name, parent);
    go->transform.localPosition = pos;
    auto* sr = go->AddComponent<SpriteRenderer>(sprite, Vector2{size, size});
    sr->sortingOrder = order;
    return sr;
}

ParticleSystem* Effect(Scene& s, Transform* parent, const char* name) {
    GameObject* go = s.CreateObject(name, parent);
    auto* ps = go->AddComponent<ParticleSystem>();
    go->SetActive(false);
    return ps;
}
}

PlayerController* CellFactory::Build(Scene& s, const SceneConfig& cfg, Transform* parent) {
    const auto& c = cfg.cell;
    GameObject* root = s.CreateObject("Player", parent);
    root->tag = "Player";
    root->layer = cfg.Layer("Player");

    Rigidbody2D::Def def;
    def.type = BodyType::Dynamic;
    def.mass = c.bodyMass;
    def.linearDrag = c.linearDrag;
    auto* rb = root->AddComponent<Rigidbody2D>(def);

    GameObject* character = s.CreateObject("Character", &root->transform);
    character->transform.localScale = {c.defaultPlayerSize.x, c.defaultPlayerSize.y, 0.f};

    auto* circle = root->AddComponent<CircleCollider2D>(c.bodyRadius, false, &character->transform);
    // Off until the cell turns ghost: made switched off, it never enters Box2D's broad phase only
    // to leave it at once.
    auto* ghost = root->AddComponent<PolygonCollider2D>(GhostPaths(c.bodyRadius), false, &character->transform, false);
    auto* pc = root->AddComponent<PlayerController>();
    circle->owner = pc;
    ghost->owner = pc;
    auto* trail = root->AddComponent<TrailRenderer>();
    trail->time = c.trailTime;
    trail->emitting = false;

    float bodySize = c.bodyRadius * 2.f;
    // Drawing order: teeth and thorn behind the body, the face and crown above it.
    GameObject* teeth = s.CreateObject("Teeth", &character->transform);
    GameObject* teethAnim = s.CreateObject("TeethAnim", &teeth->transform);
    const int toothCount = 12;
    for (int i = 0; i < toothCount; ++i) {
        float a = 2.f * Mathf::PI * static_cast<float>(i) / toothCount;
        auto* t = Sprite(s, &teethAnim->transform, "Tooth", "tooth", bodySize * 0.16f, 8,
                         {std::cos(a) * c.bodyRadius * 0.98f, std::sin(a) * c.bodyRadius * 0.98f, 0.f});
        t->transform()->localRotation = Quaternion::AngleAxis(a * Mathf::Rad2Deg - 90.f, {0, 0, 1});
    }
    const float thornY = 4.2f;  // PlayerController keeps the thorn here (mirrored below when heading left)
    auto* thorn = Sprite(s, &character->transform, "Thorn", "thorn", bodySize * 0.32f, 9, {0.f, thornY, 0.f});
    auto* body = Sprite(s, &character->transform, "Body", c.circlePlayerSprite.c_str(), bodySize, 10);
    auto* animator = body->gameObject->AddComponent<Animator>();
    auto* eye = Sprite(s, &character->transform, "Eye", "Skin0", c.faceSize, 12, {-0.25f, 0.f, 0.f});
    // The crown takes the thorn's place on the leader, upright whatever the heading: it hangs on a
    // node of the cell that does not turn and grows as the body does (PlayerController keeps its
    // scale). Its band rests on the body's top edge, above every face (the tallest reach 0.95 of
    // the radius).
    GameObject* crownHolder = s.CreateObject("CrownHolder", &root->transform);
    crownHolder->transform.localScale = character->transform.localScale;
    const float crownSize = bodySize * 0.55f;
    const float crownFoot = 101.f / 256.f * crownSize;  // the art's band ends this far below its centre
    auto* crown = Sprite(s, &crownHolder->transform, "Crown", "crown", crownSize, 13, {0.f, c.bodyRadius + crownFoot, 0.f});
    crown->enabled = false;
    // The special effect is clipped by the body's own shape: the mask sits on the body sprite.
    auto* mask = body->gameObject->AddComponent<SpriteMask>(c.circlePlayerSprite);

    auto* premium = Effect(s, &character->transform, "PremiumParticle");
    premium->loop = false;  // one burst each time the skin plays it (every 3 s)
    premium->rateOverTime = 0.f;
    premium->burstCount = 12;
    premium->startSpeed = 3.f;
    premium->startSize = 1.2f;
    premium->material = cfg.circlePremiumSkinMaterial;  // a new cell starts in circle form
    auto* special = Effect(s, &body->gameObject->transform, "SpecialParticle");
    special->loop = true;
    special->rateOverTime = 10.f;
    special->burstCount = 0;
    special->startSpeed = 1.5f;
    special->startSize = 2.f;
    special->maskedBySprite = true;
    special->material = cfg.circleSpecialSkinMaterial;

    GameObject* burstGo = s.CreateObject("DeathParticle", &character->transform);
    burstGo->transform.localScale = {8.f, 8.f, 8.f};
    auto* burst = burstGo->AddComponent<ParticleSystem>();
    burst->burstCount = c.deathBurstCount;
    burst->duration = 0.1f;
    burst->startLifetime = 0.9f;
    burst->startSpeed = 2.6f;   // in the burst's own scale: spreads about twice the cell's radius
    burst->startSize = 0.22f;
    auto* dp = burstGo->AddComponent<DeathParticle>();
    dp->particle = burst;
    dp->effects = {burst};
    burstGo->SetActive(false);

    GameObject* label = s.CreateObject("InfoCanvas", &root->transform);
    label->transform.localPosition = {0.f, 4.f, 0.f};
    auto* text = label->AddComponent<TextMesh>();
    text->fontSize = c.labelFontSize;
    text->maxScreenHeight = 0.045f;  // a big cell's name stays a line of text, not a banner
    // Room for the longest nickname in four-byte characters, so that naming a cell mid-match (the
    // bots' labels are written one after another after the start) allocates nothing.
    text->text.reserve(static_cast<size_t>(cfg.menu.nicknameCharacterLimit) * 4);

    GameObject* bombGo = s.CreateObject("Bomb", &root->transform);
    bombGo->tag = "Bomb";
    bombGo->layer = cfg.Layer("Bomb");
    bombGo->transform.localScale = {0.f, 0.f, 1.f};
    auto* bombSprite = bombGo->AddComponent<SpriteRenderer>("bomb", Vector2{bodySize, bodySize});
    bombSprite->sortingOrder = 2;
    auto* bombCollider = bombGo->AddComponent<CircleCollider2D>(c.bodyRadius, true);
    bombCollider->followTransform = true;
    auto* bomb = bombGo->AddComponent<Bomb>();
    bomb->bombSpeed = c.bombSpeed;
    bomb->ownerCell = pc;
    bombGo->SetActive(false);

    GameObject* probe = s.CreateObject("BattleRoyaleCenterCollider", &root->transform);
    probe->layer = cfg.Layer("Probe");
    Rigidbody2D::Def probeDef;
    probeDef.followTransform = true;
    probeDef.mass = 0.01f;
    probe->AddComponent<Rigidbody2D>(probeDef);
    auto* probeCollider = probe->AddComponent<CircleCollider2D>(0.5f, true);
    s.physics.WantTriggerStay(probeCollider);
    probe->AddComponent<BattleRoyaleCenterCollider>()->player = pc;
    probe->SetActive(false);

    pc->rb = rb;
    pc->circleCollider = circle;
    pc->ghostCollider = ghost;
    pc->thisCollider = circle;
    pc->bombCollider = bombCollider;
    pc->shieldColor = c.shieldColor;
    pc->sizeMultiplier = c.sizeMultiplier;
    pc->circlePlayerSprite = c.circlePlayerSprite;
    pc->ghostPlayerSprite = c.ghostPlayerSprite;
    pc->ghostTime = c.ghostTime;
    pc->ghostMovementSpeedMultiplier = c.ghostMovementSpeedMultiplier;
    pc->ghostSlowMovementSpeedMultiplier = c.ghostSlowMovementSpeedMultiplier;
    pc->thisTrailRenderer = trail;
    pc->myBomb = bomb;
    pc->deathParticle = dp;
    pc->startEyeYScale = c.startEyeYScale;
    pc->premiumParticle = premium;
    pc->specialParticle = special;
    pc->specialSpriteMask = mask;
    pc->battleRoyaleCenterColliderGO = probe;
    pc->maxUnSafeAreaCount = c.maxUnSafeAreaCount;
    pc->minMass = c.minMass;
    pc->rotationSpeed = c.rotationSpeed;
    pc->startMovementSpeed = c.startMovementSpeed;
    pc->minMovementSpeed = c.minMovementSpeed;
    pc->minGhostTime = c.minGhostTime;
    pc->playerBodyRenderer = body;
    pc->eyeRenderer = eye;
    pc->crownRenderer = crown;
    pc->thornRenderer = thorn;
    pc->playerBodyAnimator = animator;
    pc->characterTransform = &character->transform;
    pc->teethsTransform = &teeth->transform;
    pc->teethAnimTransform = &teethAnim->transform;
    pc->infoCanvas = &label->transform;
    pc->nickNameTextCanvas = text;
    pc->nickNameText = text;
    pc->maxMass = c.maxMass;
    pc->defaultPlayerSize = c.defaultPlayerSize;
    pc->foodLayerMask = cfg.Mask("Food");
    return pc;
}
