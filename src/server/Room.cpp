#include "server/Room.h"
#include "arena/FarmManager.h"
#include "cells/CellBrain.h"
#include "game/MatchListener.h"
#include "game/MatchState.h"
#include "cells/PlayerController.h"
#include "match/GameManager.h"
#include "match/UpdateManager.h"
#include "platform/GameObject.h"
#include "services/AdsManager.h"
#include "world/DataError.h"
#include "world/JsonReader.h"
#include "world/SceneValue.h"
#include <algorithm>
#include <cmath>

// The room's singletons and random source while it lives; the ones that were current come back
// when it ends.
class Room::Current {
public:
    explicit Current(Room& room)
        : room_(room), gm_(GameManager::instance), um_(UpdateManager::instance), fm_(FarmManager::instance),
          ads_(AdsManager::instance), state_(MatchState::instance), host_(ServiceHost::instance),
          random_(Random::SaveState()) {
        GameManager::instance = room.gameManager_;
        // The game manager is also what the cells and the services find the match and its host by.
        MatchState::instance = room.gameManager_;
        ServiceHost::instance = room.gameManager_;
        UpdateManager::instance = room.updateManager_;
        FarmManager::instance = room.farmManager_;
        AdsManager::instance = room.ads_;
        Random::RestoreState(room.random_);
    }
    ~Current() {
        room_.random_ = Random::SaveState();
        GameManager::instance = gm_;
        UpdateManager::instance = um_;
        FarmManager::instance = fm_;
        AdsManager::instance = ads_;
        MatchState::instance = state_;
        ServiceHost::instance = host_;
        Random::RestoreState(random_);
    }
    Current(const Current&) = delete;
    Current& operator=(const Current&) = delete;

private:
    Room& room_;
    GameManager* gm_;
    UpdateManager* um_;
    FarmManager* fm_;
    AdsManager* ads_;
    MatchState* state_;
    ServiceHost* host_;
    Random::State random_;
};

// Every room hears every match's calls (the listeners belong to the process); a room keeps the
// ones about its own seated cells.
class Room::Watch : public MatchListener {
public:
    explicit Watch(Room& room) : room_(room) { MatchListener::Add(this); }
    ~Watch() override { MatchListener::Remove(this); }
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

    void OnKill(const PlayerController& eater, const PlayerController& eaten, int32_t, int32_t eatenMass,
                CharacterType, CharacterType) override {
        if (Seat_* seat = room_.SeatOf(eater)) {
            // The eater has taken its share of the mass already.
            seat->score = std::max(seat->score, eater.maxScore);
            ++seat->kills;
            MatchEventMessage notice;
            notice.kind = MatchEventKind::KillNotice;
            notice.eater = seat->cell;
            notice.eaten = static_cast<uint32_t>(eaten.playerIndex + 1);
            room_.events_.push_back({seat->cell, notice});
        }
        if (Seat_* seat = room_.SeatOf(eaten)) {
            // Its best score is cleared by now; the mass it had is no more than it.
            seat->score = std::max(seat->score, eatenMass);
            seat->eatenBy = static_cast<uint32_t>(eater.playerIndex + 1);
        }
    }
    void OnCellDied(const PlayerController& cell) override {
        Seat_* seat = room_.SeatOf(cell);
        if (!seat) return;
        const GameManager& gm = *room_.gameManager_;
        const LifeEndReason reason = seat->eatenBy ? LifeEndReason::Eaten
                                     : gm.isClosingArena ? LifeEndReason::ArenaClosed
                                                         : LifeEndReason::OutsideZone;
        room_.EndLife(*seat, cell, reason);
    }

private:
    Room& room_;
};

namespace {
// Puts the room's own scene values over the scene file's, each read by its declaration.
void ApplyRoomValues(const RoomPlan& plan, SceneConfig& config) {
    config.playerCount = plan.roster;
    for (const auto& [path, value] : plan.scene) {
        for (const SceneValue& v : SceneConfig::Describe()) {
            if (v.path != path) continue;
            nlohmann::json doc;
            doc[v.Section()][v.Key()] = value;
            v.Read(JsonReader("room " + plan.name, doc), config);
            break;
        }
    }
}
}  // namespace

Room::Room(const RoomPlan& plan, uint32_t id, const std::string& dataDir, uint64_t seed) : plan_(plan), id_(id) {
    // The room is built with no singleton current, so its own managers claim the places; then
    // they are set aside with its random source.
    Current none(*this);
    MatchWorld::Setup setup;
    setup.adjust = [this](SceneConfig& c) { ApplyRoomValues(plan_, c); };
    world_.Build(dataDir, seed, setup);
    gameManager_ = world_.gameManager;
    updateManager_ = world_.updateManager;
    farmManager_ = world_.farmManager;
    ads_ = world_.ads;
    gameManager_->Start();
    watch_ = std::make_unique<Watch>(*this);
    StartRound();
}

Room::~Room() {
    watch_.reset();
    // The match's objects release the singletons they hold as they go.
    Current current(*this);
    world_.scene.reset();
}

void Room::StartRound() {
    GameManager& gm = *gameManager_;
    // A won tag round ends the lives of the people still playing; the next round starts them anew.
    for (Seat_& seat : seats_) {
        const PlayerController* cell = CellAt(seat.cell);
        if (cell && cell->gameObject->activeSelf() && !cell->isDeath) EndLife(seat, *cell, LifeEndReason::TagOver);
    }
    gm.newGameModeMenu = plan_.mode;
    // Every round is a new arena: a fresh roster in the mode's own start.
    gm.lastGameMode = GameMode::Last;
    gm.StartGame();
    // The local player's slot is the person's; with none in the room it stays out of play, and
    // a battle royale counts it out from the start, so the last bot standing ends the round.
    if (gm.playerInGame) {
        gm.playerInGame->gameObject->SetActive(false);
        if (gm.currentGameMode == GameMode::BattleRoyale) gm.CheckDeadPlayerBattleRoyale();
    }
    ++rounds_;
}

