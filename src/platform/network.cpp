// The network facility: the mode from the settings (or the runner), and the reading of the
// kernel's route tables for the desktop's answer to `auto` (desktop_network.cpp asks the system).
#include "platform/network.h"

#include <sstream>
#include <vector>

#include "platform/context.h"

namespace platform {
namespace {

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> w;
    std::istringstream in(line);
    for (std::string t; in >> t;) w.push_back(t);
    return w;
}

// Text that is not hexadecimal or is too large makes stoul throw, which counts as the bit not
// being set.
bool hex_has_bit(const std::string& hex, unsigned long bit) {
    try {
        return (std::stoul(hex, nullptr, 16) & bit) != 0;
    } catch (...) {
        return false;
    }
}

constexpr unsigned long kRouteUp = 0x1;  // RTF_UP

}  // namespace

bool parse_network_mode(const std::string& text, NetworkMode& out) {
    if (text == "auto") return out = NetworkMode::Auto, true;
    if (text == "on") return out = NetworkMode::On, true;
    if (text == "off") return out = NetworkMode::Off, true;
    return false;
}

const char* network_mode_name(NetworkMode mode) {
    switch (mode) {
        case NetworkMode::Auto:
            return "auto";
        case NetworkMode::On:
            return "on";
        case NetworkMode::Off:
            return "off";
    }
    return "off";
}

NetworkMode network_mode() {
    return context().network_mode;
}

bool has_network() {
    switch (network_mode()) {
        case NetworkMode::On:
            return true;
        case NetworkMode::Off:
            return false;
        case NetworkMode::Auto:
            return system_has_network();
    }
    return false;
}

bool routes_reach_out(const std::string& ipv4_routes, const std::string& ipv6_routes,
                      const std::set<std::string>& up_interfaces) {
    std::istringstream v4(ipv4_routes);
    std::string line;
    std::getline(v4, line);  // the column heads
    while (std::getline(v4, line)) {
        // Iface Destination Gateway Flags ...
        auto w = words(line);
        // The size test comes first so that a short or blank line is never indexed. Flags of
        // "0003" pass, since 3 & 1 is 1; "0002" does not.
        if (w.size() >= 4 && up_interfaces.count(w[0]) && hex_has_bit(w[3], kRouteUp)) return true;
    }
    std::istringstream v6(ipv6_routes);
    while (std::getline(v6, line)) {
        // dest dest_len src src_len next_hop metric refcnt use flags iface
        auto w = words(line);
        // This table has no heading line, so reading starts at the first line; the interface name
        // comes last here, not first.
        if (w.size() >= 10 && up_interfaces.count(w[9]) && hex_has_bit(w[8], kRouteUp)) return true;
    }
    return false;
}

}  // namespace platform
