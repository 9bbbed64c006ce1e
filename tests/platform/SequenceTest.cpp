/*
 * Checks how coroutine sequences started by a component run, wait and end in step with a Scene's
 * frames. Sequences write words or frame numbers into variables owned by the test, and an Alive
 * local counts the coroutine frames whose body has begun and which are not yet destroyed. Starting
 * runs a sequence up to its first wait on the spot; after that, Frame resumes those whose wait is
 * over. The tests let sequences run out, hide their objects, stop them or destroy the scene, then
 * compare log and count.
 */
#include <gtest/gtest.h>
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include <functional>
#include <string>
#include <vector>

namespace {
constexpr double kFrame = 1.0 / 60;

class Runner : public Component {
public:
    using Component::Component;
};

// Counts the sequence frames alive: a stopped sequence must destroy its locals.
struct Alive {
    int& n;
    explicit Alive(int& count) : n(count) { ++n; }
    ~Alive() { --n; }
};

void Frames(Scene& s, int frames) {
    for (int i = 0; i < frames; ++i) s.Frame(kFrame);
}

// Calling it only builds a suspended frame; the body, and with it the count in live, begins when
// StartCoroutine first runs it. log and live are references, so the caller's variables must
// outlast the sequence's use of them.
Sequence LogAround(std::vector<std::string>& log, int& live, float seconds) {
    Alive a(live);
    log.push_back("begin");
    co_await WaitSeconds{seconds};
    log.push_back("end");
}

Sequence NoWait(std::vector<std::string>& log) {
    log.push_back("all");
    co_return;
}

Sequence AfterSeconds(const Time& t, float seconds, int64_t& frame) {
    co_await WaitSeconds{seconds};
    frame = t.frameCount();
}

Sequence TwoFrames(const Time& t, std::vector<int64_t>& frames) {
    frames.push_back(t.frameCount());
    co_await NextFrame{};
    frames.push_back(t.frameCount());
    co_await NextFrame{};
    frames.push_back(t.frameCount());
}

Sequence Until(const Time& t, const bool& flag, std::vector<int64_t>& frames) {
    // flag refers to the caller's variable, so the test can change it while the sequence waits and
    // the next check sees the change.
    co_await WaitUntil{[&flag] { return flag; }};
    frames.push_back(t.frameCount());
}
}  // namespace

TEST(Sequence, StartingRunsAtOnceUpToTheFirstWait) {
    Scene s;
    Runner* r = s.CreateObject("r")->AddComponent<Runner>();
    std::vector<std::string> log;
    int live = 0;
    SequenceHandle h = r->StartCoroutine(LogAround(log, live, 0.1f));
    EXPECT_NE(h, 0u);
    EXPECT_EQ(log, std::vector<std::string>{"begin"});
    EXPECT_TRUE(s.sequences.IsRunning(h));
    // Six frames of 1/60 s are just 0.1 s, so rounding must not push the end to a seventh frame.
    Frames(s, 6);
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "end"}));
    EXPECT_FALSE(s.sequences.IsRunning(h));
    EXPECT_EQ(live, 0);

    // One that never waits is over before StartCoroutine returns.
    std::vector<std::string> once;
    SequenceHandle h2 = r->StartCoroutine(NoWait(once));
    EXPECT_EQ(once, std::vector<std::string>{"all"});
    EXPECT_FALSE(s.sequences.IsRunning(h2));
    EXPECT_EQ(s.sequences.Count(), 0u);
}

TEST(Sequence, WaitSecondsEndsOnTheFirstFrameWhereScaledTimeHasPassed) {
    // frame is seconds / timeScale * 60: a wait of 0.25 s at half speed takes 30 frames. A wait of
    // 0 s ends on frame 1, not at once, so it still suspends the sequence.
    struct Case { float timeScale, seconds; int64_t frame; } cases[] = {
        {1.f, 0.25f, 15}, {1.f, 1.f, 60}, {0.5f, 0.25f, 30}, {2.f, 0.5f, 15}, {1.f, 0.f, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "timeScale " << c.timeScale << " seconds " << c.seconds);
        Scene s;
        s.time.timeScale = c.timeScale;
        Runner* r = s.CreateObject("r")->AddComponent<Runner>();
        int64_t frame = -1;
        r->StartCoroutine(AfterSeconds(s.time, c.seconds, frame));
        Frames(s, static_cast<int>(c.frame) + 30);
        EXPECT_EQ(frame, c.frame);
    }
}

