#pragma once
#include <cstdint>

// Frame clock of one scene. Scaled time drives timers, sequences and the fixed step;
// real time does not scale.
class Time {
public:
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.f / 3.f;
    float timeScale = 1.f;
    int maxFixedStepsPerFrame = 8;

    // The step time of the running caller: the fixed step inside fixed updates, else the frame time.
    float deltaTime() const { return inFixedStep_ ? fixedDeltaTime : deltaTime_; }
    float unscaledDeltaTime() const { return unscaled_; }
    double time() const { return time_; }
    double realtimeSinceStartup() const { return realtime_; }
    int64_t frameCount() const { return frameCount_; }
    bool inFixedStep() const { return inFixedStep_; }

    // Called by the frame loop.
    void BeginFrame(double realDelta);
    void SetInFixedStep(bool v) { inFixedStep_ = v; }
    double& fixedAccumulator() { return accumulator_; }

private:
    float deltaTime_ = 0.f;
    float unscaled_ = 0.f;
    double time_ = 0.0;
    double realtime_ = 0.0;
    double accumulator_ = 0.0;
    int64_t frameCount_ = 0;
    bool inFixedStep_ = false;
};
