// A whole match built from the shipped data files with the game and engine libraries alone, as a
// server room builds it: every mode plays a minute of bots, and what the screens would show is
// read from what the match publishes and from its cells.
#include "cells/PlayerController.h"
#include "match/GameManager.h"
#include "game/MatchEvents.h"
#include "game/MatchListener.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "world/DataError.h"
#include "world/MatchWorld.h"
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {
const std::string kData = std::string(GLEAMIO_SOURCE_DIR) + "/data";

// Counts what the match tells its listeners and its screens.
struct Tally : MatchListener, MatchEvents {
    int kills = 0, deaths = 0, respawns = 0, food = 0, boards = 0, matchesEnded = 0, tagWins = 0;
    int crossTeamKills = 0, sameTeamKills = 0, lastAlive = -1;
    std::set<int32_t> stages;
    Tally() {
        MatchListener::Add(this);
        MatchEvents::Subscribe(this);
    }
    ~Tally() override {
        MatchListener::Remove(this);
        MatchEvents::Unsubscribe(this);
    }
    void OnKill(const PlayerController& eater, const PlayerController& eaten, int32_t, int32_t, CharacterType,
                CharacterType) override {
        ++kills;
        ++(eater.currentTeamModeColor == eaten.currentTeamModeColor ? sameTeamKills : crossTeamKills);
    }
    void OnCellDied(const PlayerController&) override { ++deaths; }
    void OnBotRespawned(const PlayerController&) override { ++respawns; }
    void OnItemTaken(const PlayerController&, Item item) override { food += item == Item::Food; }
    void OnSafeAreaStageBegun(int32_t stage) override { stages.insert(stage); }
    void OnScoreBoardChecked() override { ++boards; }
    void OnMatchEnded(const MatchResult&) override { ++matchesEnded; }
    void OnTagWon(TagModeColor) override { ++tagWins; }
    void OnAliveCountChanged(int32_t alive) override { lastAlive = alive; }
};

class MatchWorldTest : public ::testing::Test {
protected:
    fs::path tmp;
    void SetUp() override {
        Log::SetQuiet(true);
        tmp = fs::temp_directory_path() / ("gleamio-matchworld-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                           "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(tmp);
        fs::create_directories(tmp);
        ASSERT_TRUE(PlayerPrefs::Open((tmp / "prefs").string()));
    }
    void TearDown() override {
        PlayerPrefs::Close();
        Log::SetQuiet(false);
        std::error_code ec;
        fs::remove_all(tmp, ec);
    }
    // Starts a match of `mode` with bots only: the local cell's slot stays empty, as in a room no
    // person has joined.
    static void Begin(MatchWorld& w, GameMode mode) {
        w.gameManager->Start();
        w.gameManager->newGameModeMenu = mode;
        w.gameManager->StartGame();
        w.gameManager->playerInGame->gameObject->SetActive(false);
    }
    // Plays `seconds` of 60 Hz frames.
    static void Run(MatchWorld& w, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0 + 0.5); ++i) w.scene->Frame(1.0 / 60.0);
    }
};

