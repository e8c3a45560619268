#include "platform/linux/device/NetworkReachability.h"

#include <atomic>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr unsigned kRouteUp = 0x1; // RTF_UP

std::vector<std::string_view> RouteFields(std::string_view line)
{
    std::vector<std::string_view> fields;
    size_t at = 0;
    while (at < line.size())
    {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
            ++at;
        const size_t start = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t')
            ++at;
        if (at > start)
            fields.push_back(line.substr(start, at - start));
    }
    return fields;
}

bool ParseRouteHex(std::string_view text, unsigned& value)
{
    if (text.empty() || text.size() > 8)
        return false;
    value = 0;
    for (char c : text)
    {
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0)
            return false;
        value = value * 16 + unsigned(digit);
    }
    return true;
}
} // namespace

uint32_t ReachabilityFlagsOfRouteTable(std::string_view table)
{
    uint32_t flags = 0;
    while (!table.empty())
    {
        const size_t end = table.find('\n');
        const std::string_view line = table.substr(0, end);
        table = end == std::string_view::npos ? std::string_view() : table.substr(end + 1);
        // Iface Destination Gateway Flags RefCnt Use Metric Mask ...; the heading does not parse.
        const std::vector<std::string_view> fields = RouteFields(line);
        unsigned destination = 0, routeFlags = 0, mask = 0;
        if (fields.size() < 8 || !ParseRouteHex(fields[1], destination) || !ParseRouteHex(fields[3], routeFlags) ||
            !ParseRouteHex(fields[7], mask))
            continue;
        if (destination != 0 || mask != 0 || (routeFlags & kRouteUp) == 0 || fields[0] == "lo")
            continue;
        flags |= kReachabilityReachable;
        if (fields[0].substr(0, 2) == "ww")
            flags |= kReachabilityIsWWAN;
        else
            return kReachabilityReachable; // a local-area route wins over the carrier's
    }
    return flags;
}

namespace
{
std::atomic<int32_t> s_ScriptedReachability{-1};
} // namespace

void SetScriptedReachability(int32_t reachability)
{
    s_ScriptedReachability = reachability;
}

bool ReadReachabilityFlags(uint32_t& flags)
{
    switch (s_ScriptedReachability.load())
    {
    case 0:
        flags = 0;
        return true;
    case 1:
        flags = kReachabilityReachable | kReachabilityIsWWAN;
        return true;
    case 2:
        flags = kReachabilityReachable;
        return true;
    default:
        break;
    }
    std::ifstream file("/proc/net/route");
    if (!file)
        return false;
    std::ostringstream text;
    text << file.rdbuf();
    flags = ReachabilityFlagsOfRouteTable(text.str());
    return true;
}
