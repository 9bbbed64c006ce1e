/*
 * Drives a Scene frame by frame with chosen frame times and checks how many fixed steps run, which
 * clock values the callbacks see and in what order they arrive. A Recorder registered with the
 * scene adds a word to a log owned by the test for each callback, so comparing one vector checks
 * both the calls and their order. The log is held by reference and must exist while frames run.
 * Tests set up their objects first, then run frames and compare.
 */
#include <gtest/gtest.h>
#include "platform/BoxCollider2D.h"
#include "platform/CircleCollider2D.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Rigidbody2D.h"
#include "platform/Scene.h"
#include <string>
#include <vector>

namespace {
// Writes every callback it gets into a shared log, with the step time it saw.
class Recorder : public Component {
public:
    Recorder(GameObject* go, std::vector<std::string>& log) : Component(go), log_(log) {
        RegisterMethod("Tick", [this] { log_.push_back("timer"); });
    }
    void FixedUpdate() override {
        log_.push_back("fixed");
        // The same deltaTime() call gives the fixed step here and the scaled frame time in Update,
        // so the two lists are kept apart.
        fixedDeltas.push_back(scene().time.deltaTime());
        EXPECT_TRUE(scene().time.inFixedStep());
    }
    void Update() override {
        log_.push_back("update");
        frameDeltas.push_back(scene().time.deltaTime());
        EXPECT_FALSE(scene().time.inFixedStep());
    }
    void LateUpdate() override { log_.push_back("late"); }
    void OnCollisionStay2D(Collider2D*) override { log_.push_back("stay"); }
    std::vector<float> fixedDeltas, frameDeltas;
private:
    std::vector<std::string>& log_;
};

Sequence LogNextFrame(std::vector<std::string>& log) {
    co_await NextFrame{};
    log.push_back("sequence");
}

// Overriding the update methods is not enough: the component gets those calls only once it is
// registered with the scene for each kind.
Recorder* MakeRecorder(Scene& s, std::vector<std::string>& log) {
    auto* r = s.CreateObject("rec")->AddComponent<Recorder>(log);
    s.AddFixedUpdate(r);
    s.AddUpdate(r);
    s.AddLateUpdate(r);
    return r;
}
}  // namespace

TEST(Scene, FixedStepsFollowTheAccumulatedScaledTime) {
    // steps is frames * frameTime * timeScale / 0.02: 300 frames of 1/30 s are 10 s, or 500 steps.
    // One such frame holds 1.67 steps, so some frames run two, which is maxPerFrame.
    struct Case { float timeScale; double frameTime; int frames; int steps; int maxPerFrame; } cases[] = {
        {1.f, 1.0 / 60, 600, 500, 1},   // 60 Hz frames: 50 steps a second
        {1.f, 1.0 / 30, 300, 500, 2},
        {1.f, 1.0 / 144, 1440, 500, 1},
        {0.5f, 1.0 / 60, 600, 250, 1},  // half speed: steps of the same 0.02 s, half as many
        {2.f, 1.0 / 60, 300, 500, 2},
        {0.f, 1.0 / 60, 120, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "timeScale " << c.timeScale << " frame " << c.frameTime);
        Scene s;
        s.time.timeScale = c.timeScale;
        std::vector<std::string> log;
        Recorder* r = MakeRecorder(s, log);
        int total = 0, most = 0;
        for (int i = 0; i < c.frames; ++i) {
            s.Frame(c.frameTime);
            total += s.lastFixedSteps();
            most = std::max(most, s.lastFixedSteps());
        }
        EXPECT_NEAR(total, c.steps, 1);
        EXPECT_EQ(s.physics.stepCount(), total);
        EXPECT_EQ(most, c.maxPerFrame);
        // Inside a fixed update the step time is the fixed step; elsewhere the scaled frame time.
        for (float d : r->fixedDeltas) ASSERT_FLOAT_EQ(d, s.time.fixedDeltaTime);
        for (float d : r->frameDeltas) ASSERT_FLOAT_EQ(d, static_cast<float>(c.frameTime * c.timeScale));
        EXPECT_NEAR(s.time.time(), c.frameTime * c.frames * c.timeScale, 1e-4);
        // Real time ignores timeScale: in the last case time() stays at 0 while this reaches 2 s.
        EXPECT_NEAR(s.time.realtimeSinceStartup(), c.frameTime * c.frames, 1e-9);
    }
}