// Every mode plays: cells eat food and each other, die and come back, and the scoreboard's clock
// runs in the modes that have one.
TEST_F(MatchWorldTest, EveryModePlaysAMinuteOfBots) {
    const GameMode modes[] = {GameMode::FFA, GameMode::Teams, GameMode::Tag, GameMode::BattleRoyale};
    for (GameMode mode : modes) {
        SCOPED_TRACE(static_cast<int>(mode));
        MatchWorld w(kData, 11);
        Tally tally;
        std::map<const PlayerController*, TagModeColor> tagAtStart;
        Begin(w, mode);
        ASSERT_EQ(w.gameManager->currentGameMode, mode);
        ASSERT_EQ(static_cast<int>(w.gameManager->playerList.size()), w.config.playerCount);
        for (const PlayerController* p : w.gameManager->playerList) tagAtStart[p] = p->currentTagModeColor;
        Run(w, 60.0);

        EXPECT_GT(tally.food, 200);
        EXPECT_GT(tally.kills, 0);
        EXPECT_GE(tally.deaths, tally.kills);
        if (mode == GameMode::BattleRoyale) {
            // No one comes back in battle royale; the zone has begun its stages.
            EXPECT_EQ(tally.respawns, 0);
            EXPECT_TRUE(tally.stages.count(0));
            EXPECT_TRUE(tally.stages.count(1));
            EXPECT_EQ(tally.lastAlive, w.gameManager->alivePlayersCount);
            EXPECT_LT(w.gameManager->alivePlayersCount, w.config.playerCount);
        } else {
            EXPECT_GT(tally.respawns, 0);
            EXPECT_GT(tally.boards, 30);  // the scoreboard's clock
        }
        if (mode == GameMode::Teams) {
            // A team never eats its own; both teams are in the arena.
            EXPECT_EQ(tally.sameTeamKills, 0);
            EXPECT_GT(tally.crossTeamKills, 0);
            std::set<TeamModeColor> teams;
            for (const PlayerController* p : w.gameManager->playerList) teams.insert(p->currentTeamModeColor);
            EXPECT_EQ(teams.size(), 2u);
        }
        if (mode == GameMode::Tag) {
            // An eaten cell comes back in its eater's colour: some colours have changed hands.
            int changed = 0;
            for (const PlayerController* p : w.gameManager->playerList) changed += p->currentTagModeColor != tagAtStart[p];
            EXPECT_GT(changed, 0);
        }
    }
}

// A battle royale round whose zone closes quickly plays to its end: the zone's last stage leaves
// no safe ground, the cells die one after another, and the last of them are ended by the match.
TEST_F(MatchWorldTest, ABattleRoyaleRoundPlaysToItsEnd) {
    MatchWorld::Setup setup;
    setup.adjust = [](SceneConfig& c) {
        for (SafeArea& stage : c.battleRoyale.safeAreaStages) stage.time = 2;
        c.battleRoyale.safeAreaMoveSpeed *= 4.f;
    };
    MatchWorld w(kData, 5, setup);
    Tally tally;
    Begin(w, GameMode::BattleRoyale);
    Run(w, 60.0);
    EXPECT_EQ(tally.stages.size(), w.config.battleRoyale.safeAreaStages.size());
    EXPECT_LE(w.gameManager->alivePlayersCount, 1);
    int active = 0;
    for (const PlayerController* p : w.gameManager->playerList) active += p->gameObject->activeSelf();
    EXPECT_EQ(active, 0);
    EXPECT_EQ(tally.respawns, 0);
}

// A bad data file stops the build with its place; the tutorial's clip names are checked only by
// the one who knows them.
TEST_F(MatchWorldTest, TheSceneValuesAreCheckedAsTheyAreRead) {
    const fs::path data = tmp / "data";
    fs::create_directories(data);
    for (const char* f : {"scene.json", "nicknames.txt"}) fs::copy_file(fs::path(kData) / f, data / f);
    std::string text;
    {
        std::ifstream in(data / "scene.json");
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    const size_t clip = text.find("\"steer\"");
    ASSERT_NE(clip, std::string::npos);
    text.replace(clip, 7, "\"sleep\"");
    std::ofstream(data / "scene.json") << text;
    // Without a check the clip names pass; with one, the wrong name is told with its place.
    EXPECT_NO_THROW(MatchWorld(data.string(), 1));
    MatchWorld::Setup setup;
    setup.isTutorialClip = [](const std::string& name) { return name != "sleep"; };
    try {
        MatchWorld w(data.string(), 1, setup);
        ADD_FAILURE() << "a wrong clip name was taken";
    } catch (const DataError& e) {
        EXPECT_NE(std::string(e.what()).find("menu/tutorialClips/"), std::string::npos) << e.what();
    }
    // A missing nickname list is read last and stops the build as well.
    fs::remove(data / "nicknames.txt");
    EXPECT_THROW(MatchWorld(data.string(), 1), DataError);
}
}  // namespace
