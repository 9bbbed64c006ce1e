/*
 * Moves a scene's clocks on by one frame: realtime_ takes the whole delta, the other times a
 * capped one.
 */
#include "platform/Time.h"

void Time::BeginFrame(double realDelta) {
    if (realDelta < 0.0) realDelta = 0.0;
    realtime_ += realDelta;
    double clamped = realDelta > maximumDeltaTime ? maximumDeltaTime : realDelta;
    unscaled_ = static_cast<float>(clamped);
    deltaTime_ = static_cast<float>(clamped * timeScale);
    time_ += deltaTime_;
    accumulator_ += deltaTime_;
    ++frameCount_;
}
