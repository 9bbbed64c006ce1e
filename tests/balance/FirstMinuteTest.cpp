#include "support/GameFixture.h"
#include "app/Autopilot.h"
#include "app/RunRecorder.h"
#include "bots/AiController.h"
#include "platform/Camera.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <vector>

// The first minute of a new player, over twenty seeds of each mode with the shipped scene and a
// fresh install each time:
// - an idle cell (never steered): seconds until it is first eaten or killed, over 90 s, and how
//   often it is eaten within 10 s, over five times as many seeds (the first ten seconds of the
//   further seeds cost little, and a rate of one in twenty is not told apart from one in ten by
//   twenty seeds);
// - an autoplayed cell: its mass after 60 s of its first life (0 when it died), as a multiple of
//   the start mass;
// - the camera: the view's height in local-cell diameters when the match starts (the narrowest
//   view of the start mass), and the largest change of the view in one frame while the cell plays.
// It prints one line of figures per mode and holds the game to its targets. A maintainer retuning
// the scene runs it alone with
//   ./build/gleamio_tests --gtest_filter='*FirstMinute*'
// and may widen the sample with FIRST_MINUTE_SEEDS=100 (and start it elsewhere with
// FIRST_MINUTE_FIRST_SEED=101), measure a candidate scene file with FIRST_MINUTE_SCENE=FILE, and
// see who ate the idle cells that died early with FIRST_MINUTE_VERBOSE=1.
class FirstMinute : public GameFixture, public ::testing::WithParamInterface<GameMode> {
protected:
    static constexpr int kFps = 60;
    static int FromEnvironment(const char* name, int byDefault) {
        const char* v = std::getenv(name);
        return v && std::atoi(v) > 0 ? std::atoi(v) : byDefault;
    }

    // Saved values are committed once a run, not one disk sync per key.
    std::optional<PlayerPrefs::Batch> writes;

    // The runs' data folders, in memory where the system has a memory folder: a run opens and
    // closes its stores, whose disk syncs would take most of the time.
    std::filesystem::path runs;
    void SetUp() override {
        GameFixture::SetUp();
        const std::filesystem::path shm = "/dev/shm";
        runs = (std::filesystem::is_directory(shm) ? shm : tmp) / ("gleamio-first-minute-" + tmp.filename().string());
    }

    // A new install for every run: no skill, scores or flags carried from the run before.
    void FreshRun(uint64_t seed) {
        writes.reset();
        world.reset();
        PlayerPrefs::Close();
        std::filesystem::remove_all(runs);
        std::filesystem::create_directories(runs);
        ASSERT_TRUE(PlayerPrefs::Open(runs.string()));
        writes.emplace();
        PlayerPrefs::SetString("LastPlayedTime", WallClock::ToText(WallClock::Now()));
        if (const char* candidate = std::getenv("FIRST_MINUTE_SCENE")) scene = Read(candidate);
        Build(seed);
        StartMatch(GetParam());
    }
    bool LocalAlive() { return local().gameObject->activeSelf() && !local().isDeath; }
    // Seconds until the idle local cell first dies, up to `seconds`; the bots chasing it on the way.
    float IdleLife(int seconds, std::set<int>* chasers) {
        for (int f = 1; f <= seconds * kFps; ++f) {
            if (chasers) NoteChasers(*chasers);
            world->Frame(1.0 / kFps);
            if (!LocalAlive()) return static_cast<float>(f) / kFps;
        }
        return static_cast<float>(seconds);
    }
    void ReportEarlyDeath(int seed, float life, const std::set<int>& chasers) {
        if (life >= 10.f || world->recorder->killLog().empty()) return;
        const auto& k = world->recorder->killLog().back();
        std::printf("  seed %d: idle cell eaten at %.1f s by cell %d of mass %d, %s\n", seed, life, k.eater, k.eaterMass,
                    chasers.count(k.eater) ? "which chased it" : "which ran into it");
    }
    // Visible height over the local cell's diameter at the size its mass gives.
    float ViewInDiameters() {
        const float diameter = 2.f * world->config.cell.bodyRadius * local().GetCellSize();
        return 2.f * world->camera->orthographicSize / diameter;
    }
    // The bots chasing the local cell now, for the verbose line of an early death.
    void NoteChasers(std::set<int>& chasers) {
        for (PlayerController* p : gm().playerList) {
            const auto* ai = static_cast<const AiController*>(p->aiController);
            if (ai && ai->followGO == local().gameObject && ai->IsAttacking())
                chasers.insert(p->playerIndex);
        }
    }
    void TearDown() override {
        writes.reset();
        GameFixture::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(runs, ec);
    }
    static float Median(std::vector<float> v) {
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : 0.5f * (v[n / 2 - 1] + v[n / 2]);
    }
};

