#pragma once
#include <functional>
#include <string>
#include <vector>

// Opens an outside page (a store page, another game) or a page shipped with the game (terms,
// privacy) in the desktop's browser. Only http and https addresses, and file addresses of files
// inside the game's own installed folder (SetOwnFolder), are opened, through `xdg-open ADDRESS`
// started directly, never through a shell, so an address can't run anything and a file address
// can't reach any other file on the computer. Without a window (headless runs, tests) an address
// is only logged.
class AddressOpener {
public:
    // False, and logged, when the address is not one of the kinds above or the browser can't be
    // started; the caller may then try another address.
    static bool Open(const std::string& address);
    // Whether addresses reach the desktop's browser (a window game) or are only logged (the default).
    static void SetLaunching(bool launch);
    // Tests: replace what opening an accepted address does (return false for an error); nullptr
    // restores the default.
    static void SetHandler(std::function<bool(const std::string&)> handler);
    // Every address accepted this run, in order (scripts and tests check them).
    static const std::vector<std::string>& Opened();
    static void ClearOpened();
    // The rule Open applies: http:// or https://, a host, and no spaces or control characters; or
    // file:// and the path of a regular file that, with every link and ".." resolved, lies inside
    // the own folder.
    static bool IsOpenable(const std::string& address);

    // The folder whose files may be opened by file address (the game's installed data); "" = none.
    static void SetOwnFolder(const std::string& folder);
    // The file address of an absolute path: file:// and the path, with every byte but letters,
    // digits and "/-._~" written as %XX.
    static std::string FileAddress(const std::string& path);
};
