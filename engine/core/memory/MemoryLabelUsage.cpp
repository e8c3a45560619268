#include "engine/core/memory/MemoryLabelUsage.h"
#include <algorithm>
#include <atomic>
#include <cstdio>
#include "engine/core/memory/BaseAllocator.h"
#include "engine/core/memory/MemoryManager.h"

namespace
{
constexpr int64_t kSnapshotStep = 64 * 1024;

std::atomic<int64_t> s_Current[kMemLabelCount];
std::atomic<int64_t> s_Peak[kMemLabelCount];
std::atomic<int64_t> s_Total{0};
std::atomic<int64_t> s_PeakTotal{0};
// The labels' figures when the total last passed its snapshot mark; one thread writes it at a time.
int64_t s_AtTotalPeak[kMemLabelCount];
std::atomic<int64_t> s_SnapshotTotal{0};
std::atomic_flag s_SnapshotBusy = ATOMIC_FLAG_INIT;

int64_t BlockSize(const void* block)
{
    const BaseAllocator* owner = GetMemoryManager().FindOwner(block);
    return owner != nullptr ? int64_t(owner->GetPtrSize(block)) : 0;
}

void RaiseTo(std::atomic<int64_t>& peak, int64_t value)
{
    int64_t seen = peak.load(std::memory_order_relaxed);
    while (value > seen && !peak.compare_exchange_weak(seen, value, std::memory_order_relaxed))
    {
    }
}

void TakeSnapshotAt(int64_t total)
{
    if (total < s_SnapshotTotal.load(std::memory_order_relaxed) + kSnapshotStep || s_SnapshotBusy.test_and_set(std::memory_order_acquire))
        return;
    for (int32_t i = 0; i < kMemLabelCount; ++i)
        s_AtTotalPeak[i] = s_Current[i].load(std::memory_order_relaxed);
    s_SnapshotTotal.store(total, std::memory_order_relaxed);
    s_SnapshotBusy.clear(std::memory_order_release);
}

bool Counted(MemLabelId label)
{
    return label.identifier >= 0 && label.identifier < kMemLabelCount;
}
}

std::atomic<bool> g_MemoryLabelUsageOn{false};

void StartMemoryLabelUsage()
{
    g_MemoryLabelUsageOn.store(true, std::memory_order_relaxed);
}

void CountLabelAllocation(MemLabelId label, const void* block)
{
    if (block == nullptr || !Counted(label))
        return;
    const int64_t size = BlockSize(block);
    RaiseTo(s_Peak[label.identifier], s_Current[label.identifier].fetch_add(size, std::memory_order_relaxed) + size);
    const int64_t total = s_Total.fetch_add(size, std::memory_order_relaxed) + size;
    if (total > s_PeakTotal.load(std::memory_order_relaxed))
    {
        RaiseTo(s_PeakTotal, total);
        TakeSnapshotAt(total);
    }
}

void CountLabelFree(MemLabelId label, const void* block)
{
    if (block == nullptr || !Counted(label))
        return;
    const int64_t size = BlockSize(block);
    s_Current[label.identifier].fetch_sub(size, std::memory_order_relaxed);
    s_Total.fetch_sub(size, std::memory_order_relaxed);
}

MemoryLabelUsage GetMemoryLabelUsage(MemLabelId label)
{
    if (!Counted(label))
        return {0, 0, 0};
    return {s_Current[label.identifier].load(std::memory_order_relaxed), s_Peak[label.identifier].load(std::memory_order_relaxed),
            s_AtTotalPeak[label.identifier]};
}

int64_t GetMemoryLabelUsagePeakTotal()
{
    return s_PeakTotal.load(std::memory_order_relaxed);
}

int64_t GetMemoryLabelUsageCurrentTotal()
{
    return s_Total.load(std::memory_order_relaxed);
}

std::string FormatMemoryLabelUsage()
{
    int32_t order[kMemLabelCount];
    int32_t count = 0;
    for (int32_t i = 0; i < kMemLabelCount; ++i)
    {
        if (s_Peak[i].load(std::memory_order_relaxed) > 0)
            order[count++] = i;
    }
    std::stable_sort(order, order + count, [](int32_t a, int32_t b) { return s_AtTotalPeak[a] > s_AtTotalPeak[b]; });
    char line[160];
    std::snprintf(line, sizeof(line), "memory labels: peak of all labels %.1f MiB\n", double(GetMemoryLabelUsagePeakTotal()) / 1048576.0);
    std::string text = line;
    text += "  label                      at total peak        peak     current (KiB)\n";
    for (int32_t k = 0; k < count; ++k)
    {
        const MemoryLabelUsage usage = GetMemoryLabelUsage(MemLabelId{order[k]});
        std::snprintf(line, sizeof(line), "  %-24s %12lld %12lld %12lld\n", GetMemLabelName(MemLabelId{order[k]}),
                      static_cast<long long>(usage.atTotalPeak / 1024), static_cast<long long>(usage.peak / 1024),
                      static_cast<long long>(usage.current / 1024));
        text += line;
    }
    return text;
}