bool Room::RoundOver() const {
    const GameManager& gm = *gameManager_;
    // A won tag match ends the round once its banner has shown.
    if (gm.lastGameMode == GameMode::Last) return true;
    // The last cell of a battle royale has gone, or a closed arena has taken every cell.
    if (gm.currentGameMode == GameMode::BattleRoyale || gm.isClosingArena) return cellsInPlay() == 0;
    return false;
}

void Room::Step(double seconds) {
    Current current(*this);
    // The people steer their cells as the bots do theirs, once a frame before the world steps.
    for (Seat_& seat : seats_) {
        PlayerController* cell = CellAt(seat.cell);
        if (!cell->gameObject->activeSelf()) continue;
        seat.score = std::max(seat.score, cell->maxScore);
        if (!cell->isDeath) seat.secondsAlive += seconds;
        cell->Move({seat.stick.x, 0.f, seat.stick.y});
        if (seat.buttons & kButtonBoost) cell->Boost();
        if (seat.buttons & kButtonBomb) cell->ThrowBomb();
        seat.buttons = 0;
    }
    world_.scene->Frame(seconds);
    if (RoundOver()) StartRound();
}

bool Room::HasSeat() const { return people() < plan_.mostPeople && bots() > 0; }

Room::Seat_* Room::SeatOf(const PlayerController& cell) {
    for (Seat_& seat : seats_)
        if (CellAt(seat.cell) == &cell) return &seat;
    return nullptr;
}

void Room::EndLife(Seat_& seat, const PlayerController& cell, LifeEndReason reason) {
    const GameManager& gm = *gameManager_;
    MatchEventMessage end;
    end.kind = MatchEventKind::LifeEnd;
    end.reason = reason;
    end.score = static_cast<uint32_t>(std::max({seat.score, cell.maxScore, 0}));
    end.kills = seat.kills;
    end.millisecondsAlive = static_cast<uint32_t>(std::min<long long>(std::llround(seat.secondsAlive * 1000.0), UINT32_MAX));
    // A place is a battle royale's: the cells still in it, this one counted, as the end panel shows.
    if (gm.currentGameMode == GameMode::BattleRoyale) end.place = static_cast<uint32_t>(std::max(gm.alivePlayersCount, 0));
    events_.push_back({seat.cell, end});
    seat.score = 0;
    seat.kills = 0;
    seat.secondsAlive = 0.0;
    seat.eatenBy = 0;
}

void Room::WithMatch(const std::function<void(GameManager&)>& op) {
    Current current(*this);
    op(*gameManager_);
}

std::vector<Room::SeatEvent> Room::TakeEvents() {
    std::vector<SeatEvent> taken;
    taken.swap(events_);
    return taken;
}

PlayerController* Room::CellAt(uint32_t cellId) const {
    const auto& roster = gameManager_->playerList;
    return cellId >= 1 && cellId <= roster.size() ? roster[cellId - 1] : nullptr;
}

const PlayerController* Room::Cell(uint32_t cellId) const { return CellAt(cellId); }

uint32_t Room::Seat() {
    if (!HasSeat()) return 0;
    const auto& roster = gameManager_->playerList;
    for (size_t i = 0; i < roster.size(); ++i) {
        PlayerController* cell = roster[i];
        if (cell == gameManager_->playerInGame || !cell->aiController) continue;
        // The bot's brain stops deciding for the cell; the person's inputs steer it instead.
        seats_.push_back({static_cast<uint32_t>(i + 1), cell->aiController});
        cell->aiController = nullptr;
        return seats_.back().cell;
    }
    return 0;
}

void Room::Unseat(uint32_t cellId) {
    for (auto it = seats_.begin(); it != seats_.end(); ++it) {
        if (it->cell != cellId) continue;
        CellAt(cellId)->aiController = it->brain;
        seats_.erase(it);
        return;
    }
}

void Room::Steer(uint32_t cellId, const InputSample& input) {
    for (Seat_& seat : seats_) {
        if (seat.cell != cellId) continue;
        Vector2 stick = StickOf(input.stick);
        if (!std::isfinite(stick.x) || !std::isfinite(stick.y)) stick = {};
        const float length = stick.magnitude();
        if (length > 1.f) stick = stick * (1.f / length);
        seat.stick = stick;
        seat.buttons |= input.buttons & kButtonsMask;
        return;
    }
}

int32_t Room::bots() const {
    const auto& roster = gameManager_->playerList;
    return static_cast<int32_t>(roster.empty() ? 0 : roster.size() - 1) - people();
}

int32_t Room::cellsInPlay() const {
    int32_t n = 0;
    for (const PlayerController* p : gameManager_->playerList)
        if (p != gameManager_->playerInGame && p->gameObject->activeSelf()) ++n;
    return n;
}

RoomInfo Room::Info() const {
    RoomInfo info;
    info.room = id_;
    info.mode = static_cast<uint8_t>(plan_.mode);
    info.people = static_cast<uint16_t>(people());
    info.bots = static_cast<uint16_t>(bots());
    info.mostPeople = static_cast<uint16_t>(plan_.mostPeople);
    return info;
}
