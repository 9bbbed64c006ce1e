/*
 * Pushes more entries into a bounded log and into the run recorder than they keep, then checks
 * that the newest survive in order while the totals still count the dropped ones. The report test
 * starts a match, hands kills and deaths straight to the recorder without playing frames, and
 * reads the JSON built from it.
 */
#include "app/RecentLog.h"
#include "app/RunRecorder.h"
#include "app/RunReport.h"
#include "support/GameFixture.h"

namespace {

TEST(RecentLogTest, KeepsTheNewestOldestFirstAndCountsTheRest) {
    const struct {
        size_t capacity;
        int added;
        std::vector<int> kept;
    } cases[] = {{3, 0, {}}, {3, 2, {0, 1}}, {3, 3, {0, 1, 2}}, {3, 4, {1, 2, 3}}, {3, 8, {5, 6, 7}}, {1, 5, {4}}, {0, 2, {}}};
    for (const auto& c : cases) {
        RecentLog<int> log(c.capacity);
        for (int i = 0; i < c.added; ++i) log.Add(i);
        EXPECT_EQ(log.Entries(), c.kept) << c.capacity << " " << c.added;
        EXPECT_EQ(log.total(), static_cast<uint64_t>(c.added));
        // With capacity 3 and 8 added, 5, 6 and 7 stay and 8 - 3 = 5 are left out.
        EXPECT_EQ(log.leftOut(), static_cast<uint64_t>(c.added) - c.kept.size());
    }
}

class RunReportTest : public GameFixture {};

// A run of days keeps a report of a readable size: the newest kills and deaths are listed, the
// counts stay whole, and the report says how many entries it left out.
TEST_F(RunReportTest, ALongRunListsItsNewestKillsAndDeathsAndSaysHowManyItLeftOut) {
    Build();
    gm().StartGame();
    PlayerController& local = *gm().playerInGame;
    PlayerController& bot = *gm().playerList[1];
    // Going 500 over the limit fixes the expected numbers: the masses count up from 0, so dropping
    // the oldest 500 makes 500 the first eaterMass listed.
    const int kills = static_cast<int>(RunRecorder::kMaxLogEntries) + 500;
    for (int i = 0; i < kills; ++i) world->recorder->OnKill(bot, local, i, 1, CharacterType::Circle, CharacterType::Circle);
    for (int i = 0; i < kills; ++i) world->recorder->OnCellDied(local);
    const nlohmann::json r = RunReport::Build(*world, 1, 0, 0.0);
    ASSERT_EQ(r["killLog"].size(), RunRecorder::kMaxLogEntries);
    EXPECT_EQ(r["killLog"].front()["eaterMass"], 500);
    EXPECT_EQ(r["killLog"].back()["eaterMass"], kills - 1);
    EXPECT_EQ(r["killLogLeftOut"], 500);
    EXPECT_EQ(r["localDeaths"].size(), RunRecorder::kMaxLogEntries);
    EXPECT_EQ(r["localDeathsLeftOut"], 500);
    EXPECT_EQ(r["events"]["kills"], kills);
    EXPECT_EQ(r["events"]["localDeaths"], kills);
}

}  // namespace
