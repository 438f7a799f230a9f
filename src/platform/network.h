// Does the device have network? The lobby asks before every cloud action and purchase, the
// battle before every upload. On the desktop the settings' `network` decides: `auto` asks the
// system (a non-loopback interface is up and has a route), `on` and `off` answer so. The mode is
// the context's (platform/context.h): `off` until the program sets one there, so nothing in a test
// depends on the real network.
#pragma once

#include <set>
#include <string>

namespace platform {

enum class NetworkMode { Auto, On, Off };

// "auto", "on" or "off"; false for anything else.
bool parse_network_mode(const std::string& text, NetworkMode& out);
const char* network_mode_name(NetworkMode mode);

NetworkMode network_mode();  // of the context bound to this thread
bool has_network();          // by the mode; `auto` asks the system afresh each time

// The system's answer: an interface that is up, is not the loopback, and has a route.
bool system_has_network();
// The same from the texts of /proc/net/route and /proc/net/ipv6_route and the names of the
// interfaces that are up and not the loopback.
bool routes_reach_out(const std::string& ipv4_routes, const std::string& ipv6_routes,
                      const std::set<std::string>& up_interfaces);

}  // namespace platform
