#include "platform/Log.h"
#include <gtest/gtest.h>
#include <string>

// Game code logs a timer name that no method was registered under and goes on; in this test
// binary such a line fails the test that caused it, so a misspelt name cannot hide behind a
// quiet log. A test that means to cause one wraps the call in EXPECT_NONFATAL_FAILURE.
namespace {

void FailOnUnknownTimer(Log::Level level, const std::string& msg) {
    if (level == Log::Level::Error && msg.rfind("unknown timer", 0) == 0) ADD_FAILURE() << "logged: " << msg;
}

// Installed before main() runs, so it covers every test and the test environment too.
[[maybe_unused]] const bool installed = (Log::SetListener(&FailOnUnknownTimer), true);

}  // namespace
