/*
 * Builds event ids and passes them to the analytics sink held in OutsideServices; without a sink
 * nothing is sent. A milestone goes from score to stage, then to the stage's stored flag, which
 * decides whether the event goes out.
 */
#include "services/AnalyticsEvents.h"
#include "platform/AnalyticsSink.h"
#include "platform/PlayerPrefs.h"
#include "services/OutsideServices.h"

#ifndef GLEAMIO_VERSION
// Used only when the build does not define a version itself.
#define GLEAMIO_VERSION "0.0.0"
#endif

std::optional<AnalyticsEvents::MaxScoreStage> AnalyticsEvents::MaxScoreStageFor(int32_t score) {
    if (score >= 2501 && score <= 4999) return MaxScoreStage{"2500", "GA_MaxScore_Stage1"};
    if (score >= 5001 && score <= 12499) return MaxScoreStage{"5000", "GA_MaxScore_Stage2"};
    if (score >= 12501 && score <= 24999) return MaxScoreStage{"12500", "GA_MaxScore_Stage3"};
    if (score >= 25001) return MaxScoreStage{"25000", "GA_MaxScore_Stage4"};
    return std::nullopt;
}

void AnalyticsEvents::Design(const OutsideServices& s, const char* prefix, const std::string& value) {
    if (s.analytics) s.analytics->DesignEvent(std::string(prefix) + value);
}

void AnalyticsEvents::MaxScoreMilestone(const OutsideServices& s, int32_t score) {
    const auto stage = MaxScoreStageFor(score);
    // Each stage has its own flag and lower stages are not filled in: a first life ending at 6200
    // sends "MaxScore:5000" alone, and a later one at 7000 sends nothing.
    if (!stage || PlayerPrefs::GetInt(stage->flag) != 0) return;
    Design(s, "MaxScore:", stage->value);
    PlayerPrefs::SetInt(stage->flag, 1);
}

void AnalyticsEvents::ProgressionStart(const OutsideServices& s) {
    if (s.analytics) s.analytics->ProgressionEvent(AnalyticsSink::Progression::Start, VersionText(), "game");
}

void AnalyticsEvents::ProgressionComplete(const OutsideServices& s, int32_t score) {
    if (s.analytics) s.analytics->ProgressionEvent(AnalyticsSink::Progression::Complete, VersionText(), "game", score);
}

const char* AnalyticsEvents::VersionText() { return GLEAMIO_VERSION; }
