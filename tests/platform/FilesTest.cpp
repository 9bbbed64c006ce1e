#include "platform/Files.h"
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {
class FilesTest : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        std::random_device rd;
        dir = fs::temp_directory_path() / ("gleamio-files-" + std::to_string(rd()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    static std::string Text(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Files in the folder other than `except`: a failed write leaves no temporary file behind.
    int Others(const std::string& except) const {
        int n = 0;
        for (const auto& e : fs::directory_iterator(dir)) n += e.path().filename() != except;
        return n;
    }
};
}  // namespace

TEST_F(FilesTest, ReadsOnlyRegularFilesUpToTheCap) {
    std::ofstream(dir / "ok.txt") << "twelve bytes";
    std::ofstream(dir / "big.txt") << std::string(101, 'x');
    fs::create_symlink("/dev/zero", dir / "zero");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_directory(dir / "folder");
    struct Case { const char* file; const char* problem; };
    const Case cases[] = {{"ok.txt", ""},
                          {"zero", "is not a regular file"},
                          {"fifo", "is not a regular file"},
                          {"folder", "is a folder, not a file"},
                          {"big.txt", "is larger than 100 bytes"},
                          {"none", "cannot be read: No such file or directory"}};
    for (const Case& c : cases) {
        std::string text = "old", problem;
        const bool ok = Files::ReadRegular((dir / c.file).string(), 100, text, problem);
        EXPECT_EQ(ok, *c.problem == '\0') << c.file;
        EXPECT_EQ(problem, c.problem) << c.file;
        EXPECT_EQ(text, ok ? "twelve bytes" : "") << c.file;
    }
    // A file of the system that says its size is 0 is still read whole.
    std::string text, problem;
    ASSERT_TRUE(Files::ReadRegular("/proc/self/status", 1u << 20, text, problem)) << problem;
    EXPECT_NE(text.find("Name:"), std::string::npos);
}

TEST_F(FilesTest, AWriteReplacesTheFileWholeOrLeavesItAsItWas) {
    const fs::path file = dir / "report.json";
    std::string problem;
    ASSERT_TRUE(Files::WriteWhole(file.string(), "first", problem)) << problem;
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(Files::WriteWhole(file.string(), "second", problem)) << problem;
    EXPECT_EQ(Text(file), "second");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(Others("report.json"), 0);

    // A link keeps pointing at the file it names, which is the one replaced.
    fs::create_symlink(file, dir / "link.json");
    ASSERT_TRUE(Files::WriteWhole((dir / "link.json").string(), "third", problem)) << problem;
    EXPECT_TRUE(fs::is_symlink(dir / "link.json"));
    EXPECT_EQ(Text(file), "third");
    fs::remove(dir / "link.json");

    // A write that runs out of room part-way (here a file size limit, as on a full disk) fails
    // with the reason, and the old file and the folder stay as they were.
    struct sigaction ignore {}, before {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &before);
    rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 4;
    setrlimit(RLIMIT_FSIZE, &small);
    const bool ok = Files::WriteWhole(file.string(), std::string(1000, 'x'), problem);
    setrlimit(RLIMIT_FSIZE, &old);
    sigaction(SIGXFSZ, &before, nullptr);
    EXPECT_FALSE(ok);
    EXPECT_EQ(problem, "File too large");
    EXPECT_EQ(Text(file), "third");
    EXPECT_EQ(Others("report.json"), 0);
}

TEST_F(FilesTest, AWriteThatCannotBeDoneWholeSaysWhy) {
    fs::create_directory(dir / "folder");
    struct Case { std::string path; const char* problem; };
    const Case cases[] = {{(dir / "no/such/folder/report.json").string(), "No such file or directory"},
                          {(dir / "folder").string(), "is a folder"},
                          {(dir / "folder").string() + "/", "is a folder"},
                          {"/dev/full", "No space left on device"},
                          {"", "no file named"}};
    for (const Case& c : cases) {
        std::string problem;
        EXPECT_FALSE(Files::WriteWhole(c.path, std::string(70000, 'x'), problem)) << c.path;
        EXPECT_EQ(problem, c.problem) << c.path;
    }
    EXPECT_TRUE(fs::exists("/dev/full") && !fs::is_regular_file("/dev/full"));  // the device is still a device
    // A device that takes what it is given is written straight, not replaced.
    std::string problem;
    EXPECT_TRUE(Files::WriteWhole("/dev/null", "into nothing", problem)) << problem;
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// The game's own files: a pipe or a link to a device in the place of one is moved aside unopened,
// and the next write makes a regular file there; a link to a regular file stays a link.
TEST_F(FilesTest, SomethingElseThanAFileInTheGamesOwnPlaceIsMovedAsideUnopened) {
    std::ofstream(dir / "real.json") << "{}";
    fs::create_symlink(dir / "real.json", dir / "linked.json");
    fs::create_symlink("/dev/zero", dir / "zero.json");
    ASSERT_EQ(::mkfifo((dir / "fifo.json").c_str(), 0600), 0);
    for (const char* name : {"zero.json", "fifo.json"}) {
        SCOPED_TRACE(name);
        const fs::path p = dir / name;
        std::string text, problem;
        EXPECT_FALSE(Files::ReadOwn(p.string(), 100, text, problem));
        EXPECT_EQ(problem, "was not a regular file");
        EXPECT_FALSE(fs::exists(fs::symlink_status(p)));
        ASSERT_TRUE(Files::WriteOwn(p.string(), "{\"a\":1}", problem)) << problem;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(p)));
        EXPECT_TRUE(Files::ReadOwn(p.string(), 100, text, problem));
        EXPECT_EQ(text, "{\"a\":1}");
    }
    // The same on a write that comes first (the pipe is never opened for writing, which would wait).
    ASSERT_EQ(::mkfifo((dir / "fifo2.json").c_str(), 0600), 0);
    std::string problem;
    ASSERT_TRUE(Files::WriteOwn((dir / "fifo2.json").string(), "x", problem)) << problem;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "fifo2.json")));
    // Kept aside, not deleted: three moved things beside the files.
    int aside = 0;
    for (const auto& e : fs::directory_iterator(dir)) aside += e.path().filename().string().find(".damaged-") != std::string::npos;
    EXPECT_EQ(aside, 3);
    ASSERT_TRUE(Files::WriteOwn((dir / "linked.json").string(), "[1]", problem)) << problem;
    EXPECT_TRUE(fs::is_symlink(dir / "linked.json"));
    EXPECT_EQ(Text(dir / "real.json"), "[1]");
}