TEST(Sequence, NextFrameEndsOnTheFollowingFrame) {
    Scene s;
    Runner* r = s.CreateObject("r")->AddComponent<Runner>();
    std::vector<int64_t> frames;
    r->StartCoroutine(TwoFrames(s.time, frames));
    Frames(s, 5);
    EXPECT_EQ(frames, (std::vector<int64_t>{0, 1, 2}));

    // Started from a frame update: the same frame's resume pass must not pick it up.
    struct Starter : Component {
        using Component::Component;
        std::vector<int64_t>* out = nullptr;
        // Update comes before the frame's resume pass, so the sequence starts and that pass
        // follows within the same frame 3. If the pass took it up, the result would be 3, 3, 4.
        void Update() override {
            if (scene().time.frameCount() == 3) StartCoroutine(TwoFrames(scene().time, *out));
        }
    };
    Scene s2;
    auto* st = s2.CreateObject("st")->AddComponent<Starter>();
    std::vector<int64_t> later;
    st->out = &later;
    s2.AddUpdate(st);
    Frames(s2, 8);
    EXPECT_EQ(later, (std::vector<int64_t>{3, 4, 5}));
}

TEST(Sequence, WaitUntilEndsOnTheFirstFrameItsConditionHolds) {
    Scene s;
    Runner* r = s.CreateObject("r")->AddComponent<Runner>();
    bool flag = false;
    std::vector<int64_t> frames;
    r->StartCoroutine(Until(s.time, flag, frames));
    Frames(s, 10);
    EXPECT_TRUE(frames.empty());
    flag = true;
    Frames(s, 1);
    EXPECT_EQ(frames, std::vector<int64_t>{11});

    // Already true: no wait at all.
    std::vector<int64_t> now;
    r->StartCoroutine(Until(s.time, flag, now));
    // No frame runs between the start and this check, so the frame number is still 11.
    EXPECT_EQ(now, std::vector<int64_t>{11});
}

TEST(Sequence, HidingTheObjectEndsItsSequencesAndDestroysTheirLocals) {
    enum class Hide { Self, Parent, MoveUnderHiddenParent };
    for (Hide how : {Hide::Self, Hide::Parent, Hide::MoveUnderHiddenParent}) {
        SCOPED_TRACE(static_cast<int>(how));
        Scene s;
        GameObject* parent = s.CreateObject("parent");
        GameObject* hidden = s.CreateObject("hidden");
        hidden->SetActive(false);
        GameObject* child = s.CreateObject("child", &parent->transform);
        Runner* r = child->AddComponent<Runner>();
        Runner* bystander = s.CreateObject("bystander")->AddComponent<Runner>();
        std::vector<std::string> log, other;
        int live = 0, otherLive = 0;
        r->StartCoroutine(LogAround(log, live, 0.5f));
        r->StartCoroutine(LogAround(log, live, 1.f));
        bystander->StartCoroutine(LogAround(other, otherLive, 0.5f));
        Frames(s, 3);
        ASSERT_EQ(live, 2);
        if (how == Hide::Self) child->SetActive(false);
        if (how == Hide::Parent) parent->SetActive(false);
        if (how == Hide::MoveUnderHiddenParent) child->transform.SetParent(&hidden->transform);
        // Checked before another frame runs: hiding must destroy the coroutine frames inside the
        // call, not at the scheduler's next pass.
        EXPECT_EQ(live, 0);
        EXPECT_EQ(s.sequences.Count(), 1u);
        Frames(s, 30);
        child->SetActive(true);
        parent->SetActive(true);
        hidden->SetActive(true);
        // Showing the objects again must not bring the ended sequences back; 60 more frames are
        // enough for both the 0.5 s and the 1 s wait to have run out.
        Frames(s, 60);
        EXPECT_EQ(log, (std::vector<std::string>{"begin", "begin"}));
        EXPECT_EQ(other, (std::vector<std::string>{"begin", "end"}));
        EXPECT_EQ(otherLive, 0);
    }
}

