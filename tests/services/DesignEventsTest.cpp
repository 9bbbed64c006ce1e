/*
 * Plays lives through the game manager and then checks which analytics events were recorded. The
 * evidence is the sink's record file in the preference folder, read back from disk, so the tests
 * see what was really written and in what order. Design events are compared as id strings,
 * progression events as whole JSON records. Once-per-install rules rest on preference flags, which
 * last as long as the fixture's folder does.
 */
#include "platform/AnalyticsSink.h"
#include "platform/WallClock.h"
#include "services/AnalyticsEvents.h"
#include "support/GameFixture.h"

namespace {

class DesignEventsTest : public GameFixture {
protected:
    std::vector<nlohmann::json> Events() {
        return AnalyticsSink::Read(PlayerPrefs::DataFolder() + "/" + AnalyticsSink::kFileName);
    }
    // The rfind with position 0 is a starts-with test, so an empty prefix returns the design
    // events of every name in file order. Records without a kind or id fall back to an empty
    // string and are passed over instead of throwing.
    std::vector<std::string> Ids(const std::string& prefix) {
        std::vector<std::string> ids;
        for (const auto& e : Events())
            if (e.value("kind", "") == "design" && e.value("id", "").rfind(prefix, 0) == 0) ids.push_back(e["id"]);
        return ids;
    }
};

// Both ends of a stage are exclusive: 2501 to 4999 gives "2500", while exactly 5000 gives no stage
// and 5001 starts the next one. The last stage has no upper end within the tested range, as
// 2000000000 still gives "25000".
TEST(MaxScoreStageTest, EachLifeScoreFallsInItsStageOrInNone) {
    struct Case {
        int32_t score;
        const char* value;  // nullptr: no milestone
    } cases[] = {{0, nullptr},          {2500, nullptr},       {2501, "2500"},   {4999, "2500"},
                 {5000, nullptr},       {5001, "5000"},        {12499, "5000"},  {12500, nullptr},
                 {12501, "12500"},      {24999, "12500"},      {25000, nullptr}, {25001, "25000"},
                 {2000000000, "25000"}};
    for (const Case& c : cases) {
        auto stage = AnalyticsEvents::MaxScoreStageFor(c.score);
        // Has to be an ASSERT: the comparison below would otherwise hand a null expected value to
        // the string check when a stage turns up where none is due.
        ASSERT_EQ(stage.has_value(), c.value != nullptr) << c.score;
        if (stage) {
            EXPECT_STREQ(stage->value, c.value) << c.score;
        }
    }
}

TEST_F(DesignEventsTest, AMilestoneIsSentOncePerInstallAndNotForTheStageEdge) {
    Build();
    StartMatch(GameMode::FFA);
    gm().EndGame(5000, 0, 20.f, 5000, 0, 0);
    EXPECT_TRUE(Ids("MaxScore:").empty());
    gm().EndGame(5001, 0, 20.f, 5001, 0, 0);
    // 9000 lies in the same stage as 5001, so the flag stored by the call before keeps a second
    // "MaxScore:5000" from being sent.
    gm().EndGame(9000, 0, 20.f, 9000, 0, 0);
    EXPECT_EQ(Ids("MaxScore:"), std::vector<std::string>{"MaxScore:5000"});
    EXPECT_EQ(PlayerPrefs::GetInt("GA_MaxScore_Stage2"), 1);
}

TEST_F(DesignEventsTest, EveryEventCarriesItsPrefixAndProgressionFramesTheLife) {
    Build();
    GameManager& g = gm();
    g.GA_PlayerLevelEvent("4");
    g.GA_SkinCounterEvent("2");
    g.GA_FontCounterEvent("1");
    g.GA_SkinTypeEvent("Moving");
    g.GA_SpinWheelCounterEvent("3");
    g.GA_RateUsEvent();
    EXPECT_EQ(Ids(""), (std::vector<std::string>{"PlayerLevel:4", "UnlockedSkinCount:2", "UnlockedFontCount:1",
                                                 "UnlockedSkinType:Moving", "FreeSpinWheelCount:3", "RateUs"}));
    // A match: the first server of the mode and the skill once per install, the life's start and end.
    StartMatch(GameMode::Teams);
    // The two scores differ on purpose: the completed record below must carry the first argument,
    // 1200, and not 800. Both lie under 2501, so no milestone event joins the list.
    g.EndGame(1200, 1, 30.f, 800, 2, 0);
    LeaveResult();
    StartMatch(GameMode::FFA);
    auto ids = Ids("");
    // Skips the six ids already checked above. What is left shows the skill sent once although two
    // matches were started, and the mode sent once for each of the two modes.
    std::vector<std::string> after(ids.begin() + 6, ids.end());
    EXPECT_EQ(after, (std::vector<std::string>{"PlayerSkill:Beginner", "GameMode:Team", "GameMode:FFA"}));
    std::vector<nlohmann::json> progression;
    for (const auto& e : Events())
        if (e["kind"] == "progression") progression.push_back(e);
    // Start and complete of the Teams life, then the start of the FFA life, which is still
    // running. The assertion also guards the indexing below.
    ASSERT_EQ(progression.size(), 3u);
    EXPECT_EQ(progression[0]["status"], "start");
    EXPECT_EQ(progression[1]["status"], "complete");
    EXPECT_EQ(progression[1]["score"], 1200);
    EXPECT_EQ(progression[1]["parts"], (nlohmann::json{AnalyticsEvents::VersionText(), "game"}));
    EXPECT_FALSE(progression[0].contains("score"));
    // Every line is stamped with the local time in the saved form.
    WallClock::TimePoint t;
    EXPECT_TRUE(WallClock::FromText(progression[2].value("time", ""), t));
}

}  // namespace
