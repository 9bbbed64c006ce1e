#pragma once
#include <functional>
#include <string>
#include <vector>

// Opens an outside page (a store page, terms, privacy, another game) in the desktop's browser.
// Only http and https addresses are opened, through `xdg-open ADDRESS` started directly, never
// through a shell, so an address can't run anything. Without a window (headless runs, tests) an
// address is only logged.
class AddressOpener {
public:
    // False, and logged, when the address is not a plain http(s) address or the browser can't be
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
    // The rule Open applies: http:// or https://, a host, and no spaces or control characters.
    static bool IsOpenable(const std::string& address);
};
