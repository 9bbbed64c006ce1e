#include <gtest/gtest.h>
#include "platform/LruCache.h"
#include <string>
#include <vector>

namespace {
// A cache of named values that records what it drops, in order.
struct Recorded {
    std::vector<std::string> dropped;
    LruCache<std::string, int> cache;
    explicit Recorded(size_t budget)
        : cache(budget, [this](const std::string& k, int&) { dropped.push_back(k); }) {}
    // One frame that uses these keys, inserting the missing ones at `bytes` each.
    void Frame(std::initializer_list<const char*> keys, size_t bytes) {
        cache.BeginFrame();
        for (const char* k : keys)
            if (!cache.Find(k)) cache.Insert(k, 0, bytes);
    }
};
}  // namespace

TEST(LruCache, DropsTheLeastRecentlyUsedFirstAndCountsBytes) {
    Recorded r(300);
    r.Frame({"a"}, 100);
    r.Frame({"b"}, 100);
    r.Frame({"c"}, 100);
    EXPECT_EQ(r.cache.bytes(), 300u);
    EXPECT_TRUE(r.dropped.empty());
    r.Frame({"a"}, 100);       // a is used again: b is now the oldest
    r.Frame({"d"}, 100);       // over budget by one entry
    EXPECT_EQ(r.dropped, std::vector<std::string>{"b"});
    r.Frame({"e", "f"}, 100);  // two more: c, then a go (d was used later)
    EXPECT_EQ(r.dropped, (std::vector<std::string>{"b", "c", "a"}));
    EXPECT_EQ(r.cache.bytes(), 300u);
    EXPECT_EQ(r.cache.size(), 3u);
    EXPECT_EQ(r.cache.evictions(), 3);
    for (const char* k : {"d", "e", "f"}) EXPECT_TRUE(r.cache.Contains(k)) << k;
}

TEST(LruCache, ReplacingErasingAndClearingKeepTheByteCount) {
    Recorded r(1000);
    r.cache.Insert("a", 1, 100);
    r.cache.Insert("b", 2, 250);
    r.cache.Insert("a", 3, 40);  // replaced: the old value is dropped and its bytes returned
    EXPECT_EQ(r.cache.bytes(), 290u);
    EXPECT_EQ(*r.cache.Find("a"), 3);
    EXPECT_EQ(r.dropped, std::vector<std::string>{"a"});
    EXPECT_TRUE(r.cache.Erase("b"));
    EXPECT_FALSE(r.cache.Erase("b"));
    EXPECT_EQ(r.cache.bytes(), 40u);
    r.cache.Clear();
    EXPECT_EQ(r.cache.bytes(), 0u);
    EXPECT_EQ(r.cache.size(), 0u);
    EXPECT_EQ(r.dropped, (std::vector<std::string>{"a", "b", "a"}));
    EXPECT_EQ(r.cache.evictions(), 0);  // none of these was an eviction
}

TEST(LruCache, TheCurrentFramesEntriesStayEvenOverBudget) {
    Recorded r(250);
    // One frame needs four entries of 100: all stay while it lasts, pointers to them good.
    r.cache.BeginFrame();
    std::vector<int*> held;
    for (const char* k : {"a", "b", "c", "d"}) held.push_back(&r.cache.Insert(k, 7, 100));
    EXPECT_TRUE(r.dropped.empty());
    EXPECT_EQ(r.cache.bytes(), 400u);
    for (int* p : held) EXPECT_EQ(*p, 7);
    EXPECT_EQ(r.cache.BytesInUse(), 400u);
    // The next frame uses only d: the first insert takes the cache back under its budget.
    r.Frame({"d", "e"}, 100);
    EXPECT_EQ(r.dropped, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(r.cache.bytes(), 200u);
    r.cache.BeginFrame();
    EXPECT_EQ(r.cache.BytesInUse(), 0u);
    r.cache.Find("e");
    EXPECT_EQ(r.cache.BytesInUse(), 100u);
}

TEST(LruCache, AnEntryLargerThanTheBudgetLivesWhileUsedAndGoesAfter) {
    Recorded r(100);
    r.Frame({"small"}, 50);
    r.Frame({"huge"}, 500);  // the older entry makes room at once; the huge one stays for its frame
    EXPECT_EQ(r.dropped, std::vector<std::string>{"small"});
    EXPECT_TRUE(r.cache.Contains("huge"));
    r.Frame({"huge"}, 500);  // still in use: still kept, not drawn again
    EXPECT_EQ(r.cache.size(), 1u);
    r.Frame({"next"}, 50);   // no longer used: the next insert drops it
    EXPECT_EQ(r.dropped, (std::vector<std::string>{"small", "huge"}));
    EXPECT_EQ(r.cache.bytes(), 50u);
    // A smaller budget set later trims at once.
    r.cache.BeginFrame();
    r.cache.SetBudget(0);
    EXPECT_EQ(r.cache.size(), 0u);
}

TEST(LruCache, FindTellsWhetherTheFrameHadUsedTheEntry) {
    LruCache<int, int> cache(100);
    cache.Insert(1, 10, 10);
    bool used = false;
    ASSERT_NE(cache.Find(1, &used), nullptr);
    EXPECT_TRUE(used);  // inserted in this frame
    cache.BeginFrame();
    ASSERT_NE(cache.Find(1, &used), nullptr);
    EXPECT_FALSE(used);
    cache.Find(1, &used);
    EXPECT_TRUE(used);
    EXPECT_EQ(cache.Find(2, &used), nullptr);
}