TEST(Sequence, StartOnAHiddenObjectDoesNotRun) {
    Scene s;
    GameObject* go = s.CreateObject("r");
    Runner* r = go->AddComponent<Runner>();
    go->SetActive(false);
    std::vector<std::string> log;
    int live = 0;
    // 0 is the handle of no sequence. The coroutine passed in is destroyed without its body ever
    // starting, so neither the log nor the count changes.
    EXPECT_EQ(r->StartCoroutine(LogAround(log, live, 0.1f)), 0u);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(live, 0);
    EXPECT_EQ(s.sequences.Count(), 0u);
}

TEST(Sequence, StopByHandleAndStopAllTouchOnlyTheirTargets) {
    Scene s;
    GameObject* go = s.CreateObject("go");
    Runner* a = go->AddComponent<Runner>();
    // A second component on the same object, so stopping all of a's sequences has to go by
    // component and not by object.
    Runner* b = go->AddComponent<Runner>();
    std::vector<std::string> la, lb;
    int liveA = 0, liveB = 0;
    SequenceHandle h1 = a->StartCoroutine(LogAround(la, liveA, 0.5f));
    SequenceHandle h2 = a->StartCoroutine(LogAround(la, liveA, 0.5f));
    SequenceHandle h3 = a->StartCoroutine(LogAround(la, liveA, 0.5f));
    b->StartCoroutine(LogAround(lb, liveB, 0.5f));
    a->StopCoroutine(h2);
    EXPECT_EQ(liveA, 2);
    EXPECT_FALSE(s.sequences.IsRunning(h2));
    EXPECT_TRUE(s.sequences.IsRunning(h1));
    a->StopCoroutine(h2);  // stopping twice, or nothing, is harmless
    a->StopCoroutine(0);
    a->StopAllCoroutines();
    EXPECT_EQ(liveA, 0);
    EXPECT_FALSE(s.sequences.IsRunning(h1));
    EXPECT_FALSE(s.sequences.IsRunning(h3));
    EXPECT_EQ(liveB, 1);
    Frames(s, 60);
    EXPECT_EQ(la.size(), 3u);  // only the three beginnings
    EXPECT_EQ(lb, (std::vector<std::string>{"begin", "end"}));
}

namespace {
// Hides the object it runs on, or that object's parent, from inside its own step. A running
// coroutine cannot be destroyed under itself, so its end has to wait until it suspends again: the
// first ++reached still runs, the second does not.
Sequence HideOwnObject(GameObject* target, int& live, int& reached) {
    Alive a(live);
    co_await NextFrame{};
    target->SetActive(false);
    ++reached;  // the step goes on to its next wait
    co_await WaitSeconds{0.1f};
    ++reached;
}

// self is a reference because the handle does not exist yet when the sequence is created.
// StartCoroutine runs it up to the first wait, then the caller stores the handle, and the resumed
// step reads the stored value. A copy would still hold 0.
Sequence StopSelf(Component* owner, const SequenceHandle& self, int& live, int& reached) {
    Alive a(live);
    co_await NextFrame{};
    owner->StopCoroutine(self);
    ++reached;
    co_await NextFrame{};
    ++reached;
}
}  // namespace

TEST(Sequence, ASequenceMayHideItsOwnObjectOrStopItself) {
    enum class Way { HideSelf, HideParent, StopByHandle };
    for (Way way : {Way::HideSelf, Way::HideParent, Way::StopByHandle}) {
        SCOPED_TRACE(static_cast<int>(way));
        Scene s;
        GameObject* parent = s.CreateObject("parent");
        GameObject* go = s.CreateObject("go", &parent->transform);
        Runner* r = go->AddComponent<Runner>();
        int live = 0, reached = 0, siblingLive = 0;
        std::vector<std::string> siblingLog;
        SequenceHandle h = 0;
        if (way == Way::StopByHandle) h = r->StartCoroutine(StopSelf(r, h, live, reached));
        else r->StartCoroutine(HideOwnObject(way == Way::HideSelf ? go : parent, live, reached));
        r->StartCoroutine(LogAround(siblingLog, siblingLive, 0.5f));
        Frames(s, 1);
        EXPECT_EQ(reached, 1);
        // The sequence is gone by the end of the frame in which it hid or stopped itself; its next
        // wait is not served out.
        EXPECT_EQ(live, 0);
        Frames(s, 60);
        EXPECT_EQ(reached, 1);
        // Hiding ends the object's other sequences; stopping one by handle does not.
        EXPECT_EQ(siblingLog.size(), way == Way::StopByHandle ? 2u : 1u);
        EXPECT_EQ(siblingLive, 0);
    }
}

