// --startup-steps: where the player's start, its first frame and its clean-up spend their time
// and memory. Each mark ends a step; the table, printed when the player ends, gives each step's
// wall time and the main thread's processor time, the resident memory after it and the peak so
// far, and, with the engine argument -memorylabels, the bytes the memory manager's labels hold.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class StartupSteps
{
public:
    // Steps are kept only once recording started; times count from sinceNanoseconds (of
    // std::chrono::steady_clock).
    void Start(uint64_t sinceNanoseconds);
    void Mark(const char* step);
    bool IsRecording() const { return m_Recording; }
    std::string Format() const;

private:
    struct Step
    {
        const char* name;
        uint64_t nanoseconds;
        uint64_t mainThreadCpuNanoseconds;
        uint64_t residentBytes;
        uint64_t peakResidentBytes;
        int64_t labelBytes; // -1 without label usage
    };
    bool m_Recording = false;
    uint64_t m_Start = 0;
    uint64_t m_StartCpu = 0;
    std::vector<Step> m_Steps;
};

StartupSteps& GetStartupSteps();
uint64_t StartupStepClockNanoseconds();
// A mark of the player's steps (nothing unless --startup-steps is on).
void MarkStartupStep(const char* step);
