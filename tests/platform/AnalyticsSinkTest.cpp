#include "platform/AnalyticsSink.h"
#include "platform/Log.h"
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class AnalyticsSinkTest : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        Log::SetQuiet(true);
        std::random_device rd;
        dir = fs::temp_directory_path() / ("gleamio-analytics-" + std::to_string(rd()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string File() const { return (dir / AnalyticsSink::kFileName).string(); }
    std::string Text() const {
        std::ifstream in(File(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

// A game killed in the middle of a burst of events leaves a file whose every complete line is a
// whole event: nothing interleaved, nothing torn except possibly the very last line.
TEST_F(AnalyticsSinkTest, AKillDuringABurstLeavesOnlyWholeLinesAndACutLastOne) {
    for (int round = 0; round < 5; ++round) {
        fs::remove(File());
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            AnalyticsSink sink(dir.string());
            sink.Initialize();
            // Long values make each line several kilobytes, so a kill often lands inside one.
            const std::string pad(3000 + round * 700, 'x');
            for (int i = 0;; ++i) sink.DesignEvent("Burst:" + std::to_string(i) + ":" + pad);
        }
        // Wait until the child has written a good part, then kill it without warning.
        for (int i = 0; i < 20000 && (!fs::exists(File()) || fs::file_size(File()) < 400000u + round * 50000u); ++i)
            usleep(100);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        const std::string text = Text();
        ASSERT_FALSE(text.empty());
        size_t complete = 0, start = 0, first = 0;
        for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1, ++complete) {
            const auto j = nlohmann::json::parse(text.substr(start, nl - start), nullptr, false);
            ASSERT_TRUE(j.is_object()) << "line " << complete;
            // Numbered on from the file's first line (the file may have been started anew at its cap).
            if (complete == 0) first = std::stoul(j.value("id", "Burst:0:").substr(6));
            EXPECT_EQ(j.value("id", "").rfind("Burst:" + std::to_string(first + complete) + ":", 0), 0u) << "line " << complete;
        }
        // The reader gives exactly the complete lines, whatever the cut left.
        EXPECT_EQ(AnalyticsSink::Read(File()).size(), complete);
    }
}

TEST_F(AnalyticsSinkTest, TheNextRunStartsAfterACutLineSoItsEventsAreKept) {
    {
        AnalyticsSink sink(dir.string());
        sink.DesignEvent("First");
    }
    std::ofstream(File(), std::ios::app) << "{\"time\":\"2026-12-24T10:00:00\",\"kind\":\"des";  // cut by a kill
    AnalyticsSink next(dir.string());
    next.Initialize();
    next.ProgressionEvent(AnalyticsSink::Progression::Complete, "1.0", "game", 420);
    const auto events = AnalyticsSink::Read(File());
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["id"], "First");
    EXPECT_EQ(events[1]["status"], "complete");
    EXPECT_EQ(events[1]["score"], 420);
}

}  // namespace

namespace {
// Years of play keep at most two files of the cap: the newest events, in order, none lost at the
// switch from one file to the next.
TEST_F(AnalyticsSinkTest, TheFileIsKeptToItsSizeWithOneOlderFile) {
    AnalyticsSink sink(dir.string());
    sink.Initialize();
    const std::string id(90, 'e');  // about 150 bytes a line
    sink.DesignEvent(id + "0");
    // Enough lines for two and a half files: the first file's events are gone, the older file
    // was replaced once.
    const size_t line = fs::file_size(File());
    const int total = static_cast<int>(AnalyticsSink::kMaxFileBytes * 5 / 2 / line);
    int n = 1;
    for (; n < total; ++n) sink.DesignEvent(id + std::to_string(n));
    EXPECT_LE(fs::file_size(File()), AnalyticsSink::kMaxFileBytes);
    EXPECT_LE(fs::file_size(dir / AnalyticsSink::kOldFileName), AnalyticsSink::kMaxFileBytes);
    auto events = AnalyticsSink::Read((dir / AnalyticsSink::kOldFileName).string());
    const auto current = AnalyticsSink::Read(File());
    events.insert(events.end(), current.begin(), current.end());
    ASSERT_FALSE(events.empty());
    const int first = std::stoi(events.front()["id"].get<std::string>().substr(id.size()));
    for (size_t i = 0; i < events.size(); ++i)
        ASSERT_EQ(events[i]["id"], id + std::to_string(first + static_cast<int>(i))) << i;
    EXPECT_EQ(first + static_cast<int>(events.size()), n);
    EXPECT_GT(first, 0);
}

// A disk that is full says so once, not once an event, and once more when events are kept again.
TEST_F(AnalyticsSinkTest, AFullDiskIsLoggedOnceAndItsEndOnce) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        signal(SIGXFSZ, SIG_IGN);
        AnalyticsSink sink(dir.string());
        sink.Initialize();
        sink.DesignEvent("before");
        rlimit old {};
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit small = old;
        small.rlim_cur = static_cast<rlim_t>(fs::file_size(File()) + 10);
        setrlimit(RLIMIT_FSIZE, &small);
        Log::Clear();
        for (int i = 0; i < 300; ++i) sink.DesignEvent("lost" + std::to_string(i));
        const std::string full = Log::Captured();
        setrlimit(RLIMIT_FSIZE, &old);
        Log::Clear();
        sink.DesignEvent("after");
        sink.DesignEvent("after2");
        const std::string again = Log::Captured();
        auto count = [](const std::string& s, const std::string& what) {
            size_t n = 0;
            for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
            return n;
        };
        const auto events = AnalyticsSink::Read(File());
        const bool ok = count(full, "analytics:") == 1 && count(full, "cannot write an event") == 1 &&
                        count(again, "analytics: events are kept again") == 1 && count(again, "analytics:") == 1 &&
                        events.size() == 3 && events[1]["id"] == "after" && events[2]["id"] == "after2";
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}
}  // namespace
