#include "platform/linux/device/DeviceInfo.h"
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

static std::atomic<int64_t> s_MemoryOverride{-1};
static std::atomic<int> s_ProcessorOverride{-1};
static std::string s_IdentifierOverride;
static bool s_HasIdentifierOverride = false;

int64_t HostPhysicalMemoryMB()
{
    int64_t forced = s_MemoryOverride.load();
    if (forced >= 0)
        return forced;
    long pages = sysconf(_SC_PHYS_PAGES);
    long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    return (int64_t)(((uint64_t)pages * (uint64_t)pageSize) >> 20);
}

int GetProcessorCount()
{
    int forced = s_ProcessorOverride.load();
    if (forced >= 0)
        return forced;
    static const int count = [] {
        long n = sysconf(_SC_NPROCESSORS_ONLN);
        return n > 0 ? (int)n : 1;
    }();
    return count;
}

const char* HostDeviceIdentifier()
{
    if (s_HasIdentifierOverride)
        return s_IdentifierOverride.c_str();
    // The machine id is stable per installation, like a device identifier.
    static const std::string id = [] {
        std::string text;
        if (FILE* f = std::fopen("/etc/machine-id", "r"))
        {
            char buffer[64] = {};
            if (std::fgets(buffer, sizeof(buffer), f))
                text = buffer;
            std::fclose(f);
        }
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        return text.empty() ? std::string("00000000000000000000000000000000") : text;
    }();
    return id.c_str();
}

void SetHostPhysicalMemoryMBForTests(int64_t megabytes) { s_MemoryOverride = megabytes; }
void SetProcessorCountForTests(int count) { s_ProcessorOverride = count; }
void SetHostDeviceIdentifierForTests(const char* identifier)
{
    s_HasIdentifierOverride = identifier != nullptr;
    s_IdentifierOverride = identifier ? identifier : "";
}
