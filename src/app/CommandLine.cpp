#include "app/RunOptions.h"
#include "platform/Localization.h"
#include <CLI/CLI.hpp>
#include <iostream>

int ParseCommandLine(int argc, char** argv, RunOptions& o) {
    CLI::App app{"Gleam.io: eat, grow and survive in the arena."};
    std::string mode = "FFA";
    app.add_flag("--headless", o.headless, "Run without a window (same game logic, manual clock)");
    app.add_option("--seed", o.seed, "Seed of the random source")->check(CLI::NonNegativeNumber);
    app.add_option("--seconds", o.seconds, "Simulated seconds to run (headless), or seconds before quitting")
        ->check(CLI::Range(0.0, 1e7));
    app.add_option("--frames", o.frames, "Frames to run (headless)")->check(CLI::Range(int64_t{0}, int64_t{1000000000}));
    auto* modeOption = app.add_option("--mode", mode, "Game mode of a headless run, which then starts in a match")->check(CLI::IsMember({"FFA", "Teams", "Tag", "BattleRoyale"}));
    app.add_flag("--autoplay", o.autoplay, "A bot brain steers the local cell through the stick");
    app.add_option("--report", o.report, "Write a JSON summary of the run to FILE, or - for standard output");
    app.add_option("--screenshot", o.screenshot, "Save a PNG of the last frame to FILE");
    app.add_option("--data-dir", o.dataDir, "Folder of the saved preferences");
    app.add_option("--game-data", o.gameData, "Folder of scene.json and catalogue.json");
    app.add_option("--network", o.network, "Network reachability")->check(CLI::IsMember({"detect", "online", "offline"}));
    auto* width = app.add_option("--width", o.width, "Window or screenshot width")->check(CLI::Range(160, 7680));
    auto* height = app.add_option("--height", o.height, "Window or screenshot height")->check(CLI::Range(120, 4320));
    app.set_version_flag("--version", std::string("gleamio ") + GLEAMIO_VERSION, "Print the version and exit");
    auto* nick = app.add_option("--nickname", o.nickname, "Save this nickname for the local cell");
    app.add_option("--language", o.language, "Save this interface language")->check(CLI::IsMember(Localization::Languages()));
    auto* script = app.add_option("--script", o.script, "Run the commands of FILE, or - for standard input (headless)");
    app.add_flag("--console", o.console, "Take script commands from standard input while the window plays");
    app.add_flag("--simulate", o.simulate, "Headless arena of bots only, as fast as the machine allows");
    app.add_option("--bots", o.bots, "Cells in a simulation")->check(CLI::Range(1, 5000));
    app.add_option("--food", o.food, "Food pellets in a simulation")->check(CLI::Range(0, 200000));
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return 0;
    } catch (const CLI::CallForVersion& v) {
        std::cout << v.what() << '\n';
        return 0;
    } catch (const CLI::ParseError& e) {
        std::cerr << "gleamio: " << e.what() << "\n\n" << app.help();
        return 2;
    }
    ParseGameMode(mode, o.mode);
    o.modeGiven = modeOption->count() > 0;
    o.hasNickname = nick->count() > 0;
    o.sizeGiven = width->count() + height->count() > 0;
    if (script->count() > 0 && o.script.empty()) {
        std::cerr << "gleamio: --script needs a file, or - for standard input\n";
        return 2;
    }
    if (!o.script.empty() && !o.headless) {
        std::cerr << "gleamio: --script runs headless; add --headless (or use --console in a window)\n";
        return 2;
    }
    if (!o.script.empty() && (o.seconds >= 0 || o.frames >= 0)) {
        std::cerr << "gleamio: a script sets the length of its run; drop --seconds and --frames\n";
        return 2;
    }
    if (o.console && (o.headless || o.script == "-")) {
        std::cerr << "gleamio: --console is for a window game; headless, use --script -\n";
        return 2;
    }
    if (o.simulate && !o.headless) {
        std::cerr << "gleamio: --simulate runs headless; add --headless\n";
        return 2;
    }
    return -1;
}
