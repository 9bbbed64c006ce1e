/*
 * Turns the command line into a RunOptions, or ends the start with one line saying what is wrong.
 * CLI11 does the parsing, and the validators attached to the options refuse a bad value by itself.
 * Conflicts between options are judged after parsing, when all values are known, and the first
 * rule broken is the one reported. Those later rules tell an absent option by an empty string, a
 * negative length or an option's count.
 */
#include "app/RunOptions.h"
#include "platform/Localization.h"
#include "services/ServerAddress.h"
#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <limits>

namespace {
// A usage error: one line saying what is wrong, and where to look, not the whole help.
int Usage(const std::string& problem) {
    // Goes to standard error, so standard output stays free for a report. The returned 2 is the
    // exit code, which lets a failed rule report and leave in one statement.
    std::cerr << "gleamio: " << problem << "\nRun with --help for the options.\n";
    return 2;
}

// A whole number written in decimal within [lo, hi]; nothing else (no wrap, no octal or hex, no
// saturation at the type's end). The text is rewritten plainly for the conversion that follows.
template <class T>
CLI::Validator Whole(T lo, T hi) {
    const std::string range = std::to_string(lo) + " to " + std::to_string(hi);
    // The captures are copies because the validator runs during parsing, after Whole has returned.
    // In CLI11 an empty result accepts the value and any other text is the error.
    return CLI::Validator(
        [lo, hi, range](std::string& s) -> std::string {
            T v{};
            auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
            // from_chars stops at the first character it cannot use, so the end must be compared
            // too: "640px" gives 640 but stops at the p, and "0x280" gives 0 and stops at the x. A
            // number too large for T sets ec.
            if (s.empty() || ec != std::errc() || end != s.data() + s.size() || v < lo || v > hi)
                return "expected a whole number from " + range + ", not '" + s + "'";
            s = std::to_string(v);
            return "";
        },
        std::string(std::is_signed_v<T> ? "INT" : "UINT") + " in [" + std::to_string(lo) + " - " + std::to_string(hi) + "]");
}

// A finite number within [lo, hi]: "nan" and "inf" compare false with any bound, so they are
// refused by name rather than let through a range test.
CLI::Validator Number(double lo, double hi) {
    auto text = [](double v, std::chars_format f = std::chars_format::general) {
        // Fixed notation spells out every digit, and the largest double has 309 before the point,
        // so 400 characters hold any finite bound.
        char buf[400];
        auto r = std::to_chars(buf, buf + sizeof buf, v, f);
        return std::string(buf, r.ptr);
    };
    // The bounds as a person writes them: 10000000, not 1e+07.
    const std::string range = text(lo, std::chars_format::fixed) + " to " + text(hi, std::chars_format::fixed);
    return CLI::Validator(
        [lo, hi, range](std::string& s) -> std::string {
            double v = 0.0;
            auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
            // from_chars itself reads "inf" and "nan" without an error, while 1e400 sets ec as out
            // of range.
            if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v) || v < lo || v > hi)
                return "expected a number from " + range + ", not '" + s + "'";
            char buf[32];
            s.assign(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
            return "";
        },
        "NUMBER in [" + text(lo, std::chars_format::fixed) + " - " + text(hi, std::chars_format::fixed) + "]");
}
}  // namespace

