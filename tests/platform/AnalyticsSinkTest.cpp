#include "platform/AnalyticsSink.h"
#include "platform/Log.h"
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <signal.h>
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
        size_t complete = 0, start = 0;
        for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1, ++complete) {
            const auto j = nlohmann::json::parse(text.substr(start, nl - start), nullptr, false);
            ASSERT_TRUE(j.is_object()) << "line " << complete;
            EXPECT_EQ(j.value("id", "").rfind("Burst:" + std::to_string(complete) + ":", 0), 0u) << "line " << complete;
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
