// Small-block allocation through the labelled allocators against the system heap.
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include "engine/core/memory/Memory.h"
#include "engine/core/memory/MemoryManager.h"

namespace
{
constexpr int kBatch = 64;

void EnsureMemoryInitialized()
{
    if (!GetMemoryManager().IsInitialized())
        InitializeMainThreadMemory();
}

// One batch: kBatch blocks allocated, then freed in reverse order (the pattern temporary memory
// is meant for, and a fair one for the heap).
void MallocBatch(size_t size)
{
    void* blocks[kBatch];
    for (void*& block : blocks)
        benchmark::DoNotOptimize(block = malloc(size));
    for (int i = kBatch - 1; i >= 0; i--)
        free(blocks[i]);
}

template<int LabelId>
void LabelledBatch(size_t size)
{
    void* blocks[kBatch];
    for (void*& block : blocks)
        benchmark::DoNotOptimize(block = MallocWithLabel(size, 16, MemLabelId{LabelId}, kAllocateOptionNone, nullptr, 0));
    for (int i = kBatch - 1; i >= 0; i--)
        FreeWithLabel(blocks[i], MemLabelId{LabelId});
}

void NewDeleteBatch(size_t size)
{
    char* blocks[kBatch];
    for (char*& block : blocks)
        benchmark::DoNotOptimize(block = new char[size]);
    for (int i = kBatch - 1; i >= 0; i--)
        delete[] blocks[i];
}

template<void (*Batch)(size_t)>
void BM_Batch(benchmark::State& state)
{
    EnsureMemoryInitialized();
    for (auto _ : state)
        Batch((size_t)state.range(0));
    state.SetItemsProcessed(state.iterations() * kBatch);
}

BENCHMARK(BM_Batch<MallocBatch>)->Name("Malloc")->Arg(16)->Arg(64)->Arg(256);
BENCHMARK(BM_Batch<LabelledBatch<kMemDefaultId>>)->Name("Labelled/Default")->Arg(16)->Arg(64)->Arg(256);
BENCHMARK(BM_Batch<LabelledBatch<kMemTempAllocId>>)->Name("Labelled/TempAlloc")->Arg(16)->Arg(64)->Arg(256);
BENCHMARK(BM_Batch<LabelledBatch<kMemTempJobAllocId>>)->Name("Labelled/TempJobAlloc")->Arg(16)->Arg(64)->Arg(256);
BENCHMARK(BM_Batch<NewDeleteBatch>)->Name("OperatorNew")->Arg(16)->Arg(64)->Arg(256);

double SecondsFor(void (*batch)(size_t), size_t size, int rounds)
{
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; i++)
        batch(size);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The same batches, timed side by side: each counter is the labelled time over the malloc time.
void BM_RatioToMalloc(benchmark::State& state)
{
    EnsureMemoryInitialized();
    const size_t size = (size_t)state.range(0);
    const int rounds = 200;
    double heap = 0, labelled = 0, temp = 0, jobTemp = 0, newDelete = 0;
    for (auto _ : state)
    {
        heap += SecondsFor(MallocBatch, size, rounds);
        labelled += SecondsFor(LabelledBatch<kMemDefaultId>, size, rounds);
        temp += SecondsFor(LabelledBatch<kMemTempAllocId>, size, rounds);
        jobTemp += SecondsFor(LabelledBatch<kMemTempJobAllocId>, size, rounds);
        newDelete += SecondsFor(NewDeleteBatch, size, rounds);
    }
    state.counters["default/malloc"] = labelled / heap;
    state.counters["temp/malloc"] = temp / heap;
    state.counters["jobtemp/malloc"] = jobTemp / heap;
    state.counters["new/malloc"] = newDelete / heap;
}
BENCHMARK(BM_RatioToMalloc)->Arg(16)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);
} // namespace