TEST(Scene, LongFramesAreClampedAndTheirStepsBounded) {
    Scene s;
    s.Frame(1.0);  // a stall
    EXPECT_FLOAT_EQ(s.time.deltaTime(), 1.f / 3.f);
    EXPECT_FLOAT_EQ(s.time.unscaledDeltaTime(), 1.f / 3.f);
    EXPECT_NEAR(s.time.time(), 1.0 / 3.0, 1e-6);
    EXPECT_DOUBLE_EQ(s.time.realtimeSinceStartup(), 1.0);
    EXPECT_GT(s.lastFixedSteps(), 0);
    EXPECT_LE(s.lastFixedSteps(), s.time.maxFixedStepsPerFrame);
    // The stall does not snowball into the frames after it.
    s.Frame(1.0 / 60);
    // 1/60 s is shorter than a step, so a second step here could only come from time left over
    // from the stall.
    EXPECT_LE(s.lastFixedSteps(), 1);
    s.time.timeScale = 0.5f;
    s.Frame(5.0);
    // The cut to 1/3 s comes before the scaling: 5 s becomes 1/3 s, and half of that is 1/6 s.
    // Scaling first would give 2.5 s, cut to 1/3 s.
    EXPECT_FLOAT_EQ(s.time.deltaTime(), 1.f / 6.f);
    EXPECT_FLOAT_EQ(s.time.unscaledDeltaTime(), 1.f / 3.f);
}

TEST(Scene, OneFrameRunsFixedStepsWithContactsThenUpdatesTimersSequencesAndLateUpdates) {
    Scene s;
    std::vector<std::string> log;
    Recorder* r = MakeRecorder(s, log);
    // A body resting in a wall: a contact that stays on every step.
    Rigidbody2D::Def def;
    r->gameObject->AddComponent<Rigidbody2D>(def);
    r->gameObject->AddComponent<CircleCollider2D>(5.f);
    GameObject* wall = s.CreateObject("wall");
    wall->transform.localPosition = {6.f, 0.f, 0.f};
    wall->AddComponent<BoxCollider2D>(Vector2{4.f, 40.f});
    // A delay of zero does not call the method here; it waits for the timers of the next frame,
    // which come after Update.
    r->Invoke("Tick", 0.f);
    r->StartCoroutine(LogNextFrame(log));
    s.Frame(0.045);  // two fixed steps
    ASSERT_EQ(s.lastFixedSteps(), 2);
    // Contacts are reported within each step, before the next one begins, and not gathered at the
    // end of the frame.
    EXPECT_EQ(log, (std::vector<std::string>{"fixed", "stay", "fixed", "stay", "update", "timer", "sequence", "late"}));
}

TEST(Scene, HiddenComponentsGetNoFrameCallbacks) {
    Scene s;
    std::vector<std::string> log;
    GameObject* parent = s.CreateObject("parent");
    Recorder* r = MakeRecorder(s, log);
    r->transform()->SetParent(&parent->transform);
    parent->SetActive(false);
    for (int i = 0; i < 10; ++i) s.Frame(1.0 / 60);
    EXPECT_TRUE(log.empty());
    parent->SetActive(true);
    // Steps missed while hidden are not made up: the ten frames of 1/60 s held about eight steps,
    // yet this frame of 0.02 s brings a single "fixed".
    s.Frame(0.02);
    EXPECT_EQ(log, (std::vector<std::string>{"fixed", "update", "late"}));
}

TEST(Scene, AsleepEntriesAreSkippedUntilWokenWhateverTheObjectsStateMeanwhile) {
    Scene s;
    std::vector<std::string> log;
    auto* r = s.CreateObject("rec")->AddComponent<Recorder>(log);
    UpdateEntry fixed = s.AddFixedUpdate(r), update = s.AddUpdate(r), late = s.AddLateUpdate(r);
    s.SetAwake(update, false);
    s.Frame(0.02);
    EXPECT_EQ(log, (std::vector<std::string>{"fixed", "late"}));
    // Showing the object again does not wake an entry that sleeps.
    log.clear();
    r->gameObject->SetActive(false);
    r->gameObject->SetActive(true);
    s.SetAwake(fixed, false);
    s.SetAwake(late, false);
    s.Frame(0.02);
    EXPECT_TRUE(log.empty());
    // Woken while hidden, it is called once the object is shown.
    r->gameObject->SetActive(false);
    // A call needs both an awake entry and a shown object; waking meets only the first condition.
    s.SetAwake(fixed, true);
    s.SetAwake(update, true);
    s.SetAwake(late, true);
    s.Frame(0.02);
    EXPECT_TRUE(log.empty());
    r->gameObject->SetActive(true);
    s.Frame(0.02);
    EXPECT_EQ(log, (std::vector<std::string>{"fixed", "update", "late"}));
}
