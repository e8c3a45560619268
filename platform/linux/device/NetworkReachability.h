// The network's reachability as the phone's reachability flags, read from the kernel's IPv4 route
// table (/proc/net/route) in place of the platform's query for the address 0.0.0.0: reachable
// when a default route over a network interface is up; a mobile-broadband interface ("ww...")
// counts as the carrier's wide-area network. Linux needs no connection to be set up first.
#pragma once
#include <cstdint>
#include <string_view>

inline constexpr uint32_t kReachabilityReachable = 1u << 1;
inline constexpr uint32_t kReachabilityConnectionRequired = 1u << 2;
inline constexpr uint32_t kReachabilityIsWWAN = 1u << 18;

// The flags of a route table's text; lines that do not parse are skipped.
uint32_t ReachabilityFlagsOfRouteTable(std::string_view table);
// False when the route table cannot be read.
bool ReadReachabilityFlags(uint32_t& flags);
// The host's --reachability answer in place of the route table: 0 not reachable, 1 through the
// carrier's network, 2 through a local-area network; -1 (the start) reads the table.
void SetScriptedReachability(int32_t reachability);
