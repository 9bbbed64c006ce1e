#pragma once
#include <cstdint>
#include <optional>
#include <string>

struct OutsideServices;

// The design and progression events of the game, as the analytics service receives them.
class AnalyticsEvents {
public:
    // A life's score milestone: the value sent after "MaxScore:" and the once-only flag.
    struct MaxScoreStage {
        const char* value;
        const char* flag;
    };
    // 2501-4999 "2500", 5001-12499 "5000", 12501-24999 "12500", 25001 and above "25000"; none for
    // scores up to 2500 and for exactly 5000, 12500 and 25000.
    static std::optional<MaxScoreStage> MaxScoreStageFor(int32_t score);

    // One design event whose id is `prefix` followed by `value`.
    static void Design(const OutsideServices& s, const char* prefix, const std::string& value);
    // The milestone of a life's end, once per install (its flag is tested and set here).
    static void MaxScoreMilestone(const OutsideServices& s, int32_t score);
    // The match's progression: start at match start, complete with the life's score at its end.
    static void ProgressionStart(const OutsideServices& s);
    static void ProgressionComplete(const OutsideServices& s, int32_t score);
    // The app's version text, the first part of every progression event.
    static const char* VersionText();
};
