// The desktop's answer to `auto`: the interface list (getifaddrs) and the kernel's route tables.
#include <ifaddrs.h>
#include <net/if.h>

#include <fstream>
#include <sstream>

#include "platform/network.h"

namespace platform {
namespace {

std::string read_text(const char* path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

bool system_has_network() {
    std::set<std::string> up;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        const unsigned flags = a->ifa_flags;
        if (a->ifa_name && (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK))
            up.insert(a->ifa_name);
    }
    freeifaddrs(list);
    if (up.empty()) return false;
    return routes_reach_out(read_text("/proc/net/route"), read_text("/proc/net/ipv6_route"), up);
}

}  // namespace platform
