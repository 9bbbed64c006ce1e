#include "support/Command.h"
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <sys/wait.h>

namespace fs = std::filesystem;

// The game as a player gets it: installed with cmake --install into a prefix that is then moved,
// and packaged as a .deb that is unpacked elsewhere. Both copies must run with no way back to
// the source tree. Works on the built tree as it is: nothing is compiled again.
namespace {
// Runs a shell command; returns its exit code, with standard output in `out` and standard error
// in `err` (when given, else mixed into out).
int Shell(const std::string& cmd, std::string& out, const fs::path& err = {}) {
    return RunCommand(cmd + (err.empty() ? " 2>&1" : " 2>'" + err.string() + "'"), out);
}

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Quote(const fs::path& p) { return "'" + p.string() + "'"; }

// What an installed tree holds, relative to its prefix.
const char* const kInstalled[] = {
    "bin/gleamio",
    "bin/gleamio-server",
    "share/gleamio/data/rooms.json",
    "share/man/man6/gleamio-server.6.gz",
    "share/gleamio/data/scene.json",
    "share/gleamio/data/catalogue.json",
    "share/gleamio/data/nicknames.txt",
    "share/gleamio/assets/svg/Skin0.svg",
    "share/gleamio/assets/svg/cell_circle.svg",
    "share/applications/io.gleam.Gleamio.desktop",
    "share/icons/hicolor/scalable/apps/io.gleam.Gleamio.svg",
    "share/icons/hicolor/256x256/apps/io.gleam.Gleamio.png",
    "share/metainfo/io.gleam.Gleamio.metainfo.xml",
    "share/man/man6/gleamio.6.gz",
    "share/gleamio/assets/legal/terms.html",
    "share/gleamio/assets/legal/privacy.html",
};

class InstallTest : public ::testing::Test {
protected:
    fs::path tmp;
    void SetUp() override {
        std::random_device rd;
        tmp = fs::temp_directory_path() / ("gleamio-install-" + std::to_string(rd()));
        fs::create_directories(tmp / "home");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(tmp, ec);
    }
    // A headless run of the program at `exe`, in a clean home, told not to look for sources.
    void ExpectHeadlessRunWorks(const fs::path& exe, const std::string& what) {
        const fs::path prefs = tmp / ("prefs-" + what), shot = tmp / ("shot-" + what + ".png");
        const fs::path err = tmp / ("stderr-" + what + ".txt");
        std::string out;
        const std::string cmd = "cd " + Quote(tmp) + " && env -u GLEAMIO_ROOT GLEAMIO_NO_SOURCE_TREE=1 HOME=" +
                                Quote(tmp / "home") + " XDG_CONFIG_HOME= XDG_DATA_HOME= " + Quote(exe) +
                                " --headless --seed 3 --seconds 5 --report - --data-dir " + Quote(prefs) +
                                " --screenshot " + Quote(shot);
        ASSERT_EQ(Shell(cmd, out, err), 0) << what << ": " << out << Slurp(err);
        const nlohmann::json report = nlohmann::json::parse(out, nullptr, false);
        ASSERT_TRUE(report.is_object()) << what << ": " << out;
        EXPECT_EQ(report.value("frames", -1), 300) << what;
        EXPECT_NEAR(report.value("simulatedSeconds", 0.0), 5.0, 0.05) << what;
        ASSERT_TRUE(report.contains("cells") && report["cells"].is_array()) << what;
        EXPECT_GE(report["cells"].size(), 8u) << what;
        ASSERT_TRUE(report.contains("local")) << what;
        // The screenshot needed the installed art and fonts: nothing may be missing.
        const std::string log = Slurp(err);
        for (const char* missing : {"not found", "missing", "cannot be loaded", "cannot be decoded", "not installed"})
            EXPECT_EQ(log.find(missing), std::string::npos) << what << ": " << log;
        EXPECT_GT(fs::file_size(shot), 10000u) << what;
    }
};
}  // namespace

