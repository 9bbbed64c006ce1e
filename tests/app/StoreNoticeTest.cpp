#include "app/StoreNotice.h"
#include "support/GameFixture.h"
#include <sqlite3.h>

namespace {

class StoreNoticeTest : public GameFixture {};

// While another program holds the store, what the player earns waits in memory and the window says
// so; once the store takes writes again the notice leaves by itself.
TEST_F(StoreNoticeTest, ShowsWhileProgressCannotBeSavedAndLeavesWhenItIs) {
    Build();
    Frames(2);
    EXPECT_FALSE(world->storeNotice->shown());

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((tmp / "prefs" / PlayerPrefs::kFileName).c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_FALSE(PlayerPrefs::SetInt("Coin", 77));
    Frames(1);
    EXPECT_TRUE(world->storeNotice->shown());
    EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 77);

    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    EXPECT_TRUE(PlayerPrefs::Flush());
    Frames(1);
    EXPECT_FALSE(world->storeNotice->shown());
}

}  // namespace