namespace {
Sequence Inner(const Time& t, std::vector<std::string>& log) {
    log.push_back("inner1@" + std::to_string(t.frameCount()));
    co_await WaitSeconds{0.f};
    log.push_back("inner2@" + std::to_string(t.frameCount()));
}

Sequence Outer(Component* owner, std::vector<std::string>& log, bool waitFirst) {
    const Time& t = owner->scene().time;
    if (waitFirst) co_await NextFrame{};
    log.push_back("outer1@" + std::to_string(t.frameCount()));
    // Runs Inner up to its first wait before returning, which puts inner1 between outer1 and
    // outer2.
    owner->StartCoroutine(Inner(t, log));
    log.push_back("outer2@" + std::to_string(t.frameCount()));
    co_await NextFrame{};
    log.push_back("outer3@" + std::to_string(t.frameCount()));
}
}  // namespace

TEST(Sequence, ASequenceMayStartAnother) {
    // Each label ends in the frame number. outer3 precedes inner2 although both resume in the same
    // frame, because the sequence started first is resumed first.
    struct Case { bool waitFirst; std::vector<std::string> log; } cases[] = {
        // Started from outside a frame.
        {false, {"outer1@0", "inner1@0", "outer2@0", "outer3@1", "inner2@1"}},
        // Started while the scheduler resumes sequences: the new one is not resumed in that pass.
        {true, {"outer1@1", "inner1@1", "outer2@1", "outer3@2", "inner2@2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.waitFirst);
        Scene s;
        Runner* r = s.CreateObject("r")->AddComponent<Runner>();
        std::vector<std::string> log;
        r->StartCoroutine(Outer(r, log, c.waitFirst));
        Frames(s, 5);
        EXPECT_EQ(log, c.log);
        EXPECT_EQ(s.sequences.Count(), 0u);
    }
}

namespace {
// Notes whether its owner still existed when the sequence's frame was destroyed.
struct OwnerWatch {
    const bool& ownerAlive;
    bool& ownerAliveAtEnd;
    ~OwnerWatch() { ownerAliveAtEnd = ownerAlive; }
};

class Watched : public Component {
public:
    // The flag lives in the test and outlasts the component, so it can be read after the
    // component's destructor has run.
    Watched(GameObject* go, bool& alive) : Component(go), alive_(alive) { alive_ = true; }
    ~Watched() override { alive_ = false; }
private:
    bool& alive_;
};

Sequence Watch(const bool& ownerAlive, bool& atEnd, int& live) {
    Alive a(live);
    OwnerWatch w{ownerAlive, atEnd};
    // Far longer than the three frames the test runs, so only the destruction of the scene can end
    // it.
    co_await WaitSeconds{100.f};
}
}  // namespace

TEST(Sequence, DestroyingTheSceneEndsSuspendedSequencesBeforeTheirOwners) {
    // Declared outside the inner block because destructors write to them while the scene goes
    // away. aliveAtEnd starts as false, so it turns true only if the sequence's locals were
    // destroyed while the component still existed.
    bool ownerAlive = false, aliveAtEnd = false;
    int live = 0;
    {
        Scene s;
        auto* w = s.CreateObject("w")->AddComponent<Watched>(ownerAlive);
        w->StartCoroutine(Watch(ownerAlive, aliveAtEnd, live));
        Frames(s, 3);
        ASSERT_EQ(live, 1);
    }
    EXPECT_EQ(live, 0);
    EXPECT_TRUE(aliveAtEnd);  // locals that reach back to their component find it still there
    EXPECT_FALSE(ownerAlive);
}
