// Rooms of the server: a match of a mode that never stops, and rooms in one process that share
// nothing (each steps as it would alone).
#include "cells/PlayerController.h"
#include "match/GameManager.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "server/Room.h"
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {
const std::string kData = std::string(GLEAMIO_SOURCE_DIR) + "/data";

RoomPlan Plan(const char* name, GameMode mode, int roster) {
    RoomPlan plan;
    plan.name = name;
    plan.mode = mode;
    plan.roster = roster;
    plan.mostPeople = roster / 2;
    return plan;
}

// Where every cell of the room is.
std::vector<Vector3> Positions(const Room& room) {
    std::vector<Vector3> out;
    for (const PlayerController* p : room.world().gameManager->playerList) out.push_back(p->transform()->position());
    return out;
}

struct QuietLog {
    QuietLog() { Log::SetQuiet(true); }
    ~QuietLog() { Log::SetQuiet(false); }
};

// A room beside another plays exactly as it plays alone: its singletons and its random source
// are its own while it steps.
TEST(Room, RoomsInOneProcessShareNothing) {
    QuietLog quiet;
    std::vector<Vector3> alone;
    {
        Room tag(Plan("tag", GameMode::Tag, 16), 1, kData, 21);
        for (int i = 0; i < 600; ++i) tag.Step(1.0 / 60.0);
        alone = Positions(tag);
    }
    Room ffa(Plan("ffa", GameMode::FFA, 20), 1, kData, 5);
    Room tag(Plan("tag", GameMode::Tag, 16), 2, kData, 21);
    EXPECT_EQ(GameManager::instance, nullptr);  // none is left current between steps
    for (int i = 0; i < 600; ++i) {
        ffa.Step(1.0 / 60.0);
        tag.Step(1.0 / 60.0);
    }
    const std::vector<Vector3> beside = Positions(tag);
    ASSERT_EQ(beside.size(), alone.size());
    for (size_t i = 0; i < alone.size(); ++i) {
        EXPECT_FLOAT_EQ(beside[i].x, alone[i].x) << i;
        EXPECT_FLOAT_EQ(beside[i].y, alone[i].y) << i;
    }
    EXPECT_EQ(ffa.bots(), 19);
    EXPECT_EQ(tag.Info().mode, static_cast<uint8_t>(GameMode::Tag));
    EXPECT_EQ(ffa.cellsInPlay(), 19);
}

// A battle royale round that plays out is followed by the next, with the whole roster back.
TEST(Room, ABattleRoyaleRoundIsFollowedByTheNext) {
    QuietLog quiet;
    RoomPlan plan = Plan("royale", GameMode::BattleRoyale, 12);
    plan.scene.push_back({"battleRoyale/safeAreaStages", nlohmann::json::parse("[[2,0.1,0.1],[2,0.05,0.05],[2,0,0]]")});
    plan.scene.push_back({"battleRoyale/safeAreaMoveSpeed", 0.02});
    Room room(plan, 1, kData, 9);
    EXPECT_EQ(room.world().config.playerCount, 12);
    EXPECT_EQ(room.world().config.battleRoyale.safeAreaStages.size(), 3u);
    int fewest = room.cellsInPlay();
    for (int i = 0; i < 60 * 90 && room.rounds() < 2; ++i) {
        room.Step(1.0 / 60.0);
        fewest = std::min(fewest, room.cellsInPlay());
    }
    EXPECT_EQ(room.rounds(), 2u);
    EXPECT_LE(fewest, 1);
    EXPECT_EQ(room.cellsInPlay(), 11);  // the next round: every bot back, the person's place empty
}
}  // namespace
