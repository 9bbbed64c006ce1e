/*
 * Reads the kernel's IPv4 routing table anew on each call, unless a forced mode answers first;
 * nothing is sent over the network.
 */
#include "platform/NetworkReachability.h"
#include <fstream>
#include <sstream>

NetworkReachability::Mode NetworkReachability::mode_ = NetworkReachability::Mode::Detect;

bool NetworkReachability::HasDefaultRoute(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        std::istringstream f(line);
        std::string iface, dest, gateway, flags;
        if (!(f >> iface >> dest >> gateway >> flags)) continue;
        // Flags are hexadecimal text: "0003" gives 3, whose lowest bit is set, so the route
        // counts, while "0002" does not.
        unsigned long fl = std::strtoul(flags.c_str(), nullptr, 16);
        // Destination 0.0.0.0 on an interface that is up (flag 1), not loopback.
        if (iface != "lo" && dest == "00000000" && (fl & 0x1)) return true;
    }
    return false;
}

bool NetworkReachability::IsReachable() {
    if (mode_ == Mode::Online) return true;
    if (mode_ == Mode::Offline) return false;
    std::ifstream in("/proc/net/route");
    // Without a readable table, Detect answers unreachable.
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    return HasDefaultRoute(ss.str());
}
