#include "engine/analytics/AnalyticsTime.h"
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <vector>
#include "engine/core/hash/CityHash.h"
#include "engine/core/system/RandomBytes.h"
#include "engine/core/system/TimeTicks.h"
#include "engine/core/time/Clock.h"

namespace
{
struct TimeBases
{
    std::mutex mutex;
    bool wallSet = false;
    uint64_t wallMs = 0;
    uint64_t wallClockAtBaseNs = 0;
    bool serviceSet = false;
    uint64_t serviceOriginNs = 0;
};

TimeBases& Bases()
{
    static TimeBases bases;
    return bases;
}

void TakeWallBase(TimeBases& bases, int64_t ticks)
{
    bases.wallMs = uint64_t(ticks - kUnixEpochTicks) / 10000u;
    bases.wallClockAtBaseNs = GetClock().GetNanoseconds();
    bases.wallSet = true;
}

void RandomBytes16(uint8_t bytes[16])
{
    if (ReadRandomBytes(bytes, 16))
        return;
    // No random source: the clock still gives distinct ids within one run.
    uint64_t now = GetClock().GetNanoseconds() ^ uint64_t(std::time(nullptr));
    for (int i = 0; i < 16; ++i)
        bytes[i] = uint8_t(now >> ((i % 8) * 8)) ^ uint8_t(i * 37);
}
} // namespace

uint64_t CurrentTimeMilliseconds()
{
    TimeBases& bases = Bases();
    std::lock_guard<std::mutex> lock(bases.mutex);
    if (!bases.wallSet)
        TakeWallBase(bases, GetCurrentTimeTicks());
    uint64_t now = GetClock().GetNanoseconds();
    uint64_t elapsed = now > bases.wallClockAtBaseNs ? now - bases.wallClockAtBaseNs : 0;
    return bases.wallMs + elapsed / 1000000u;
}

uint64_t AnalyticsServiceClockMs()
{
    TimeBases& bases = Bases();
    std::lock_guard<std::mutex> lock(bases.mutex);
    uint64_t now = GetClock().GetNanoseconds();
    if (!bases.serviceSet)
    {
        bases.serviceOriginNs = now;
        bases.serviceSet = true;
    }
    return now > bases.serviceOriginNs ? (now - bases.serviceOriginNs) / 1000000u : 0;
}

void ResetAnalyticsClocks(int64_t wallClockTicks)
{
    TimeBases& bases = Bases();
    std::lock_guard<std::mutex> lock(bases.mutex);
    TakeWallBase(bases, wallClockTicks);
    bases.serviceSet = false;
}

int32_t LocalTimeOffsetMs()
{
    std::time_t now = std::time(nullptr);
    std::tm local;
    std::tm utc;
    localtime_r(&now, &local);
    gmtime_r(&now, &utc);
    // The UTC breakdown is read back as local time under the same daylight rule.
    utc.tm_isdst = local.tm_isdst;
    std::time_t localBack = std::mktime(&local);
    std::time_t utcBack = std::mktime(&utc);
    return int32_t(int64_t(std::difftime(utcBack, localBack)) * 1000);
}

uint64_t NewRandomId()
{
    uint8_t bytes[16];
    RandomBytes16(bytes);
    return CityHash64(bytes, sizeof(bytes)) & ~(uint64_t(1) << 63);
}

std::string WordsToHex(const uint32_t words[4])
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(32);
    for (int word = 0; word < 4; ++word)
        for (int digit = 0; digit < 8; ++digit)
            text.push_back(kDigits[(words[word] >> (digit * 4)) & 15u]);
    return text;
}

std::string NewUserId()
{
    uint8_t bytes[16];
    RandomBytes16(bytes);
    uint32_t words[4];
    for (int i = 0; i < 4; ++i)
        words[i] = uint32_t(bytes[i * 4]) | uint32_t(bytes[i * 4 + 1]) << 8 | uint32_t(bytes[i * 4 + 2]) << 16 | uint32_t(bytes[i * 4 + 3]) << 24;
    return WordsToHex(words);
}

void SplitEventName(const std::string& fullName, SplitName& parts)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start <= fullName.size())
    {
        size_t dot = fullName.find('.', start);
        if (dot == std::string::npos)
            dot = fullName.size();
        if (dot > start)
            pieces.push_back(fullName.substr(start, dot - start));
        start = dot + 1;
    }
    if (pieces.size() < 2)
    {
        parts.name = fullName;
        return;
    }
    parts.prefix = pieces[0];
    parts.name = pieces[1];
    if (pieces.size() < 3)
        return;
    std::string digits;
    for (char c : pieces[2])
        if (c != 'v')
            digits.push_back(c);
    const char* text = digits.c_str();
    while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
        ++text;
    parts.version = *text == '-' ? 0u : uint32_t(std::strtoul(text, nullptr, 10));
}