// Returns -1 when the run may go on, otherwise the exit code: 0 after help or version, 2 after a
// usage error. The rules at the end run on an already filled o, so its contents alone do not show
// that the options were accepted.
int ParseCommandLine(int argc, char** argv, RunOptions& o) {
    CLI::App app{"Gleam.io: eat, grow and survive in the arena."};
    // Read as text and converted into o.mode after parsing. Without --mode this is FFA, and only
    // o.modeGiven tells that from a typed FFA.
    std::string mode = "FFA";
    app.add_flag("--headless", o.headless, "Run without a window (same game logic, manual clock)");
    // The option is kept so its count can be read later: a typed seed equal to the default must
    // still count as given, or a window game would draw a new one.
    auto* seedOption = app.add_option("--seed", o.seed, "Seed of the random source (a window game draws a new one at each start unless given)")
        ->check(Whole<uint64_t>(0, std::numeric_limits<uint64_t>::max()));
    // Zero is a real length here. Refusing negatives keeps them free to mean "not given" in the
    // script rule below.
    app.add_option("--seconds", o.seconds, "Simulated seconds to run (headless), or seconds before quitting")
        ->check(Number(0.0, 1e7));
    app.add_option("--frames", o.frames, "Frames to run (headless)")->check(Whole<int64_t>(0, 1000000000));
    auto* modeOption = app.add_option("--mode", mode, "Game mode of a headless run, which then starts in a match")->check(CLI::IsMember({"FFA", "Teams", "Tag", "BattleRoyale"}));
    app.add_flag("--autoplay", o.autoplay, "A bot brain steers the local cell through the stick");
    app.add_option("--report", o.report, "Write a JSON summary of the run to FILE, or - for standard output");
    app.add_option("--screenshot", o.screenshot, "Save a PNG of the last frame to FILE");
    app.add_option("--data-dir", o.dataDir, "Folder of the saved preferences");
    app.add_option("--game-data", o.gameData, "Folder of scene.json and catalogue.json");
    app.add_option("--ca-file", o.caFile, "Trust the certificate authorities of this PEM file for downloads (instead of the system's)")->check(CLI::ExistingFile);
    app.add_option("--network", o.network, "Network reachability")->check(CLI::IsMember({"detect", "online", "offline"}));
    auto* width = app.add_option("--width", o.width, "Window or screenshot width")->check(Whole(160, 7680));
    auto* height = app.add_option("--height", o.height, "Window or screenshot height")->check(Whole(120, 4320));
    app.set_version_flag("--version", std::string("gleamio ") + GLEAMIO_VERSION, "Print the version and exit");
    auto* nick = app.add_option("--nickname", o.nickname, "Save this nickname for the local cell");
    app.add_option("--language", o.language, "Save this interface language")->check(CLI::IsMember(Localization::Languages()));
    auto* script = app.add_option("--script", o.script, "Run the commands of FILE, or - for standard input (headless)");
    app.add_flag("--console", o.console, "Take script commands from standard input while the window plays");
    app.add_flag("--simulate", o.simulate, "Headless arena of bots only, as fast as the machine allows");
    // Addresses are checked here, so nothing else meets a malformed one.
    const auto serverAddress = CLI::Validator(
        [](std::string& text) { return ServerAddress::Parse(text) ? std::string() : "not an address as host:port: " + text; },
        "HOST:PORT");
    app.add_option("--connect", o.connect, "Join the room of the server at HOST:PORT (headless)")->check(serverAddress);
    app.add_option("--discover", o.discover, "Let a headless menu ask the server at HOST:PORT for its rooms")->check(serverAddress);
    // The scene fuzzer sizes its scenes over these same ranges, 1 to 5000 cells and 0 to 200000
    // pellets, so a wider limit here needs a wider one there.
    app.add_option("--bots", o.bots, "Cells in a simulation")->check(Whole(1, 5000));
    app.add_option("--food", o.food, "Food pellets in a simulation")->check(Whole(0, 200000));
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        // Help and version arrive as exceptions derived from ParseError, so their handlers must
        // stand before the general one, or they would end as usage errors.
        std::cout << app.help();
        return 0;
    } catch (const CLI::CallForVersion& v) {
        std::cout << v.what() << '\n';
        return 0;
    } catch (const CLI::ParseError& e) {
        return Usage(e.what());
    }
    ParseGameMode(mode, o.mode);
    o.modeGiven = modeOption->count() > 0;
    o.seedGiven = seedOption->count() > 0;
    o.hasNickname = nick->count() > 0;
    // Either option is enough: --width alone gives 1 + 0, and the window's saved placement is then
    // neither loaded nor saved.
    o.sizeGiven = width->count() + height->count() > 0;
    if (script->count() > 0 && o.script.empty())
        return Usage("--script needs a file, or - for standard input");
    // An empty script name has been refused by now, so an empty o.script means that no script was
    // asked for.
    if (!o.script.empty() && !o.headless)
        return Usage("--script runs headless; add --headless (or use --console in a window)");
    if (!o.script.empty() && (o.seconds >= 0 || o.frames >= 0))
        return Usage("a script sets the length of its run; drop --seconds and --frames");
    if (o.console && (o.headless || o.script == "-"))
        return Usage("--console is for a window game; headless, use --script -");
    if (!o.connect.empty() && !o.headless)
        return Usage("--connect runs headless; add --headless (in a window, use the menu's ONLINE panel)");
    if (!o.discover.empty() && !o.headless)
        return Usage("--discover is for a headless run; a window's menu asks its local network");
    // GameApp::Run takes the connect path before the ordinary headless run, so a script or
    // simulation given with it would not be carried out.
    if (!o.connect.empty() && (o.simulate || !o.script.empty()))
        return Usage("--connect plays the server's room: drop --simulate and --script");
    // StartWorld switches the local cell off for a simulation, which would leave a window without
    // its player.
    if (o.simulate && !o.headless)
        return Usage("--simulate runs headless; add --headless");
    return -1;
}
