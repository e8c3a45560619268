#include "platform/linux/player/StartupSteps.h"
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include "engine/core/memory/MemoryLabelUsage.h"
#include "engine/core/text/StringFormat.h"

namespace
{

// The resident set now, from the kernel's page counts.
uint64_t ResidentBytes()
{
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr)
        return 0;
    unsigned long long size = 0, resident = 0;
    const bool read = std::fscanf(statm, "%llu %llu", &size, &resident) == 2;
    std::fclose(statm);
    return read ? resident * uint64_t(sysconf(_SC_PAGESIZE)) : 0;
}

uint64_t ThreadCpuNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return uint64_t(now.tv_sec) * 1000000000ull + uint64_t(now.tv_nsec);
}

uint64_t PeakResidentBytes()
{
    rusage usage{};
    return getrusage(RUSAGE_SELF, &usage) == 0 ? uint64_t(usage.ru_maxrss) * 1024 : 0;
}
} // namespace

void StartupSteps::Start(uint64_t sinceNanoseconds)
{
    m_Recording = true;
    m_Start = sinceNanoseconds;
    m_StartCpu = ThreadCpuNanoseconds();
    m_Steps.clear();
}

void StartupSteps::Mark(const char* step)
{
    if (!m_Recording)
        return;
    m_Steps.push_back({step, StartupStepClockNanoseconds() - m_Start, ThreadCpuNanoseconds() - m_StartCpu, ResidentBytes(), PeakResidentBytes(),
                       IsMemoryLabelUsageOn() ? GetMemoryLabelUsageCurrentTotal() : -1});
}

std::string StartupSteps::Format() const
{
    std::string text = "startup steps (from the player's main)          at ms  step ms  main cpu ms  resident MiB  peak MiB  labels MiB\n";
    uint64_t previous = 0, previousCpu = 0;
    for (const Step& step : m_Steps)
    {
        const std::string labels = step.labelBytes >= 0 ? FormatString("%10.1f", double(step.labelBytes) / 1048576.0).c_str() : std::string("         -");
        text += FormatString("  %-44s %7.1f  %7.1f  %11.1f  %12.1f  %8.1f  %s\n", step.name, double(step.nanoseconds) * 1e-6,
                             double(step.nanoseconds - previous) * 1e-6, double(step.mainThreadCpuNanoseconds - previousCpu) * 1e-6,
                             double(step.residentBytes) / 1048576.0, double(step.peakResidentBytes) / 1048576.0, labels.c_str())
                    .c_str();
        previous = step.nanoseconds;
        previousCpu = step.mainThreadCpuNanoseconds;
    }
    return text;
}

uint64_t StartupStepClockNanoseconds()
{
    return uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

StartupSteps& GetStartupSteps()
{
    static StartupSteps s_Steps;
    return s_Steps;
}

void MarkStartupStep(const char* step)
{
    GetStartupSteps().Mark(step);
}
