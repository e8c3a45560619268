#include "platform/linux/device/DeviceInfo.h"
#include <atomic>
#include <unistd.h>

static std::atomic<int64_t> s_MemoryOverride{-1};
static std::atomic<int> s_ProcessorOverride{-1};
static std::atomic<bool> s_AbortOnScriptException{false};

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

int HostProcessorCount()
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

bool HostAbortOnScriptException()
{
    return s_AbortOnScriptException.load();
}

void SetHostPhysicalMemoryMBForTests(int64_t megabytes) { s_MemoryOverride = megabytes; }
void SetHostProcessorCountForTests(int count) { s_ProcessorOverride = count; }
void SetHostAbortOnScriptException(bool abort) { s_AbortOnScriptException = abort; }
