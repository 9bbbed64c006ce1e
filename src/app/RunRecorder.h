#pragma once
#include "app/RecentLog.h"
#include "game/GameEnums.h"
#include "game/MatchListener.h"
#include "platform/DrawCounter.h"
#include <algorithm>
#include <cstdint>
#include <vector>

class Time;

// Keeps the counters and the kill log of a run for the headless report. Listens to the match
// while it lives.
class RunRecorder : public MatchListener {
public:
    explicit RunRecorder(const Time& time);
    ~RunRecorder() override;
    RunRecorder(const RunRecorder&) = delete;
    RunRecorder& operator=(const RunRecorder&) = delete;

    struct Stats {
        int matches = 0, servers = 0, kills = 0, deaths = 0, respawns = 0, localDeaths = 0;
        int boosts = 0, bombs = 0, ghostForms = 0, drains = 0;
        int foodEaten = 0, megaFoodEaten = 0, ghostBonusTaken = 0;
        int foodRefilled = 0, megaFoodRefilled = 0, ghostBonusRefilled = 0;
        int stateEntries[3] = {0, 0, 0};  // wander, chase, flee
        int statisticPanels = 0, killNotifications = 0;
        int adRewards[4] = {0, 0, 0, 0};  // continue, spin wheel, skin, start bigger
        int stagesReached = -1;  // the highest zone stage begun
        // Seconds from the moment one cell was left alive in battle royale to its death (-1: not seen).
        double lastAliveSeconds = -1.0;
    };
    struct KillEntry {
        double t;
        int eater, eaten;
        int32_t eaterMass, eatenMass;
        CharacterType eaterForm, eatenForm;
        GameMode mode;
        TeamModeColor eaterTeam, eatenTeam;
        TagModeColor eaterTagColor, eatenTagColor;
        int32_t position;  // the local cell's finishing place in battle royale when it is the one eaten, else 0
    };
    // Every death of the local cell: when, in which mode, and its place in battle royale (0 elsewhere).
    struct LocalDeath {
        double t;
        GameMode mode;
        int32_t position;
    };
    // The logs keep their newest entries only, so a run of days keeps a steady memory use and a
    // report of a readable size; the counts in stats() stay whole.
    static constexpr size_t kMaxLogEntries = 1000;

    const Stats& stats() const { return stats_; }
    // What the last frame drawn (a screenshot's, or a window's) asked of the rasteriser; zero when
    // nothing was drawn.
    void SetLastDraw(const DrawCounter::Frame& f) { lastDraw_ = f; }
    const DrawCounter::Frame& lastDraw() const { return lastDraw_; }
    // Oldest first.
    std::vector<KillEntry> killLog() const { return killLog_.Entries(); }
    std::vector<LocalDeath> localDeaths() const { return localDeaths_.Entries(); }
    // Entries too old to be kept.
    uint64_t killLogLeftOut() const { return killLog_.leftOut(); }
    uint64_t localDeathsLeftOut() const { return localDeaths_.leftOut(); }

    void OnMatchStarted() override { ++stats_.matches; }
    void OnServerSetUp() override { ++stats_.servers; }
    void OnKill(const PlayerController& eater, const PlayerController& eaten, int32_t eaterMass, int32_t eatenMass,
                CharacterType eaterForm, CharacterType eatenForm) override;
    void OnCellDied(const PlayerController& cell) override;
    void OnBotRespawned(const PlayerController&) override { ++stats_.respawns; }
    void OnBoost(const PlayerController&) override { ++stats_.boosts; }
    void OnBombThrown(const PlayerController&) override { ++stats_.bombs; }
    void OnGhostForm(const PlayerController&) override { ++stats_.ghostForms; }
    void OnDrain(const PlayerController&, const PlayerController&) override { ++stats_.drains; }
    void OnItemTaken(const PlayerController& cell, Item item) override;
    void OnItemRefilled(Item item) override;
    void OnBotStateEntered(int state) override;
    void OnKillNotification() override { ++stats_.killNotifications; }
    void OnStatisticPanel() override { ++stats_.statisticPanels; }
    void OnAdRewarded(int videoAdType) override {
        if (videoAdType >= 0 && videoAdType < 4) ++stats_.adRewards[videoAdType];
    }
    void OnSafeAreaStageBegun(int32_t stage) override { stats_.stagesReached = std::max(stats_.stagesReached, stage); }
    void OnBattleRoyaleAlive(int32_t alive) override;

private:
    const Time& time_;
    Stats stats_;
    RecentLog<KillEntry> killLog_{kMaxLogEntries};
    RecentLog<LocalDeath> localDeaths_{kMaxLogEntries};
    double lastAliveSince_ = -1.0;
    static int32_t FinishingPosition();
    DrawCounter::Frame lastDraw_;
};
