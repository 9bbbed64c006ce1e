/*
 * Finds the game's folders by probing the disk anew on each call, with nothing cached. Find yields
 * the root that IconPath and SoundsPath take as their argument, and both answer an empty root with
 * an empty string. The probes use the error_code overloads, so a missing or unreadable path counts
 * as a no and does not throw.
 */
#include "platform/GameRoot.h"
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {
bool HoldsData(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p / "data/scene.json", ec);
}
}  // namespace

std::string GameRoot::InstalledPath() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    // /opt/g/bin/gleamio gives /opt/g/share/gleamio: the first parent_path drops the program's
    // name, the second drops bin.
    return (exe.parent_path().parent_path() / "share/gleamio").lexically_normal().string();
}

std::string GameRoot::Find() {
    // Taken as it stands, without a HoldsData check; a variable set to nothing counts as unset.
    if (const char* env = std::getenv("GLEAMIO_ROOT"); env && *env) return env;
    if (std::string installed = InstalledPath(); !installed.empty() && HoldsData(installed)) return installed;
    const char* noSources = std::getenv("GLEAMIO_NO_SOURCE_TREE");
    if (!(noSources && *noSources) && HoldsData(GLEAMIO_SOURCE_DIR)) return GLEAMIO_SOURCE_DIR;
    return {};
}

std::string GameRoot::IconPath(const std::string& root) {
    if (root.empty()) return {};
    // Installed: <prefix>/share/gleamio beside <prefix>/share/icons.
    const fs::path candidates[] = {fs::path(root) / "../icons/hicolor/scalable/apps/io.gleam.Gleamio.svg",
                                   fs::path(root) / "dist/io.gleam.Gleamio.svg"};
    for (const fs::path& p : candidates) {
        std::error_code ec;
        if (fs::is_regular_file(p, ec)) return p.lexically_normal().string();
    }
    return {};
}

std::string GameRoot::SoundsPath(const std::string& root) {
    if (root.empty()) return {};
    std::error_code ec;
    // Installed, the rendered sounds sit in the game's folder; in the source tree they are in the
    // build folder that rendered them.
    if (fs::is_directory(fs::path(root) / "sounds", ec)) return (fs::path(root) / "sounds").string();
    // equivalent compares the folders themselves, so a symlink or another spelling of the source
    // path matches too.
    if (fs::equivalent(root, GLEAMIO_SOURCE_DIR, ec)) return GLEAMIO_BUILD_SOUNDS;
    return {};
}
