/*
 * Runs the real game program as a child process, feeds it scripts from a file or over its standard
 * input, and judges it by its exit code, its error text and the JSON dumps and reports it writes.
 * The child works inside a temporary folder made for each test, so relative file names in scripts
 * and arguments land there and are read back from there. Tests of a finished run start the child
 * and collect everything at its end; tests of a live run write some lines, read the answer, then
 * write more. One test calls the line parser directly, without a child.
 */
#include "app/ScriptParser.h"
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <poll.h>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
// The game program as a child process with its three standard streams on pipes.
class Game {
public:
    // If a pipe or the fork fails, pid_ stays at or becomes -1 and started() is false; no error is
    // thrown, so callers ask started() first.
    Game(const std::vector<std::string>& args, const fs::path& cwd, const std::vector<std::string>& env = {}) {
        // A child that ended early makes a write fail instead of killing the test program.
        std::signal(SIGPIPE, SIG_IGN);
        // In each pair, index 0 is the end to read from and index 1 the end to write to.
        int in[2], out[2], err[2];
        if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            dup2(err[1], STDERR_FILENO);
            // The standard streams are now duplicates, so the six originals go. If the child kept
            // its own copy of in[1], its standard input would never reach an end, even after the
            // parent closed its side.
            for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
            // The folder is changed before the program starts, so it resolves relative script and
            // report names there. _exit leaves at once, without flushing output buffers or running
            // exit handlers copied from the test program.
            if (chdir(cwd.c_str()) != 0) _exit(127);
            // putenv keeps the pointer instead of copying the text. That holds here because env
            // outlives the execv call, which passes the environment on.
            for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
            std::vector<char*> argv{const_cast<char*>(GLEAMIO_BINARY)};
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            // execv finds the end of the argument list by this null pointer. It returns only on
            // failure, which then shows as exit code 127.
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        // The parent drops the child's ends. While it held out[1] or err[1] open, reading those
        // streams would never report an end, even after the child had exited.
        close(in[0]);
        close(out[1]);
        close(err[1]);
        in_ = in[1];
        out_ = out[0];
        err_ = err[0];
    }
    // Ends a child that Finish did not see through to its exit: code_ is still -1 then, also after
    // Finish timed out. The waitpid after the kill keeps a dead process from lingering in the
    // process table.
    ~Game() {
        CloseInput();
        if (pid_ > 0 && code_ < 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) close(out_);
        if (err_ >= 0) close(err_);
    }
    bool started() const { return pid_ > 0; }
    // Expects the whole text to go out in one write. A failed ASSERT leaves only this helper, not
    // the test that called it.
    void Write(const std::string& text) {
        ASSERT_EQ(write(in_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    // Safe to call twice, as Finish and then the destructor do: in_ is -1 after the first call.
    void CloseInput() {
        if (in_ >= 0) close(in_);
        in_ = -1;
    }
    // The next line on standard output (or error); nullopt when the stream ends first. A guard
    // against a hung child, not a speed check.
    std::optional<std::string> ReadLine(bool fromError = false) {
        // Text read past the first newline stays in the buffer for the next call. If one read
        // brings "a\nb\n", this call returns "a" and the next returns "b" without touching the
        // pipe.
        std::string& buf = fromError ? errBuf_ : outBuf_;
        for (;;) {
            if (size_t at = buf.find('\n'); at != std::string::npos) {
                std::string line = buf.substr(0, at);
                buf.erase(0, at + 1);
                return line;
            }
            // Up to two minutes for each read. A last piece of text without a newline is not
            // returned as a line, but stays in the buffer, where Finish still hands it over.
            if (!Pump(fromError ? err_ : out_, 120000)) return std::nullopt;
        }
    }
    // Closes the input, reads both streams to their ends and waits for the exit code.
    int Finish(std::string& out, std::string& err) {
        // A child that reads its script from standard input learns here that no more lines will
        // come.
        CloseInput();
        // Both streams are drained side by side. Reading one to its end first could hang: the
        // child would block on a full pipe of the other and never finish.
        while (out_ >= 0 || err_ >= 0) {
            // poll skips entries with a negative descriptor and sets their revents to 0, so a
            // stream that has ended drops out while the other goes on.
            pollfd p[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
            // On a timeout out and err stay as the caller passed them and code_ stays -1, which
            // leaves the child for the destructor to kill.
            if (poll(p, 2, 120000) <= 0) return -1;
            for (int i = 0; i < 2; ++i)
                if (p[i].revents) Pump(i == 0 ? out_ : err_, 0);
        }
        // The buffers also hold whatever earlier ReadLine calls read but did not return.
        out = outBuf_;
        err = errBuf_;
        int status = 0;
        waitpid(pid_, &status, 0);
        // A child ended by a signal has no exit code of its own; 128 stands for that, so a crash
        // is never taken for 0, 1 or 2.
        code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        return code_;
    }

private:
    // Reads what is there on one stream into its buffer; false at its end.
    bool Pump(int& fd, int waitMs) {
        // fd is a reference to out_ or err_, so setting it to -1 below marks the stream as ended
        // for every later call.
        if (fd < 0) return false;
        pollfd p{fd, POLLIN, 0};
        // Running out of time gives false as well, but leaves the stream open. A wait of 0 skips
        // the poll, for callers that already know the stream is ready.
        if (waitMs > 0 && poll(&p, 1, waitMs) <= 0) return false;
        char buf[65536];
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) {
            close(fd);
            fd = -1;
            return false;
        }
        (fd == out_ ? outBuf_ : errBuf_).append(buf, static_cast<size_t>(n));
        return true;
    }
    // -1 means not there: no child, no open stream, or no exit code collected yet.
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1, err_ = -1;
    int code_ = -1;
    std::string outBuf_, errBuf_;
};

// An absolute path into the source tree, needed because the child runs in the temporary folder.
std::string Script(const char* name) { return std::string(GLEAMIO_SOURCE_DIR) + "/tests/scripts/" + name; }

class ScriptTest : public ::testing::Test {
protected:
    fs::path tmp;
    // The process id and a random number keep test programs running at the same time out of each
    // other's folders.
    void SetUp() override {
        std::random_device rd;
        tmp = fs::temp_directory_path() / ("gleamio-script-" + std::to_string(getpid()) + "-" + std::to_string(rd()));
        fs::create_directories(tmp);
    }
    void TearDown() override {
        // With an error code passed in, a folder that cannot be removed does not throw and fail
        // the test.
        std::error_code ec;
        fs::remove_all(tmp, ec);
    }
    struct Result {
        int code;
        std::string out, err;
    };
    // Blocks until the child has exited. Its input is closed straight away, and a code of -1 means
    // that it did not start or did not end in time.
    Result Run(std::vector<std::string> args) {
        Game g(args, tmp);
        Result r{-1, {}, {}};
        if (g.started()) r.code = g.Finish(r.out, r.err);
        return r;
    }
    // The seed is fixed at 3 and the extra arguments come last. The script is named relative to
    // tmp, which is the child's working folder.
    Result RunScript(const std::string& text, std::vector<std::string> more = {}) {
        std::ofstream(tmp / "s.txt") << text;
        std::vector<std::string> args{"--headless", "--seed", "3", "--script", "s.txt"};
        // In a match of the first mode, unless the run names its own.
        if (std::find(more.begin(), more.end(), "--mode") == more.end()) args.insert(args.end(), {"--mode", "FFA"});
        args.insert(args.end(), more.begin(), more.end());
        return Run(args);
    }
    // A file that is missing or not valid JSON makes the parse throw, which fails the test.
    json Load(const char* file) const {
        std::ifstream in(tmp / file);
        return json::parse(in);
    }
    // Returns a reference into the dump, so the dump must outlive it. Without a match the result
    // is a null value, and asking that for a field throws instead of giving a plausible number.
    static const json& LocalCell(const json& dump) {
        for (const json& c : dump["cells"])
            if (c["type"] == "Player") return c;
        static const json none;
        return none;
    }
    // Same lifetime rule as LocalCell. Passing a temporary, as in Widget(Load(...),
    // name)["interactable"].get<bool>(), works because the temporary lives until the whole
    // expression ends.
    static const json& Widget(const json& dump, const std::string& name) {
        for (const json& w : dump["widgets"])
            if (w["name"] == name) return w;
        static const json none;
        return none;
    }
};
}  // namespace

TEST_F(ScriptTest, DraggingTheStickSteersTheLocalCell) {
    // The script lies in the source tree, but its dumps land in tmp.
    Result r = Run({"--headless", "--seed", "3", "--mode", "FFA", "--script", Script("stick_moves_cell.txt")});
    ASSERT_EQ(r.code, 0) << r.err;
    const json start = Load("start.json"), right = Load("right.json"), stopped = Load("stopped.json");
    const json down = Load("down.json");
    EXPECT_EQ(start["state"], "Game");
    const json &a = LocalCell(start), &b = LocalCell(right), &s = LocalCell(stopped), &c = LocalCell(down);
    // Each drag must move the cell clearly along one axis and hardly along the other. Dragging
    // down lowers y, so the world's y grows upwards.
    EXPECT_GT(b["x"].get<double>() - a["x"].get<double>(), 5.0);
    EXPECT_NEAR(b["y"].get<double>(), a["y"].get<double>(), 0.5);
    EXPECT_LT(c["y"].get<double>() - s["y"].get<double>(), -5.0);
    EXPECT_NEAR(c["x"].get<double>(), s["x"].get<double>(), 0.5);
    // The stick came to the finger: its base is centred where the last drag began.
    const json& base = Widget(down, "bgImg")["rect"];
    EXPECT_FLOAT_EQ(base["x"].get<float>() + base["w"].get<float>() / 2, 400.f);
    EXPECT_FLOAT_EQ(base["y"].get<float>() + base["h"].get<float>() / 2, 300.f);
    // Same seed, same script: the same run.
    const json firstRun = down;
    // This run writes down.json anew, which is why the first result was kept in memory.
    r = Run({"--headless", "--seed", "3", "--mode", "FFA", "--script", Script("stick_moves_cell.txt")});
    ASSERT_EQ(r.code, 0) << r.err;
    json again = Load("down.json"), first = firstRun;
    // The wall clock differs from run to run, and so does what a first start saves from it.
    for (json* d : {&again, &first}) {
        // Both sides lose the same two entries; all else in the dumps must match exactly.
        d->erase("clock");
        (*d)["prefs"].erase("LastTimeSpinWheel");
    }
    EXPECT_EQ(again, first);
}

TEST_F(ScriptTest, TheAbilityButtonsGreyOutAndComeBack) {
    Result r = Run({"--headless", "--seed", "3", "--mode", "FFA", "--script", Script("boost_button.txt")});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_FALSE(Widget(Load("boosted.json"), "boostButton")["interactable"].get<bool>());
    EXPECT_TRUE(Widget(Load("recharged.json"), "boostButton")["interactable"].get<bool>());

    r = Run({"--headless", "--seed", "3", "--mode", "FFA", "--script", Script("bomb_key.txt"), "--report", "report.json"});
    ASSERT_EQ(r.code, 0) << r.err;
    const json thrown = Load("thrown.json");
    EXPECT_FALSE(Widget(thrown, "bombButton")["interactable"].get<bool>());
    EXPECT_TRUE(Widget(thrown, "boostButton")["interactable"].get<bool>());
    // 1 + 1 frame of the key + 0.3 + 5 + 1 frame of the click + 0.3 seconds.
    EXPECT_EQ(Load("report.json")["frames"], 60 + 1 + 18 + 300 + 1 + 18);

    // A greyed button cannot be clicked: the run ends there.
    r = RunScript("wait 1\nclick boostButton\nwait 0.3\nclick boostButton\nwait 1\n", {"--report", "report.json"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("script line 4: click: boostButton is not interactable"), std::string::npos) << r.err;
    // The refused click adds no frame of its own: the run stops at 79, after the first click and
    // the 0.3 s wait.
    EXPECT_EQ(Load("report.json")["frames"], 60 + 1 + 18);
}

TEST_F(ScriptTest, PreferencesNetworkAndClockAreSetAsTheOutsideWorldWouldLeaveThem) {
    Result r = Run({"--headless", "--script", Script("saved_world.txt"), "--language", "Turkish"});
    ASSERT_EQ(r.code, 0) << r.err;
    const json offline = Load("offline.json"), later = Load("later.json"), earlier = Load("earlier.json");
    EXPECT_EQ(offline["prefs"]["Coin"], 250);
    EXPECT_EQ(offline["prefs"]["ButtonPositions"], -1);
    EXPECT_EQ(offline["prefs"]["PlayerNickname"], "Zo\xC3\xAB \"Z\" \\o/");
    EXPECT_EQ(offline["prefs"]["Language"], "Turkish");
    EXPECT_EQ(offline["prefs"]["UsedSkin"], "Skin0");
    EXPECT_EQ(offline["network"], "offline");
    EXPECT_EQ(earlier["network"], "online");
    auto seconds = [](const json& d) {
        std::tm tm{};
        strptime(d["clock"].get<std::string>().c_str(), "%Y-%m-%dT%H:%M:%S", &tm);
        // -1 lets mktime work out whether summer time applies at that date, so differences between
        // two clocks stay true lengths of time.
        tm.tm_isdst = -1;
        return static_cast<double>(mktime(&tm));
    };
    const double forward = seconds(later) - seconds(offline), back = seconds(earlier) - seconds(later);
    // The clock also runs on between the dumps, so the jump is checked as a range: at least 48
    // hours and less than 49.
    EXPECT_GE(forward, 48 * 3600.0);
    EXPECT_LT(forward, 49 * 3600.0);
    // Here the clock must have gone backwards, by half an hour at most.
    EXPECT_GE(back, -1800.0);
    EXPECT_LT(back, 0.0);
    // The ads commands set the ad network's outcomes (AdsScriptTest shows what each one does).
    EXPECT_EQ(r.err.find("ads are not built yet"), std::string::npos) << r.err;

    // An unknown language is refused as a usage error, with exit code 2 and not 1.
    EXPECT_EQ(Run({"--headless", "--seconds", "0", "--language", "Klingon"}).code, 2);
}

TEST_F(ScriptTest, ScriptsCombineWithModeAutoplayAndScreenshots) {
    Result r = RunScript("expect state Game\nwait 1\ndump a.json\ntap 1500 800\nwait 2\ndump b.json\nscreenshot shot.png\n",
                         {"--mode", "Teams", "--autoplay"});
    ASSERT_EQ(r.code, 0) << r.err;
    const json a = Load("a.json"), b = Load("b.json");
    EXPECT_EQ(b["mode"], "Teams");
    // The brain steers while the script taps.
    const double moved = std::hypot(LocalCell(b)["x"].get<double>() - LocalCell(a)["x"].get<double>(),
                                    LocalCell(b)["y"].get<double>() - LocalCell(a)["y"].get<double>());
    // The straight-line distance is used because the autoplay brain may steer any way.
    EXPECT_GT(moved, 5.0);
    std::ifstream png(tmp / "shot.png", std::ios::binary);
    char sig[8] = {};
    png.read(sig, 8);
    // The first byte of a PNG signature is not a letter; the three after it spell PNG. If the file
    // is missing, sig stays all zeros and the comparison fails.
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");
}

TEST_F(ScriptTest, FailedChecksEndTheRunWithExitOneAndTheLine) {
    struct Case { const char* script; const char* message; } cases[] = {
        {"wait 0.5\nexpect bombCountText text \"7\"\nwait 1\n", "script line 2: expected bombCountText text \"7\", found \"3\""},
        {"wait 0.5\n\n# a comment\nexpect state Menu\n", "script line 4: expected state Menu, found Game"},
        {"wait 0.5\nexpect boostButton hidden\n", "script line 2: expected boostButton hidden, found it visible"},
        {"wait 0.5\nexpect boostButon visible\n", "script line 2: expected boostButon visible, found no widget named boostButon"},
        {"wait 0.5\nexpect bombButton text \"3\"\n", "script line 2: expected bombButton text \"3\", found no text on"},
        {"wait 0.5\nexpect pref Coin 5\n", "script line 2: expected pref Coin 5, found nothing saved under Coin"},
        {"wait 0.5\nexpect pref UsedSkin 0\n", "script line 2: expected pref UsedSkin 0, found \"Skin0\""},
        {"wait 0.5\nclick nothing\n", "script line 2: click: no widget is named nothing"},
        {"wait 0.5\nclick bombCountText\n", "script line 2: click: bombCountText does not take presses"},
        {"wait 0.5\ntype \"Zo\xC3\xAB\"\n", "script line 2: no text field has focus"},
        {"wait 0.5\nscreenshot no/such/folder/shot.png\n", "script line 2: screenshot: cannot save"},
        {"wait 0.5\ndump no/such/folder/d.json\n", "script line 2: dump: cannot write no/such/folder/d.json: No such file"},
    };
    for (const auto& c : cases) {
        Result r = RunScript(c.script, {"--report", "report.json"});
        EXPECT_EQ(r.code, 1) << c.script;
        // Only part of the error output is compared, so a message here may stop before details
        // that vary.
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // The run stopped at the failing line, and its report was still written.
        EXPECT_EQ(Load("report.json")["frames"], 30) << c.script;
    }
}

TEST_F(ScriptTest, BadLinesStopTheScriptBeforeItsFirstFrame) {
    struct Case { const char* line; const char* message; } cases[] = {
        {"jump 3", "unknown command 'jump'"},
        {"wait", "wait: expected seconds"},
        {"wait abc", "wait: expected seconds, found 'abc'"},
        {"wait -1", "wait: '-1' is out of range for seconds"},
        {"wait nan", "wait: expected seconds, found 'nan'"},
        {"wait 1 2", "wait: unexpected '2' after the command"},
        {"frames 1.5", "frames: expected a whole number of frames, found '1.5'"},
        {"tap 10", "tap: expected y"},
        {"drag 1 2 3 4", "drag: expected seconds"},
        {"key Bogus", "key: no key is named 'Bogus'"},
        {"key B sideways", "key: expected down or up, found 'sideways'"},
        {"type \"abc", "missing closing quote"},
        {"type \"a\\qb\"", "unknown escape \\q"},
        {"type \"a\"b", "a quoted text must end before 'b'"},
        {"type \"\xC3\x28\"", "type: the text is not valid UTF-8"},
        {"expect boostButton shiny", "expect: expected visible, hidden or text, found 'shiny'"},
        {"expect state Paused", "expect: expected Menu or Game, found 'Paused'"},
        {"pref Coin abc", "pref: expected a whole number or a quoted text, found 'abc'"},
        {"pref Coin 99999999999", "pref: whole number out of range"},
        {"network maybe", "network: expected online or offline, found 'maybe'"},
        {"clock", "clock: expected hours"},
        {"ads fill 1.5", "ads: '1.5' is out of range for a fill rate from 0 to 1"},
        {"ads watch half", "ads: expected full or close, found 'half'"},
        {"screenshot -", "screenshot: a screenshot needs a file"},
    };
    for (const auto& c : cases) {
        Result r = RunScript(std::string("# first line\ndump first.json\n") + c.line + "\nwait 1\n", {"--report", "report.json"});
        EXPECT_EQ(r.code, 2) << c.line;
        EXPECT_NE(r.err.find(std::string("script line 3: ") + c.message), std::string::npos) << c.line << "\n" << r.err;
        // Nothing ran: no dump, no report.
        EXPECT_FALSE(fs::exists(tmp / "first.json")) << c.line;
        EXPECT_FALSE(fs::exists(tmp / "report.json")) << c.line;
    }
    Result r = Run({"--headless", "--script", "missing.txt"});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("missing.txt"), std::string::npos);
    // Usage: a script is headless and sets its own length.
    for (std::vector<std::string> args : {std::vector<std::string>{"--script", "s.txt"},
                                          {"--headless", "--script", "s.txt", "--seconds", "3"},
                                          {"--headless", "--console"}})
        EXPECT_EQ(Run(args).code, 2) << args.back();
}

TEST_F(ScriptTest, TextsNumbersAndCommentsParse) {
    struct Case { const char* line; ScriptCommand::Kind kind; const char* name; const char* text; double seconds; };
    using K = ScriptCommand::Kind;
    const Case cases[] = {
        {"  wait 0.25   # a quarter", K::Wait, "", "", 0.25},
        {"clock +36", K::Clock, "", "", 36.0},
        {"clock -2.5", K::Clock, "", "", -2.5},
        {"type \"say \\\"hi\\\" \\\\ # not a comment\"", K::Type, "", "say \"hi\" \\ # not a comment", 0.0},
        {"type word", K::Type, "", "word", 0.0},
        {"expect \"state\" text \"\"", K::ExpectText, "state", "", 0.0},  // a widget called state
        {"expect gameModeButtons/2 visible", K::ExpectVisible, "gameModeButtons/2", "", 0.0},
        {"drag 1 2 3 4 0.5", K::Drag, "", "", 0.5},
    };
    for (const Case& c : cases) {
        std::optional<ScriptCommand> cmd;
        std::string error;
        // The 7 is just a line number handed in; the parser must carry it into the command, as
        // later messages name it.
        ASSERT_TRUE(ScriptParser::ParseLine(c.line, 7, cmd, error)) << c.line << ": " << error;
        ASSERT_TRUE(cmd) << c.line;
        EXPECT_EQ(cmd->kind, c.kind) << c.line;
        EXPECT_EQ(cmd->name, c.name) << c.line;
        EXPECT_EQ(cmd->text, c.text) << c.line;
        EXPECT_DOUBLE_EQ(cmd->seconds, c.seconds) << c.line;
        EXPECT_EQ(cmd->line, 7);
    }
    std::optional<ScriptCommand> cmd;
    std::string error;
    // Quotes decide the type: "-7" in quotes stays text although it looks like a number, while a
    // bare -1 becomes a whole number.
    ASSERT_TRUE(ScriptParser::ParseLine("pref PlayerNickname \"-7\"", 1, cmd, error));
    EXPECT_FALSE(cmd->value.isInt);
    EXPECT_EQ(cmd->value.text, "-7");
    ASSERT_TRUE(ScriptParser::ParseLine("pref ButtonPositions -1", 1, cmd, error));
    EXPECT_TRUE(cmd->value.isInt);
    EXPECT_EQ(cmd->value.number, -1);
    ASSERT_TRUE(ScriptParser::ParseLine("key Left down", 1, cmd, error));
    EXPECT_TRUE(cmd->key == Input::Key::Left);
    EXPECT_EQ(cmd->keyAction, ScriptCommand::KeyAction::Down);
    ASSERT_TRUE(ScriptParser::ParseLine("key F1", 1, cmd, error));  // a key the game ignores
    // The line parses and gives a command, but one without a key, unlike an unknown name such as
    // Bogus, which is an error.
    EXPECT_FALSE(cmd->key);
    for (const char* blank : {"", "   ", "# only a comment", "\t# indented"}) {
        // A blank line is a success without a command. cmd still holds the F1 command on the first
        // pass, so this also shows that the parser clears it.
        ASSERT_TRUE(ScriptParser::ParseLine(blank, 1, cmd, error));
        EXPECT_FALSE(cmd) << blank;
    }
}

TEST_F(ScriptTest, StandardInputDrivesARunningGameLineByLine) {
    Game g({"--headless", "--seed", "3", "--mode", "FFA", "--script", "-", "--report", "report.json"}, tmp);
    ASSERT_TRUE(g.started());
    // A dump to - answers with one line on standard output, which is what ReadLine waits for.
    g.Write("wait 0.5\ndump -\n");
    std::optional<std::string> line = g.ReadLine();
    ASSERT_TRUE(line);
    const json first = json::parse(*line);
    EXPECT_NEAR(first["time"].get<double>(), 0.5, 1e-4);
    EXPECT_EQ(Widget(first, "bombCountText")["text"], "3");

    // The answer to the next commands comes only once they have run.
    g.Write("key B\nwait 0.3\nexpect bombCountText text \"2\"\ndump -\n");
    line = g.ReadLine();
    ASSERT_TRUE(line);
    const json second = json::parse(*line);
    EXPECT_NEAR(second["time"].get<double>(), 0.5 + 1.0 / 60 + 0.3, 1e-4);
    EXPECT_EQ(Widget(second, "bombCountText")["text"], "2");

    // A line that is no command is reported and skipped; the game goes on.
    g.Write("bogus 1\n");
    // Other messages may come first on the error stream, so lines are skipped until one is from
    // the script. A stream that ends or stays silent fails the ASSERT and ends the loop.
    for (;;) {
        line = g.ReadLine(true);
        ASSERT_TRUE(line);
        if (line->rfind("script line", 0) == 0) break;
    }
    // Lines are counted across all writes: two in the first, four in the second, so this is the
    // seventh.
    EXPECT_EQ(*line, "script line 7: unknown command 'bogus'");
    g.Write("frames 6\ndump -\n");
    line = g.ReadLine();
    ASSERT_TRUE(line);
    EXPECT_EQ(json::parse(*line)["state"], "Game");
    std::string out, err;
    EXPECT_EQ(g.Finish(out, err), 2);  // the skipped line is not forgotten at the end
    // The bad line takes no frame: 30 + 1 + 18 + 6 = 55.
    EXPECT_EQ(Load("report.json")["frames"], 30 + 1 + 18 + 6);

    // A failing check ends it at once.
    Game h({"--headless", "--mode", "FFA", "--script", "-"}, tmp);
    h.Write("wait 0.2\nexpect state Menu\n");
    EXPECT_EQ(h.Finish(out, err), 1);
    EXPECT_NE(err.find("script line 2: expected state Menu, found Game"), std::string::npos) << err;
}

TEST_F(ScriptTest, TheEndPanelWaitsForItsButtonAndPlayStartsTheNextMatch) {
    // The local cell stands still until a bot eats it; then the end panel waits for the player.
    Game g({"--headless", "--seed", "1", "--mode", "FFA", "--script", "-"}, tmp);
    ASSERT_TRUE(g.started());
    // No interstitial: a life of 30 s or more would show one before the panel.
    g.Write("ads fill 0\n");
    json d;
    // At most 30 rounds of 5 s, or 150 s of game time. Waiting for each answer before writing more
    // lets the loop stop soon after the cell dies.
    for (int i = 0; i < 30; ++i) {
        g.Write("wait 5\ndump -\n");
        std::optional<std::string> line = g.ReadLine();
        ASSERT_TRUE(line);
        d = json::parse(*line);
        if (!d["local"]["alive"].get<bool>()) break;
    }
    ASSERT_FALSE(d["local"]["alive"].get<bool>()) << "the local cell was never eaten";
    // If the button were not visible, the expect would end the run and the dump would never
    // answer.
    g.Write("wait 6\nexpect PlayerStatisticPanelExitButton/0 visible\ndump -\n");
    std::optional<std::string> line = g.ReadLine();
    ASSERT_TRUE(line);
    d = json::parse(*line);
    EXPECT_FALSE(d["local"]["alive"].get<bool>());  // nothing goes on by itself
    EXPECT_EQ(d["state"], "Game");
    // Its button leads to the menu, and Play to the next match.
    // (The day's bonus of this fresh install is collected first; the menu loads after it.)
    g.Write("click PlayerStatisticPanelExitButton/0\nexpect state Menu\npref FirstPlay 1\nwait 1.2\nclick CollectButton\nwait 3.2\n"
            "click PlayButton\nwait 2.2\ndump -\n");
    // One dump answers for the whole chain: a click or check that failed on the way would have
    // ended the run before it.
    line = g.ReadLine();
    ASSERT_TRUE(line);
    d = json::parse(*line);
    EXPECT_TRUE(d["local"]["alive"].get<bool>());
    EXPECT_EQ(d["state"], "Game");
    std::string out, err;
    EXPECT_EQ(g.Finish(out, err), 0) << err;
}

TEST_F(ScriptTest, TheConsoleTakesCommandsWhileTheWindowPlays) {
    // SDL's dummy video driver gives a window without a display.
    const std::string config = "XDG_CONFIG_HOME=" + (tmp / "config").string();
    Game g({"--console", "--seconds", "60", "--data-dir", (tmp / "prefs").string()}, tmp, {"SDL_VIDEODRIVER=dummy", config});
    ASSERT_TRUE(g.started());
    // The window opens to the menu; Play is there once it has loaded (with room for a slow,
    // loaded machine, whose window frames come late).
    // (The day's bonus of this fresh install is collected first.)
    g.Write("pref FirstPlay 1\nwait 1.5\nclick CollectButton\nwait 5\nclick PlayButton\nwait 2.5\nclick boostButton\ndump -\n");
    std::optional<std::string> line = g.ReadLine();
    std::string out, err;
    // The stream ended or stayed silent. The error text tells a machine that cannot open a window,
    // where the test is skipped, from a real failure.
    if (!line) {
        const int code = g.Finish(out, err);
        if (err.find("no window can be opened") != std::string::npos) GTEST_SKIP() << err;
        FAIL() << "exit " << code << ": " << err;
    }
    const json d = json::parse(*line);
    EXPECT_EQ(d["state"], "Game");
    // The waits before the dump add up to 9 s; the bound lies below that.
    EXPECT_GE(d["time"].get<double>(), 7.5);
    g.Write("wait 0.3\nexpect boostButton visible\nexpect state Menu\n");
    EXPECT_EQ(g.Finish(out, err), 1);
    EXPECT_NE(err.find("script line 11: expected state Menu, found Game"), std::string::npos) << err;
}
