/*
 * Checks timers that call a component's methods by name, by stepping a Scene frame by frame and
 * comparing the calls made with those due. Counter registers the methods A, B and C, counts their
 * calls and can run extra work inside one, which is how the tests cancel or schedule from a
 * callback. Delays are mostly multiples of a quarter second, so the due frames are whole numbers.
 * The last two tests record the order of calls across many counters and compare it with an
 * expected list.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include <functional>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {
// Sixty frames add up to one second at time scale 1, so a delay of 0.25 is due on frame 15 and one
// of 0.5 on frame 30.
constexpr double kFrame = 1.0 / 60;

// A component whose named methods count their calls; a test may hang extra work on a name.
class Counter : public Component {
public:
    // The lambda copies the pointer n, not the characters. That holds because n points at a string
    // literal, which outlives the loop and the component.
    explicit Counter(GameObject* go) : Component(go) {
        for (const char* n : {"A", "B", "C"}) RegisterMethod(n, [this, n] { Fire(n); });
    }
    // The count goes up before the extra work runs, so a callback that reads calls sees its own
    // call included; RepeatingTimerMayCancelItself relies on this. The extra work must not erase
    // or replace its own entry in extra, because that would destroy the function while it is
    // running.
    void Fire(const std::string& n) {
        ++calls[n];
        if (auto it = extra.find(n); it != extra.end()) it->second();
    }
    // Reading a name with calls["A"] adds it with a count of 0. Tests that compare the whole map
    // or ask whether it is empty must do so before such a read.
    std::map<std::string, int> calls;
    std::map<std::string, std::function<void()>> extra;
};

Counter* MakeCounter(Scene& s, const char* name = "timers", Transform* parent = nullptr) {
    return s.CreateObject(name, parent)->AddComponent<Counter>();
}

// A count of 0 steps nothing, which the callers use when a timer is due on frame 1 and they first
// want the state before it.
void Frames(Scene& s, int frames) {
    for (int i = 0; i < frames; ++i) s.Frame(kFrame);
}
}  // namespace

// Steps to one frame before the due one, then over it, so a call that comes early fails as surely
// as one that comes late. The due frame is delay / timeScale * 60: a delay of 0.25 at half speed
// gives 30, and 0.5 at double speed gives 15. A delay of 0 still waits for the next frame.
TEST(TimerService, OneShotFiresOnTheFirstFrameWhereScaledTimeHasPassed) {
    struct Case { float timeScale, delay; int frame; } cases[] = {
        {1.f, 0.25f, 15}, {1.f, 0.5f, 30}, {0.5f, 0.25f, 30}, {0.5f, 0.5f, 60}, {2.f, 0.5f, 15}, {1.f, 0.f, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "timeScale " << c.timeScale << " delay " << c.delay);
        Scene s;
        s.time.timeScale = c.timeScale;
        Counter* t = MakeCounter(s);
        t->Invoke("A", c.delay);
        EXPECT_TRUE(t->IsInvoking("A"));
        Frames(s, c.frame - 1);
        EXPECT_EQ(t->calls["A"], 0);
        EXPECT_TRUE(t->IsInvoking("A"));
        Frames(s, 1);
        EXPECT_EQ(t->calls["A"], 1);
        EXPECT_FALSE(t->IsInvoking("A"));
        // Another second shows that a one-shot does not come back.
        Frames(s, 60);
        EXPECT_EQ(t->calls["A"], 1);
    }
}

TEST(TimerService, PausedTimeHoldsTimers) {
    Scene s;
    Counter* t = MakeCounter(s);
    t->Invoke("A", 0.25f);
    s.time.timeScale = 0.f;
    // Two seconds of frames at scale 0 add no scaled time, so the timer still needs its full 15
    // frames afterwards.
    Frames(s, 120);
    EXPECT_EQ(t->calls["A"], 0);
    EXPECT_TRUE(t->IsInvoking("A"));
    s.time.timeScale = 1.f;
    Frames(s, 15);
    EXPECT_EQ(t->calls["A"], 1);
}

TEST(TimerService, PendingCallsOfOneNameStack) {
    Scene s;
    Counter* t = MakeCounter(s);
    t->Invoke("A", 0.25f);  // due at frame 15
    Frames(s, 6);
    t->Invoke("A", 0.25f);  // due at frame 21: it does not replace the first
    // Now at frame 15: the first call has run and the second, set at 0.1 s and due at 0.35 s, is
    // pending. Five more frames stop at 20, one short of it.
    Frames(s, 9);
    EXPECT_EQ(t->calls["A"], 1);
    EXPECT_TRUE(t->IsInvoking("A"));
    Frames(s, 5);
    EXPECT_EQ(t->calls["A"], 1);
    Frames(s, 1);
    EXPECT_EQ(t->calls["A"], 2);
    EXPECT_FALSE(t->IsInvoking("A"));
}

TEST(TimerService, CancelByNameTouchesOnlyThatNameOfThatComponent) {
    Scene s;
    Counter* a = MakeCounter(s, "a");
    Counter* b = MakeCounter(s, "b");
    a->Invoke("A", 0.1f);
    a->Invoke("A", 0.2f);
    // The name A now has two one-shots and a repeating timer pending, and one CancelInvoke has to
    // remove all three.
    a->InvokeRepeating("A", 0.1f, 0.1f);
    a->Invoke("B", 0.1f);
    b->Invoke("A", 0.1f);
    a->CancelInvoke("A");
    EXPECT_FALSE(a->IsInvoking("A"));
    EXPECT_TRUE(a->IsInvoking("B"));
    EXPECT_TRUE(b->IsInvoking("A"));
    Frames(s, 60);
    EXPECT_EQ(a->calls["A"], 0);
    EXPECT_EQ(a->calls["B"], 1);
    EXPECT_EQ(b->calls["A"], 1);
}

TEST(TimerService, CancelAllStopsEveryTimerOfTheComponentOnly) {
    Scene s;
    GameObject* go = s.CreateObject("shared");
    Counter* a = go->AddComponent<Counter>();
    // Both counters register the same names on one object, so a timer looked up by object and name
    // alone would mix them up.
    Counter* b = go->AddComponent<Counter>();  // same object, other component
    a->Invoke("A", 0.1f);
    a->InvokeRepeating("B", 0.1f, 0.1f);
    a->Invoke("C", 0.f);
    b->Invoke("A", 0.1f);
    b->InvokeRepeating("B", 0.25f, 0.25f);
    a->CancelInvoke();
    for (const char* n : {"A", "B", "C"}) EXPECT_FALSE(a->IsInvoking(n)) << n;
    Frames(s, 60);
    // An empty map says more than zero counts would: Fire was not entered for any name.
    EXPECT_TRUE(a->calls.empty());
    EXPECT_EQ(b->calls["A"], 1);
    EXPECT_EQ(b->calls["B"], 4);  // 0.25, 0.5, 0.75, 1.0
    EXPECT_TRUE(b->IsInvoking("B"));
}

// Covers an owner hidden itself, one hidden through its parent, and one hidden before its timers
// are set, where the scheduling calls have to work on an inactive object.
TEST(TimerService, TimersFireWhileTheOwnerIsHidden) {
    enum class Hide { Self, Parent, SelfBeforeScheduling };
    for (Hide h : {Hide::Self, Hide::Parent, Hide::SelfBeforeScheduling}) {
        SCOPED_TRACE(static_cast<int>(h));
        Scene s;
        GameObject* parent = s.CreateObject("parent");
        Counter* t = MakeCounter(s, "child", &parent->transform);
        if (h == Hide::SelfBeforeScheduling) t->gameObject->SetActive(false);
        t->Invoke("A", 0.25f);
        t->InvokeRepeating("B", 0.25f, 0.25f);
        if (h == Hide::Self) t->gameObject->SetActive(false);
        if (h == Hide::Parent) parent->SetActive(false);
        // Without this check a SetActive that did nothing would let the case pass with a visible
        // owner.
        ASSERT_FALSE(t->gameObject->activeInHierarchy());
        Frames(s, 60);
        EXPECT_EQ(t->calls["A"], 1);
        EXPECT_EQ(t->calls["B"], 4);
    }
}

// The steps stop one frame before a due frame and then on it. From 0.5 s on, the calls are 0.25 s
// apart, which is 15 frames.
TEST(TimerService, RepeatingFiresFirstAfterTheDelayThenEveryRate) {
    Scene s;
    Counter* t = MakeCounter(s);
    t->InvokeRepeating("A", 0.5f, 0.25f);  // frames 30, 45, 60, 75, ...
    struct Step { int frame, calls; } steps[] = {{29, 0}, {30, 1}, {44, 1}, {45, 2}, {59, 2}, {60, 3}, {75, 4}};
    int frame = 0;
    for (const auto& st : steps) {
        Frames(s, st.frame - frame);
        frame = st.frame;
        EXPECT_EQ(t->calls["A"], st.calls) << "frame " << st.frame;
        EXPECT_TRUE(t->IsInvoking("A"));
    }
    t->CancelInvoke("A");
    // Left running, the timer would fire at frames 90, 105, 120 and 135 within these 60 frames.
    Frames(s, 60);
    EXPECT_EQ(t->calls["A"], 4);
}

TEST(TimerService, CallbacksMayAddAndCancelTimers) {
    Scene s;
    Counter* t = MakeCounter(s);
    Counter* other = MakeCounter(s, "other");
    // A schedules B; B cancels timers of its own component and of another one.
    t->extra["A"] = [t] { t->Invoke("B", 0.25f); };
    t->extra["B"] = [t, other] {
        t->CancelInvoke("C");
        other->CancelInvoke("A");
    };
    // A runs at frame 15 and sets B for frame 30. B then cancels two calls that are not due until
    // frame 60, so the later 60 frames run well past them.
    t->Invoke("A", 0.25f);
    t->Invoke("C", 1.f);
    other->Invoke("A", 1.f);
    Frames(s, 29);
    EXPECT_EQ(t->calls["B"], 0);
    Frames(s, 1);
    EXPECT_EQ(t->calls["A"], 1);
    EXPECT_EQ(t->calls["B"], 1);
    EXPECT_FALSE(t->IsInvoking("C"));
    EXPECT_FALSE(other->IsInvoking("A"));
    Frames(s, 60);
    EXPECT_EQ(t->calls["C"], 0);
    EXPECT_EQ(other->calls["A"], 0);

    // Due in the same frame: the one set first runs first and can still cancel the other.
    Counter* u = MakeCounter(s, "u");
    // The cancelled call is already due when A runs, so a service that gathers the due calls first
    // must still notice a cancel before running each one.
    u->extra["A"] = [u] { u->CancelInvoke("B"); };
    u->Invoke("A", 0.5f);
    u->Invoke("B", 0.5f);
    Frames(s, 60);
    EXPECT_EQ(u->calls["A"], 1);
    EXPECT_EQ(u->calls["B"], 0);
}

// The cancel comes from inside the timer's own call, so the service must not queue the next repeat
// after its callback has cancelled it. About 18 further repeats would fit in the two seconds.
TEST(TimerService, RepeatingTimerMayCancelItself) {
    Scene s;
    Counter* t = MakeCounter(s);
    t->extra["A"] = [t] {
        if (t->calls["A"] == 2) t->CancelInvoke("A");
    };
    t->InvokeRepeating("A", 0.1f, 0.1f);
    Frames(s, 120);
    EXPECT_EQ(t->calls["A"], 2);
    EXPECT_FALSE(t->IsInvoking("A"));
}

TEST(TimerService, CallScheduledWithoutDelayFromACallbackWaitsForTheNextFrame) {
    // A method that schedules itself again at once must not spin inside one frame.
    Scene s;
    Counter* t = MakeCounter(s);
    t->extra["A"] = [t] {
        // The limit of 50 turns a service that runs new calls in the same frame into a failed
        // count, not an endless loop.
        if (t->calls["A"] < 50) t->Invoke("A", 0.f);
    };
    t->Invoke("A", 0.f);
    for (int f = 1; f <= 3; ++f) {
        Frames(s, 1);
        EXPECT_EQ(t->calls["A"], f);
    }
    EXPECT_TRUE(t->IsInvoking("A"));
}

// Each misspelt call must log one error that names the method, the call and the object, and must
// leave the real timer alone. The logged error also counts as a test failure, which
// EXPECT_NONFATAL_FAILURE catches and requires.
TEST(TimerService, AnUnknownNameIsALoggedErrorThatFailsTheTest) {
    Scene s;
    Counter* t = MakeCounter(s, "bot");
    t->Invoke("A", 0.25f);  // a real timer, which the misspelt calls must leave alone
    struct Case { const char* call; const char* name; std::function<void()> run; } cases[] = {
        {"Invoke", "a", [t] { t->Invoke("a", 0.f); }},
        {"InvokeRepeating", "AA", [t] { t->InvokeRepeating("AA", 0.f, 0.1f); }},
        {"CancelInvoke", "A ", [t] { t->CancelInvoke("A "); }},
        {"IsInvoking", "", [t] { EXPECT_FALSE(t->IsInvoking("")); }},
    };
    Log::SetQuiet(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        // Clearing per case lets the captured text be compared whole, so a second message would
        // fail the test.
        Log::Clear();
        const std::string line = std::string("unknown timer \"") + c.name + "\" in " + c.call + " on \"bot\"";
        // The macro wants exactly one failure. If IsInvoking returned true, its inner EXPECT_FALSE
        // would add a second and this would fail.
        EXPECT_NONFATAL_FAILURE(c.run(), line);
        EXPECT_EQ(Log::Captured(), "error: " + line + "\n");
    }
    // The log is shared by the whole test program, so the quiet setting is undone for the tests
    // that follow.
    Log::SetQuiet(false);
    Log::Clear();
    EXPECT_TRUE(t->IsInvoking("A"));
    // The misspelt Invoke and InvokeRepeating calls have added no timer; the one left is A.
    EXPECT_EQ(s.timers.Count(), 1u);
    Frames(s, 60);
    EXPECT_EQ(t->calls, (std::map<std::string, int>{{"A", 1}}));
    EXPECT_EQ(s.timers.Count(), 0u);
}

TEST(TimerService, NamesBuiltAtRunTimeWorkAfterTheirStringIsGone) {
    Scene s;
    Component* c = s.CreateObject("waves")->AddComponent<Component>();
    int calls[3] = {};
    // Longer than any short-string buffer, so each name lives on the heap and is freed at once.
    auto name = [](int i) { return "SpawnWaveNumber" + std::to_string(i) + "AfterItsDelay"; };
    for (int i = 0; i < 3; ++i) c->RegisterMethod(name(i), [&calls, i] { ++calls[i]; });
    for (int i = 0; i < 3; ++i) c->Invoke(name(i), 0.25f * static_cast<float>(i + 1));  // frames 15, 30, 45
    c->Invoke(name(2), 1.f);  // stacks on the same name
    c->CancelInvoke(name(1));
    EXPECT_TRUE(c->IsInvoking(name(0)));
    EXPECT_FALSE(c->IsInvoking(name(1)));
    Frames(s, 15);
    EXPECT_EQ(calls[0], 1);
    // Now at frame 45, past the cancelled call of frame 30 and on the first of the two calls of
    // name 2. The second is due at frame 60.
    Frames(s, 30);
    EXPECT_EQ(calls[1], 0);
    EXPECT_EQ(calls[2], 1);
    EXPECT_TRUE(c->IsInvoking(name(2)));
    Frames(s, 15);
    EXPECT_EQ(calls[2], 2);
    EXPECT_FALSE(c->IsInvoking(name(2)));
}

TEST(TimerService, ManyTimersDueTogetherFireInTheOrderTheyWereSet) {
    // A roster's worth of timers on two due times, set in shuffled order: calls due together run
    // in the order they were set, and a repeating timer's next call queues behind every call set
    // before it fired. Some calls are cancelled before they are due.
    Scene s;
    constexpr int kCounters = 400;
    std::vector<Counter*> counters;
    using Call = std::pair<int, std::string>;  // counter, method
    std::vector<Call> fired;
    for (int i = 0; i < kCounters; ++i) {
        Counter* c = MakeCounter(s, "cell");
        for (const char* n : {"A", "B"}) c->extra[n] = [&fired, i, n] { fired.emplace_back(i, n); };
        counters.push_back(c);
    }
    std::vector<Call> plan;
    for (int i = 0; i < kCounters; ++i) {
        plan.emplace_back(i, "A");
        // 134 of the 400 counters get a repeating B, so the plan holds 534 entries.
        if (i % 3 == 0) plan.emplace_back(i, "B");
    }
    std::mt19937 rng(20240611u);
    std::shuffle(plan.begin(), plan.end(), rng);

    // These lists are filled in the shuffled order in which the timers are set, so the test does
    // not depend on what order the shuffle gives. Calls that will be cancelled are left out from
    // the start.
    std::vector<Call> firstWave, secondWave, repeats;
    for (const auto& [i, name] : plan) {
        if (name == "B") {
            counters[i]->InvokeRepeating("B", 0.25f, 0.25f);  // frames 15, 30, ...
            firstWave.emplace_back(i, name);
            repeats.emplace_back(i, name);
        } else if (i % 2 == 0) {
            counters[i]->Invoke("A", 0.25f);
            // Among the even counters, the multiples of 5 are the multiples of 10; their A is
            // cancelled below. Among the odd ones they are the numbers ending in 5.
            if (i % 10 != 0) firstWave.emplace_back(i, name);
        } else {
            counters[i]->Invoke("A", 0.5f);  // frame 30
            if (i % 10 != 5) secondWave.emplace_back(i, name);
        }
    }
    // Cancels 80 calls of A, half from each wave, and must not disturb the order of the rest. B on
    // the same counters stays.
    for (int i = 0; i < kCounters; i += 5) counters[i]->CancelInvoke("A");
    // The repeats for frame 30 are queued while frame 15 runs, after every one-shot was set, so
    // they come last and in the order they fired.
    secondWave.insert(secondWave.end(), repeats.begin(), repeats.end());

    Frames(s, 14);
    EXPECT_TRUE(fired.empty());
    Frames(s, 1);
    EXPECT_EQ(fired, firstWave);
    fired.clear();
    Frames(s, 15);
    EXPECT_EQ(fired, secondWave);
    // The one-shots are gone and the 134 repeating timers are still pending.
    EXPECT_EQ(s.timers.Count(), repeats.size());
}

TEST(TimerService, RepeatingTimersOfSeveralRatesFireInDueOrderThroughStartsAndCancels) {
    // Repeating timers of a few rates (as a roster of bots has), one-shots among them, and timers
    // cancelled and started again between frames: every frame's calls come in the order of their
    // due times, ties in the order they were set, as a plain list of pending calls says.
    struct Pending { double due; uint64_t seq; int counter; std::string name; float rate; };
    Scene s;
    constexpr int kCounters = 60;
    const float rates[] = {0.1f, 0.15f, 0.25f};
    std::vector<Counter*> counters;
    using Call = std::pair<int, std::string>;
    std::vector<Call> fired, expected;
    std::vector<Pending> model;
    uint64_t seq = 0;
    for (int i = 0; i < kCounters; ++i) {
        Counter* c = MakeCounter(s, "cell");
        for (const char* n : {"A", "B", "C"}) c->extra[n] = [&fired, i, n] { fired.emplace_back(i, n); };
        counters.push_back(c);
    }
    std::mt19937 rng(7u);
    // Sets the same timer in the service and in the model. Both count the delay from the scene's
    // present time, and seq follows the order of these calls.
    auto start = [&](int i, const char* name, bool repeating) {
        const float delay = static_cast<float>(rng() % 40) / 100.f;
        const float rate = repeating ? rates[rng() % 3] : 0.f;
        if (repeating) counters[i]->InvokeRepeating(name, delay, rate);
        else counters[i]->Invoke(name, delay);
        model.push_back({s.time.time() + delay, seq++, i, name, rate});
    };
    for (int i = 0; i < kCounters; ++i) {
        start(i, "A", true);
        if (i % 2 == 0) start(i, "B", true);
    }
    for (int frame = 0; frame < 180; ++frame) {
        // Between frames: some timers stop, some start again, some one-shots are set.
        if (frame % 7 == 3) {
            const int i = static_cast<int>(rng() % kCounters);
            const char* name = rng() % 2 ? "A" : "B";
            // The counter may have no such timer pending; the name is registered, so the cancel is
            // still a valid call.
            counters[i]->CancelInvoke(name);
            std::erase_if(model, [&](const Pending& p) { return p.counter == i && p.name == name; });
            // Of the frames that cancel, the odd ones (3, 17, 31, ...) start the timer again with
            // a new delay and rate, and the even ones (10, 24, ...) leave it stopped.
            if (frame % 2) start(i, name, true);
        }
        if (frame % 5 == 0) start(static_cast<int>(rng() % kCounters), "C", false);
        s.Frame(kFrame);
        // The small margin lets a due time that differs from the summed frame times by rounding
        // still count as reached.
        const double now = s.time.time() + 1e-9;
        for (;;) {
            // A fresh search after each call keeps the model simple: it takes the earliest due
            // time, then the lowest seq.
            auto next = std::min_element(model.begin(), model.end(), [](const Pending& a, const Pending& b) {
                return a.due < b.due || (a.due == b.due && a.seq < b.seq);
            });
            if (next == model.end() || next->due > now) break;
            expected.emplace_back(next->counter, next->name);
            if (next->rate > 0.f) {
                // The next call counts from the last due time, not from the frame that ran it, so
                // the rate does not drift to whole frames. The new seq puts it behind the calls
                // already set for the same time.
                next->due += next->rate;
                next->seq = seq++;
            } else {
                model.erase(next);
            }
        }
        // Both lists keep growing, and the first difference stops the test on the frame where it
        // arose.
        ASSERT_EQ(fired, expected) << "frame " << frame;
    }
    // Guards against a run in which both lists agree because almost nothing fired.
    EXPECT_GT(expected.size(), 1500u);
}
