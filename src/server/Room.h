#pragma once
#include "platform/Random.h"
#include "platform/Vector2.h"
#include "platform/net/NetMessages.h"
#include "server/RoomsFile.h"
#include "world/MatchWorld.h"
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class AdsManager;
class CellBrain;
class PlayerController;
class FarmManager;
class GameManager;
class UpdateManager;

// One room of the server: a match of its mode and roster that never stops, played by bots in
// every slot no person holds. A round that ends (the last cell of a battle royale, a won tag
// match, a closed arena) is followed at once by the next one.
//
// The match's singletons (`GameManager::instance` and the others) and the random source belong to
// the process, so a room makes its own current while it is built, stepped or torn down, and puts
// back what was there: rooms in one process share nothing.
class Room {
public:
    // Throws DataError when a data file is wrong.
    Room(const RoomPlan& plan, uint32_t id, const std::string& dataDir, uint64_t seed);
    ~Room();
    Room(const Room&) = delete;
    Room& operator=(const Room&) = delete;

    // Steps the match by one frame of `seconds`; starts the next round when this one is over.
    void Step(double seconds);

    const RoomPlan& plan() const { return plan_; }
    uint32_t id() const { return id_; }
    // People seated in the room.
    int32_t people() const { return static_cast<int32_t>(seats_.size()); }
    // Whether one more person may join: fewer people than the room's most, and a bot's slot free.
    bool HasSeat() const;
    // Gives a person a bot's slot: the id of their cell (its place in the roster, from 1), or 0
    // when the room has no seat left.
    uint32_t Seat();
    // Gives the person's slot back to the bots; an id not seated is ignored.
    void Unseat(uint32_t cellId);
    // The newest input of the person in the cell: the stick steers it from the next step on
    // (clamped to length 1), a pressed button boosts or throws the bomb by the cell's own rules.
    void Steer(uint32_t cellId, const InputSample& input);
    // The cell of an id, or null.
    const PlayerController* Cell(uint32_t cellId) const;
    // The bots of the roster: every cell but the person's place and the people's.
    int32_t bots() const;
    // Cells of the roster in play now.
    int32_t cellsInPlay() const;
    // Rounds begun, the first included.
    uint64_t rounds() const { return rounds_; }
    // What discovery tells of the room.
    RoomInfo Info() const;
    const MatchWorld& world() const { return world_; }
    // Does `op` on the room's match with the room's singletons current, as a step does.
    void WithMatch(const std::function<void(GameManager&)>& op);

    // A match event that concerns one person: the cell of their seat and what to tell them.
    struct SeatEvent {
        uint32_t cell = 0;
        MatchEventMessage event;
    };
    // What happened to the people's cells since the last call, oldest first: a kill notice when a
    // person's cell eats another, the end of a life (score, kills, time alive and, in a battle
    // royale, place) when it dies or a tag round it lived through ends.
    std::vector<SeatEvent> TakeEvents();

private:
    // Makes this room's singletons and random source current for its lifetime.
    class Current;
    // Hears the match's kills and deaths and keeps those of the people's cells.
    class Watch;
    void StartRound();
    bool RoundOver() const;

    RoomPlan plan_;
    uint32_t id_;
    MatchWorld world_;
    Random::State random_{};
    GameManager* gameManager_ = nullptr;
    UpdateManager* updateManager_ = nullptr;
    FarmManager* farmManager_ = nullptr;
    AdsManager* ads_ = nullptr;
    uint64_t rounds_ = 0;
    // A person's slot: the bot's brain is set aside while the person steers its cell.
    struct Seat_ {
        uint32_t cell = 0;
        CellBrain* brain = nullptr;
        Vector2 stick{};
        uint8_t buttons = 0;
        // The life under way: a seated cell is a bot's, whose own kill count and time alive the
        // match does not keep, and whose best score is cleared by the kill before anyone hears of it.
        int32_t score = 0;
        uint32_t kills = 0;
        double secondsAlive = 0.0;
        uint32_t eatenBy = 0;  // the cell that ate it this life, or 0
    };
    PlayerController* CellAt(uint32_t cellId) const;
    Seat_* SeatOf(const PlayerController& cell);
    // The end of the seat's life with its result; the next life starts from nothing.
    void EndLife(Seat_& seat, const PlayerController& cell, LifeEndReason reason);
    std::vector<Seat_> seats_;
    std::vector<SeatEvent> events_;
    std::unique_ptr<Watch> watch_;
};