TEST_F(InstallTest, AnInstalledTreeRunsAfterItsPrefixMovesAndTheDebPackageHoldsIt) {
    std::string out;
    // Without its sources the build tree's program has no data: proof that the runs below use
    // the installed data and not the source tree.
    const std::string noSources = "env -u GLEAMIO_ROOT GLEAMIO_NO_SOURCE_TREE=1 " + Quote(GLEAMIO_BINARY) +
                                  " --headless --frames 1 --data-dir " + Quote(tmp / "prefs-none");
    EXPECT_EQ(Shell(noSources, out), 2) << out;

    const fs::path stage = tmp / "stage", moved = tmp / "elsewhere/prefix";
    ASSERT_EQ(Shell("cmake --install " + Quote(GLEAMIO_BUILD_DIR) + " --prefix " + Quote(stage), out), 0) << out;
    fs::create_directories(moved.parent_path());
    fs::rename(stage, moved);
    for (const char* f : kInstalled) EXPECT_TRUE(fs::is_regular_file(moved / f)) << f;
    // The PNG icon is 256 px square (width and height in its header).
    const std::string png = Slurp(moved / "share/icons/hicolor/256x256/apps/io.gleam.Gleamio.png");
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    auto be32 = [&](size_t at) {
        return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
               (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
    };
    EXPECT_EQ(be32(16), 256);
    EXPECT_EQ(be32(20), 256);
    // The manual page carries every option that --help lists.
    ASSERT_EQ(Shell(Quote(GLEAMIO_BINARY) + " --help", out), 0);
    std::set<std::string> options;
    const std::regex option("--[a-z][a-z-]*");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), option); it != std::sregex_iterator(); ++it)
        options.insert(it->str());
    EXPECT_GE(options.size(), 10u) << out;
    std::string man;
    ASSERT_EQ(Shell("gzip -dc " + Quote(moved / "share/man/man6/gleamio.6.gz"), man), 0);
    EXPECT_NE(man.find(".TH GLEAMIO \"6\""), std::string::npos) << man.substr(0, 400);
    for (const std::string& o : options) {
        std::string escaped = std::regex_replace(o, std::regex("-"), "\\-");
        EXPECT_NE(man.find(escaped), std::string::npos) << o << " is not in the manual page";
    }
    // It is the written page, with the controls, the files the game keeps (by the names the code
    // gives them) and what each exit code means.
    for (const char* part : {".SH NAME", ".SH SYNOPSIS", ".SH DESCRIPTION", ".SH OPTIONS", ".SH CONTROLS", ".SH FILES",
                             ".SH EXIT STATUS", "prefs.sqlite3", "analytics.jsonl", "notifications.json",
                             "gameservices.sqlite3", "gleamio/window.json", "XDG_DATA_HOME", "F11", "Space", "Gamepad"})
        EXPECT_NE(man.find(part), std::string::npos) << part << " is not in the manual page";
    for (const char* code : {".B 0\n", ".B 1\n", ".B 2\n"}) EXPECT_NE(man.find(code), std::string::npos) << code;
    // groff reads it without a warning.
    std::string warnings;
    if (Shell("command -v groff", out) == 0) {
        EXPECT_EQ(Shell("gzip -dc " + Quote(moved / "share/man/man6/gleamio.6.gz") + " | groff -man -ww -z -Tutf8", warnings), 0);
        EXPECT_EQ(warnings, "");
    }
    // The server's page carries every option of its --help, and groff reads it cleanly; the
    // installed server finds the installed rooms, serves them and drains on SIGTERM.
    ASSERT_EQ(Shell(Quote(moved / "bin/gleamio-server") + " --help", out), 0) << out;
    std::set<std::string> serverOptions;
    for (auto it = std::sregex_iterator(out.begin(), out.end(), option); it != std::sregex_iterator(); ++it)
        serverOptions.insert(it->str());
    EXPECT_GE(serverOptions.size(), 7u) << out;
    std::string serverMan;
    ASSERT_EQ(Shell("gzip -dc " + Quote(moved / "share/man/man6/gleamio-server.6.gz"), serverMan), 0);
    for (const std::string& o : serverOptions)
        EXPECT_NE(serverMan.find(std::regex_replace(o, std::regex("-"), "\\-")), std::string::npos)
            << o << " is not in the server's manual page";
    if (Shell("command -v groff", out) == 0) {
        EXPECT_EQ(Shell("gzip -dc " + Quote(moved / "share/man/man6/gleamio-server.6.gz") + " | groff -man -ww -z -Tutf8",
                        warnings),
                  0);
        EXPECT_EQ(warnings, "");
    }
    const fs::path serverLog = tmp / "server.jsonl";
    EXPECT_EQ(Shell("env -u GLEAMIO_ROOT GLEAMIO_NO_SOURCE_TREE=1 timeout --preserve-status -s TERM 2 " + Quote(moved / "bin/gleamio-server") +
                        " --port 0 --seed 1 --log " + Quote(serverLog),
                    out),
              0)
        << out;
    const std::string served = Slurp(serverLog);
    EXPECT_NE(served.find("\"event\":\"serving\""), std::string::npos) << served;
    EXPECT_NE(served.find("\"event\":\"stopped\""), std::string::npos) << served;
    EXPECT_NE(served.find((moved / "share/gleamio/data/rooms.json").string()), std::string::npos)
        << served;
    // The metainfo names the project's page and screenshots, each a picture shipped in the sources.
    const std::string metainfo = Slurp(moved / "share/metainfo/io.gleam.Gleamio.metainfo.xml");
    EXPECT_NE(metainfo.find("<url type=\"homepage\">https://"), std::string::npos);
    int images = 0;
    for (size_t end = metainfo.find("</image>"); end != std::string::npos; end = metainfo.find("</image>", end + 1), ++images) {
        const size_t slash = metainfo.rfind('/', end);
        const fs::path shot = fs::path(GLEAMIO_SOURCE_DIR) / "dist/screenshots" / metainfo.substr(slash + 1, end - slash - 1);
        EXPECT_EQ(Slurp(shot).substr(1, 3), "PNG") << shot;
    }
    EXPECT_GE(images, 3);
    ExpectHeadlessRunWorks(moved / "bin/gleamio", "installed");

    // The .deb: its files, dependencies computed from the program's libraries, and a run of the
    // unpacked package.
    const fs::path pkg = tmp / "pkg";
    ASSERT_EQ(Shell("cd " + Quote(tmp) + " && cpack -G DEB --config " + Quote(fs::path(GLEAMIO_BUILD_DIR) / "CPackConfig.cmake") +
                        " -B " + Quote(pkg),
                    out),
              0)
        << out;
    fs::path deb;
    for (const auto& e : fs::directory_iterator(pkg))
        if (e.path().extension() == ".deb") deb = e.path();
    ASSERT_FALSE(deb.empty()) << out;
    EXPECT_EQ(deb.filename().string().rfind("gleamio_", 0), 0u) << deb;
    std::string listing;
    ASSERT_EQ(Shell("dpkg-deb -c " + Quote(deb), listing), 0) << listing;
    for (const char* f : kInstalled) EXPECT_NE(listing.find(std::string("./usr/") + f), std::string::npos) << f;
    std::string depends;
    ASSERT_EQ(Shell("dpkg-deb -f " + Quote(deb) + " Depends", depends), 0) << depends;
    for (const char* lib : {"libsdl2-2.0-0", "libsdl2-image", "libsdl2-ttf", "libbox2d", "libsqlite3", "libfontconfig1",
                            "libc6", "libcurl4", "fonts-noto-core | fonts-dejavu-core", "fonts-noto-cjk", "fonts-comfortaa"})
        EXPECT_NE(depends.find(lib), std::string::npos) << lib << " missing in: " << depends;
    const fs::path root = tmp / "unpacked";
    ASSERT_EQ(Shell("dpkg-deb -x " + Quote(deb) + " " + Quote(root), out), 0) << out;
    ExpectHeadlessRunWorks(root / "usr/bin/gleamio", "unpacked");
}
