// Bytes held under each memory label, for finding what holds a program's memory. Off unless
// started: then every allocation and free through the manager asks its block's owner for the
// block's size, which costs an owner search. Blocks allocated before the start are not counted,
// so their frees can take a label's current figure below zero.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include "engine/core/memory/MemLabel.h"

struct MemoryLabelUsage
{
    int64_t current;
    int64_t peak;
    // Held when the sum over all labels was at its highest (taken in 64 KiB steps of that sum).
    int64_t atTotalPeak;
};

void StartMemoryLabelUsage();
extern std::atomic<bool> g_MemoryLabelUsageOn;
inline bool IsMemoryLabelUsageOn()
{
    return g_MemoryLabelUsageOn.load(std::memory_order_relaxed);
}
MemoryLabelUsage GetMemoryLabelUsage(MemLabelId label);
// The highest sum over all labels since the start, and the sum now.
int64_t GetMemoryLabelUsagePeakTotal();
int64_t GetMemoryLabelUsageCurrentTotal();
// One line per label that held anything, by bytes held at the total's peak, largest first.
std::string FormatMemoryLabelUsage();

// Called by the manager's entry points while the count is on.
void CountLabelAllocation(MemLabelId label, const void* block);
void CountLabelFree(MemLabelId label, const void* block);
