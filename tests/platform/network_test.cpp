// The network facility: the modes, and the system's answer for `auto` read from route tables
// given as text (never from this machine's real network).
#include "platform/network.h"

#include <gtest/gtest.h>

#include "platform/context.h"

using platform::NetworkMode;

TEST(Network, on_and_off_answer_so_and_nothing_else_is_a_mode) {
    const NetworkMode before = platform::network_mode();
    platform::context().network_mode = NetworkMode::On;
    EXPECT_TRUE(platform::has_network());
    platform::context().network_mode = NetworkMode::Off;
    EXPECT_FALSE(platform::has_network());
    NetworkMode m = NetworkMode::Off;
    EXPECT_TRUE(platform::parse_network_mode("auto", m));
    EXPECT_EQ(m, NetworkMode::Auto);
    for (const char* bad : {"", "ON", "yes", "1"}) EXPECT_FALSE(platform::parse_network_mode(bad, m)) << bad;
    platform::context().network_mode = before;
}

namespace {
const char* kHead = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
}

TEST(Network, auto_needs_an_up_interface_other_than_the_loopback_with_a_route) {
    const std::string wifi_default =
        std::string(kHead) + "wlan0\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n";
    const std::string route_down =
        std::string(kHead) + "wlan0\t00000000\t0101A8C0\t0002\t0\t0\t600\t00000000\t0\t0\t0\n";
    const std::string loopback_only =
        std::string(kHead) + "lo\t0000007F\t00000000\t0001\t0\t0\t0\t000000FF\t0\t0\t0\n";
    const std::string v6_route =
        "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
        "fe800000000000000000000000000001 00000400 00000001 00000000 00000003 eth0\n";
    struct Case {
        std::string v4, v6;
        std::set<std::string> up;
        bool online;
    } cases[] = {
        {wifi_default, "", {"wlan0"}, true},
        {wifi_default, "", {"eth0"}, false},  // the routed interface is down
        {wifi_default, "", {}, false},        // nothing up
        {route_down, "", {"wlan0"}, false},   // the route is not up
        {loopback_only, "", {"wlan0"}, false},
        {kHead, v6_route, {"eth0"}, true},  // an IPv6 route alone will do
        {"", "garbage line", {"eth0"}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::routes_reach_out(c.v4, c.v6, c.up), c.online) << c.v4 << c.v6;
}
