#pragma once
#include <string>

// Whether the network counts as reachable: a non-loopback interface with a default route (what a
// phone calls reachable). The command line can force either answer.
class NetworkReachability {
public:
    enum class Mode { Detect, Online, Offline };
    static void SetMode(Mode m) { mode_ = m; }
    static bool IsReachable();
    // Reads a routing table in the /proc/net/route format.
    static bool HasDefaultRoute(const std::string& routeTableText);
private:
    static Mode mode_;
};
