#pragma once
#include "platform/net/Quantize.h"
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The messages of online play, as plain records. MessageCodec and SnapshotCodec turn them into
// bytes and back; every cap below is applied by both the writer and the reader, so an honest
// message always decodes and a hostile one never makes the reader allocate past them.

// A client and a server play together only when they speak the same version. It travels in ENet's
// connect data and again in the hello and the discovery messages.
constexpr uint32_t kProtocolVersion = 2;

constexpr size_t kMaxNameBytes = 64;          // a nickname of 16 characters of up to 4 bytes each
constexpr uint32_t kMaxCatalogueIndex = 4095; // skins and fonts
constexpr uint32_t kMaxEntityId = (1u << 24) - 1;
constexpr uint32_t kMaxMass = 1'000'000'000;
constexpr size_t kMaxSceneValues = 64;
constexpr size_t kMaxScenePathBytes = 64;
constexpr size_t kMaxSceneValueBytes = 512;   // one value as JSON text
constexpr size_t kMaxNoticeBytes = 160;
constexpr size_t kMaxRooms = 64;
constexpr size_t kMaxSnapshotEntities = 1024;
constexpr size_t kInputRepeat = 4;            // inputs per packet: the newest and the three before it
constexpr int kModeCount = 4;                 // FFA, Teams, Tag, BattleRoyale
constexpr int kNoTeam = -1;                   // teams 0..1 in Teams, tag colours 0..3 in Tag

// The first four bits of every message.
enum class MessageType : uint8_t {
    Hello = 1,
    Welcome = 2,
    Refusal = 3,
    Appearance = 4,
    Snapshot = 5,
    Input = 6,
    MatchEvent = 7,
    ContinueRequest = 8,
    ContinueAnswer = 9,
    DiscoveryQuery = 10,
    DiscoveryAnswer = 11,
};

// Client → server, first message on the reliable channel.
struct HelloMessage {
    uint32_t protocolVersion = kProtocolVersion;
    std::string nickname;
    uint32_t skin = 0, font = 0;
    QuantizedColor colour;
    uint64_t token = 0;  // the one the server's last welcome handed out; 0 on a first join
    uint8_t mode = 0;    // the game mode the person asked for, below kModeCount: a room of it is joined
    bool operator==(const HelloMessage&) const = default;
};

// One scene value a room plays with, by its path in the scene file, as JSON text.
struct SceneValueText {
    std::string path, json;
    bool operator==(const SceneValueText&) const = default;
};

// Server → client once the hello is accepted.
struct WelcomeMessage {
    uint32_t room = 0;
    uint8_t mode = 0;
    uint32_t cellId = 0;   // the entity id of the client's own cell
    uint32_t frame = 0;    // the server's frame at the welcome
    uint64_t token = 0;    // to show in the next hello, to come back to this room
    std::vector<SceneValueText> sceneValues;  // what the client needs to draw and predict the room
    bool operator==(const WelcomeMessage&) const = default;
};

// Why a server turns a client away: the client shows each as a message in the player's language.
enum class RefusalReason : uint8_t {
    VersionMismatch = 1,
    ServerFull = 2,
    RoomFull = 3,
    BadToken = 4,
    TooManyFromAddress = 5,
    ShuttingDown = 6,
    BadHello = 7,
    TooMuchTraffic = 8,  // a client that kept sending past its caps
};
constexpr uint8_t kLastRefusalReason = 8;

struct RefusalMessage {
    RefusalReason reason = RefusalReason::BadHello;
    uint32_t serverVersion = kProtocolVersion;
    bool operator==(const RefusalMessage&) const = default;
};

// How a cell looks, sent once when it first comes into a client's view, and again when it changes
// (a new life, a tag catch).
struct AppearanceMessage {
    uint32_t entityId = 0;
    std::string name;
    uint32_t skin = 0, font = 0;
    QuantizedColor colour;
    int8_t team = kNoTeam;
    bool operator==(const AppearanceMessage&) const = default;
};

enum class EntityKind : uint8_t { Cell = 0, Food = 1, MegaFood = 2, GhostBonus = 3, Portal = 4, Bomb = 5 };
constexpr uint8_t kEntityKindCount = 6;

// Bits of EntityState::flags, for cells.
constexpr uint8_t kFlagGhost = 1, kFlagShield = 2, kFlagBoosting = 4;
constexpr uint8_t kFlagsMask = 7;

