// The system-version flags that the host sets once at initialisation: whether the running system
// is at least 8.1, 8.2, 8.3, 9.0, 9.1, 10.0, 10.1, 10.2, 10.3, 11.0, 11.1, 11.2 and 13.0.
#pragma once

enum SystemVersionFlag
{
    kIOS81OrLater,
    kIOS82OrLater,
    kIOS83OrLater,
    kIOS90OrLater,
    kIOS91OrLater,
    kIOS100OrLater,
    kIOS101OrLater,
    kIOS102OrLater,
    kIOS103OrLater,
    kIOS110OrLater,
    kIOS111OrLater,
    kIOS112OrLater,
    kIOS130OrLater,
    kSystemVersionFlagCount
};

// Compares dot-separated versions number by number ("10.0" is above "9.1"); a missing number
// counts as 0. Negative, 0 or positive. A null version is the lowest.
int CompareSystemVersions(const char* a, const char* b);
// Sets every flag: true unless the system version is lower than the flag's.
void InitSystemVersionFlags(const char* systemVersion);
bool IsSystemVersionFlagSet(SystemVersionFlag flag);
// The literal a flag compares against ("9.1").
const char* SystemVersionOfFlag(SystemVersionFlag flag);

// Engine to host: the flag for 9.1.
int HostIsIOS91OrLater();
