#include "game/MatchListener.h"
#include <gtest/gtest.h>
#include <string>

namespace {
struct Tally : MatchListener {
    std::string& log;
    char tag;
    Tally(std::string& l, char t) : log(l), tag(t) {}
    void OnKillNotification() override { log += tag; }
    void OnCoinsPaid(int32_t coins) override { log += tag + std::to_string(coins); }
};
}  // namespace

// The record of a run and the sound both follow the match: each call reaches every listener,
// in the order they were added, and one that left hears nothing more.
TEST(MatchListener, EveryListenerHearsEveryCallInTheOrderAdded) {
    std::string log;
    Tally a(log, 'a'), b(log, 'b');
    MatchListener::Add(&a);
    MatchListener::Add(&b);
    MatchListener::Add(&a);  // once only
    MatchListener::Get().OnKillNotification();
    MatchListener::Get().OnCoinsPaid(5);
    EXPECT_EQ(log, "aba5b5");
    MatchListener::Remove(&a);
    MatchListener::Get().OnKillNotification();
    EXPECT_EQ(log, "aba5b5b");
    MatchListener::Remove(&b);
    MatchListener::Remove(&b);
    MatchListener::Get().OnKillNotification();
    EXPECT_EQ(log, "aba5b5b");
}