// One cell or item in a view, quantised: equal states compare equal on both sides. Angle is of
// cells and bombs, mass and flags of cells only; the others' stay 0.
struct EntityState {
    uint32_t id = 0;
    EntityKind kind = EntityKind::Food;
    int32_t x = 0, y = 0;  // in coordinate steps
    uint8_t angle = 0;     // cells and bombs
    uint32_t mass = 0;     // cells
    uint8_t flags = 0;     // cells
    bool operator==(const EntityState&) const = default;
};

// What one client sees at one server frame, its entities in increasing id order.
struct Snapshot {
    uint32_t frame = 0;
    std::vector<EntityState> entities;
    bool operator==(const Snapshot&) const = default;
};

// Bits of InputSample::buttons.
constexpr uint8_t kButtonBoost = 1, kButtonBomb = 2;
constexpr uint8_t kButtonsMask = 3;

struct InputSample {
    QuantizedStick stick;
    uint8_t buttons = 0;
    bool operator==(const InputSample&) const = default;
};

// Client → server every frame, unreliable: samples[0] is of clientFrame, samples[i] of clientFrame - i,
// so a lost packet's input arrives with the next one.
struct InputMessage {
    uint32_t clientFrame = 0;
    uint32_t lastSnapshot = 0;  // the newest snapshot the client decoded: the server's next baseline
    uint8_t count = 1;          // 1 to kInputRepeat
    std::array<InputSample, kInputRepeat> samples{};
    bool operator==(const InputMessage&) const = default;
};

enum class MatchEventKind : uint8_t { KillNotice = 0, Notice = 1, ZoneStage = 2, TagWin = 3, Closing = 4, LifeEnd = 5 };
constexpr uint8_t kMatchEventKindCount = 6;

// How a life ended.
enum class LifeEndReason : uint8_t { Eaten = 0, OutsideZone = 1, ArenaClosed = 2, TagOver = 3, LostConnection = 4, Left = 5 };
constexpr uint8_t kLifeEndReasonCount = 6;

// What happens in a match that the HUD shows, reliable. Only the members of its kind travel.
struct MatchEventMessage {
    MatchEventKind kind = MatchEventKind::Notice;
    uint32_t eater = 0, eaten = 0;             // KillNotice: entity ids
    uint8_t noticeType = 0;                    // Notice: the HUD's kind of notice
    std::string text;                          // Notice: its text or phrase name
    uint8_t stage = 0;                         // ZoneStage: its index
    uint32_t seconds = 0;                      // ZoneStage: waiting before it shrinks; Closing: left
    int32_t centreX = 0, centreY = 0;          // ZoneStage: coordinate steps
    int32_t sizeX = 0, sizeY = 0;              // ZoneStage: coordinate steps
    int8_t team = kNoTeam;                     // TagWin: the colour that holds every cell
    // LifeEnd: the server's result of the life, from which the client pays coins and XP.
    LifeEndReason reason = LifeEndReason::Eaten;
    uint32_t score = 0, kills = 0, millisecondsAlive = 0, place = 0;
    bool operator==(const MatchEventMessage&) const = default;
};

struct ContinueRequestMessage {
    uint32_t life = 0;  // the life that ended, counted by the server from 1
    bool operator==(const ContinueRequestMessage&) const = default;
};

struct ContinueAnswerMessage {
    uint32_t life = 0;
    bool granted = false;
    bool operator==(const ContinueAnswerMessage&) const = default;
};

// Discovery travels outside ENet, as bare datagrams to the server's port; a magic prefix tells
// them from ENet's own.
constexpr std::array<uint8_t, 4> kDiscoveryMagic{'G', 'L', 'M', 'D'};

struct DiscoveryQueryMessage {
    uint32_t protocolVersion = kProtocolVersion;
    uint32_t nonce = 0;  // echoed by the answer: it pairs answers with the query and times the ping
    bool operator==(const DiscoveryQueryMessage&) const = default;
};

struct RoomInfo {
    uint32_t room = 0;
    uint8_t mode = 0;
    uint16_t people = 0, bots = 0, mostPeople = 0;
    bool operator==(const RoomInfo&) const = default;
};

struct DiscoveryAnswerMessage {
    uint32_t protocolVersion = kProtocolVersion;
    uint32_t nonce = 0;
    std::vector<RoomInfo> rooms;
    bool operator==(const DiscoveryAnswerMessage&) const = default;
};
