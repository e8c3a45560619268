#include "platform/ios/app/SystemVersionFlags.h"
#include <cstdlib>

namespace
{
const char* const kFlagVersions[kSystemVersionFlagCount] = {"8.1",  "8.2",  "8.3",  "9.0",  "9.1",  "10.0", "10.1",
                                                            "10.2", "10.3", "11.0", "11.1", "11.2", "13.0"};
bool s_Flags[kSystemVersionFlagCount] = {};

// The next number of a version, moving past it and its dot; 0 once the text is used up.
unsigned long NextVersionNumber(const char*& text)
{
    if (*text == '\0')
        return 0;
    char* end = nullptr;
    const unsigned long number = std::strtoul(text, &end, 10);
    text = end;
    while (*text != '\0' && *text != '.')
        ++text;
    if (*text == '.')
        ++text;
    return number;
}
} // namespace

int CompareSystemVersions(const char* a, const char* b)
{
    if (a == nullptr || b == nullptr)
        return (a != nullptr) - (b != nullptr);
    while (*a != '\0' || *b != '\0')
    {
        const unsigned long left = NextVersionNumber(a);
        const unsigned long right = NextVersionNumber(b);
        if (left != right)
            return left < right ? -1 : 1;
    }
    return 0;
}

void InitSystemVersionFlags(const char* systemVersion)
{
    for (int flag = 0; flag < kSystemVersionFlagCount; ++flag)
        s_Flags[flag] = CompareSystemVersions(systemVersion, kFlagVersions[flag]) >= 0;
}

bool IsSystemVersionFlagSet(SystemVersionFlag flag)
{
    return flag >= 0 && flag < kSystemVersionFlagCount && s_Flags[flag];
}

const char* SystemVersionOfFlag(SystemVersionFlag flag)
{
    return flag >= 0 && flag < kSystemVersionFlagCount ? kFlagVersions[flag] : "";
}

int HostIsIOS91OrLater()
{
    return s_Flags[kIOS91OrLater] ? 1 : 0;
}
