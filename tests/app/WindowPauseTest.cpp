#include <gtest/gtest.h>
#include "app/WindowPause.h"
#include "platform/Time.h"
#include <vector>

namespace {
using E = WindowPause::Event;

// Runs frames of 1/60 s with the window events that come before each, and the scaled time each
// frame moved the match by.
std::vector<float> Frames(WindowPause& pause, Time& time, const std::vector<std::vector<E>>& frames) {
    std::vector<float> moved;
    for (const auto& events : frames) {
        for (E e : events) pause.OnWindowEvent(e);
        pause.Apply(time);
        time.BeginFrame(1.0 / 60.0);
        moved.push_back(time.deltaTime());
    }
    return moved;
}
}  // namespace

TEST(WindowPause, TimeStandsStillWhileMinimisedHiddenOrUnfocusedAndRunsOnReturn) {
    const float f = 1.f / 60.f;
    struct Case { const char* what; std::vector<std::vector<E>> frames; std::vector<float> moved; } cases[] = {
        {"minimised, then restored", {{}, {E::Minimized, E::FocusLost}, {}, {E::Restored, E::FocusGained}, {}},
         {f, 0.f, 0.f, f, f}},
        {"hidden, then shown", {{E::Hidden}, {}, {E::Shown}}, {0.f, 0.f, f}},
        {"focus lost, then back", {{}, {E::FocusLost}, {}, {E::FocusGained}}, {f, 0.f, 0.f, f}},
        {"restored but still without the focus", {{E::Minimized, E::FocusLost}, {E::Restored}, {E::FocusGained}},
         {0.f, 0.f, f}},
        {"focus back while still minimised", {{E::Minimized}, {E::FocusGained}, {E::Restored}}, {0.f, 0.f, f}},
        {"gone and back within one frame", {{E::FocusLost, E::FocusGained}, {E::Minimized, E::Restored}}, {f, f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WindowPause pause;
        Time time;
        const std::vector<float> moved = Frames(pause, time, c.frames);
        ASSERT_EQ(moved.size(), c.moved.size());
        for (size_t i = 0; i < moved.size(); ++i) EXPECT_FLOAT_EQ(moved[i], c.moved[i]) << "frame " << i;
        EXPECT_FLOAT_EQ(time.timeScale, 1.f);
        EXPECT_FALSE(pause.paused());
    }
}

TEST(WindowPause, GivesBackTheScaleItFoundOrTheOneSetMeanwhile) {
    WindowPause pause;
    Time time;
    time.timeScale = 0.5f;  // a slowed match comes back slowed
    Frames(pause, time, {{E::Minimized}, {}});
    EXPECT_FLOAT_EQ(time.timeScale, 0.f);
    Frames(pause, time, {{E::Restored}});
    EXPECT_FLOAT_EQ(time.timeScale, 0.5f);

    // An ad held the match at 0 when the window went away and closed meanwhile, giving back 1:
    // the window's return gives 1, not the 0 it found.
    time.timeScale = 0.f;
    Frames(pause, time, {{E::FocusLost}});
    time.timeScale = 1.f;
    Frames(pause, time, {{}, {}});
    EXPECT_FLOAT_EQ(time.timeScale, 0.f);
    Frames(pause, time, {{E::FocusGained}});
    EXPECT_FLOAT_EQ(time.timeScale, 1.f);

    // An ad still showing on return keeps its 0.
    time.timeScale = 0.f;
    Frames(pause, time, {{E::Hidden}, {E::Shown}});
    EXPECT_FLOAT_EQ(time.timeScale, 0.f);
}

TEST(WindowPause, AConsoleRunKeepsPlayingWithoutTheFocusButNotMinimised) {
    WindowPause pause(false);
    Time time;
    Frames(pause, time, {{E::FocusLost}});
    EXPECT_FALSE(pause.paused());
    EXPECT_FLOAT_EQ(time.timeScale, 1.f);
    Frames(pause, time, {{E::Minimized}});
    EXPECT_TRUE(pause.paused());
    EXPECT_TRUE(pause.hidden());
    EXPECT_FLOAT_EQ(time.timeScale, 0.f);
}
