// Clocks and identifiers of the analytics service: the millisecond wall clock that does not
// follow later changes of the device clock, the service clock, the local time offset, random
// session and user identifiers, and the split of full event names.
#pragma once
#include <cstdint>
#include <string>

// Milliseconds since 1970: the wall clock read once, moved on by the engine's clock since.
uint64_t CurrentTimeMilliseconds();
// Milliseconds of the engine's clock since its first reading here.
uint64_t AnalyticsServiceClockMs();
// UTC minus local time in milliseconds (one hour east gives -3600000).
int32_t LocalTimeOffsetMs();
// Tests: the next readings take new bases, the wall clock from TICKS (100 ns since the year 1).
void ResetAnalyticsClocks(int64_t wallClockTicks);

// A random 64-bit id that is never negative as a signed number.
uint64_t NewRandomId();
// 32 lowercase hexadecimal digits of four 32-bit words, each written from its lowest four bits up.
std::string WordsToHex(const uint32_t words[4]);
// A new random user id in that form.
std::string NewUserId();

struct SplitName
{
    std::string prefix;
    std::string name;
    uint32_t version = 0;
};
// "prefix.name.vN"; without a dot the whole text is the name and PARTS keeps its prefix and version.
void SplitEventName(const std::string& fullName, SplitName& parts);