TEST_P(FirstMinute, NewPlayersLiveGrowAndSeeTheArena) {
    const GameMode mode = GetParam();
    const int seeds = FromEnvironment("FIRST_MINUTE_SEEDS", 20), firstSeed = FromEnvironment("FIRST_MINUTE_FIRST_SEED", 1);
    const bool verbose = std::getenv("FIRST_MINUTE_VERBOSE") != nullptr;
    std::vector<float> idleLives, growth;
    float startView = 1e9f, widestStep = 0.f;
    int startMass = 0;
    for (int s = firstSeed; s < firstSeed + seeds; ++s) {
        FreshRun(static_cast<uint64_t>(s));
        startMass = local().currentMass;
        // The camera is widest at the start of the match; it is read before the first frame.
        startView = std::min(startView, ViewInDiameters());
        std::set<int> chasers;
        const float life = IdleLife(90, verbose ? &chasers : nullptr);
        idleLives.push_back(life);
        if (verbose) ReportEarlyDeath(s, life, chasers);

        FreshRun(static_cast<uint64_t>(s));
        world->scene->CreateObject("Autopilot")->AddComponent<Autopilot>(gm().playerInGame, world->inGameUI);
        bool died = false;
        for (int f = 1; f <= 60 * kFps && !died; ++f) {
            const float before = world->camera->orthographicSize;
            world->Frame(1.0 / kFps);
            died = !LocalAlive();
            if (!died) widestStep = std::max(widestStep, std::fabs(world->camera->orthographicSize - before) / before);
        }
        growth.push_back(died ? 0.f : static_cast<float>(local().currentMass) / static_cast<float>(std::max(1, startMass)));
    }
    const auto early = [](float t) { return t < 10.f; };
    const int earlyDeaths = static_cast<int>(std::count_if(idleLives.begin(), idleLives.end(), early));
    // The first ten seconds of five times as many seeds.
    const int earlySeeds = 5 * seeds;
    int earlyDeathsWide = earlyDeaths;
    for (int s = firstSeed + seeds; s < firstSeed + earlySeeds; ++s) {
        FreshRun(static_cast<uint64_t>(s));
        std::set<int> chasers;
        const float life = IdleLife(10, verbose ? &chasers : nullptr);
        earlyDeathsWide += early(life) ? 1 : 0;
        if (verbose) ReportEarlyDeath(s, life, chasers);
    }
    const int deaths = static_cast<int>(std::count_if(idleLives.begin(), idleLives.end(), [](float t) { return t < 90.f; }));
    const float firstDeath = *std::min_element(idleLives.begin(), idleLives.end());
    std::printf("%-12s idle: median life %5.1f s, eaten within 10 s %2d/%d (%d/%d), within 90 s %2d/%d, first at %4.1f s | "
                "autoplay: median mass at 60 s %5.1f x the start mass %d | view at start mass: %4.1f diameters high, "
                "widest step %.2f %% a frame\n",
                std::string(ToString(mode)).c_str(), Median(idleLives), earlyDeaths, seeds, earlyDeathsWide, earlySeeds, deaths,
                seeds, firstDeath,
                Median(growth), startMass, startView, 100.f * widestStep);

    EXPECT_GE(Median(idleLives), 45.f) << "an idle new player should live three quarters of a minute";
    EXPECT_LE(earlyDeaths, seeds / 20) << "an idle new player should rarely be eaten in its first ten seconds";
    EXPECT_LE(earlyDeathsWide, earlySeeds / 10) << "nor on a wider sample of seeds";
    EXPECT_GE(Median(growth), 10.f) << "a playing cell should grow tenfold in its first minute";
    EXPECT_GE(startView, 8.f) << "the view should be eight diameters of the new cell high";
    EXPECT_LT(widestStep, 0.01f) << "the view should widen smoothly, never by a jump";
}

INSTANTIATE_TEST_SUITE_P(Modes, FirstMinute, ::testing::Values(GameMode::FFA, GameMode::Teams, GameMode::BattleRoyale),
                         [](const ::testing::TestParamInfo<GameMode>& i) { return std::string(ToString(i.param)); });
