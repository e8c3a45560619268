// Loading a 5 MB sound bank of 2,000 media and 10,000 hierarchy items into the kit stand-in: in
// place, copied from memory, and from a file in 32 KB blocks; against memcpy of the same bytes and
// a plain read of the same file. Figures: bytes per second.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>
#include "engine/audio/banks/BankManager.h"
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "platform/linux/wwise/AkStandIn.h"
#include "tools/soundbank/BankWriter.h"
#include "tools/soundbank/NodeBlockWriter.h"

namespace
{
const std::vector<uint8_t>& BenchBank()
{
    static std::vector<uint8_t> bank = [] {
        std::vector<soundbank::MediaItem> media;
        for (uint32_t i = 0; i < 2000; ++i)
            media.push_back(soundbank::MediaItem{i + 1, std::vector<uint8_t>(2500, uint8_t(i)), {}});
        soundbank::NodeBlock block;
        block.properties = {{1, 2}, {3, 4}};
        block.maxInstances = 8;
        std::vector<std::vector<uint8_t>> items;
        for (uint32_t i = 0; i < 10000; ++i)
            items.push_back(soundbank::HierarchyItem(7, soundbank::ActorMixerPayload(100000 + i, block)));
        return soundbank::BankWriter().Header(135, 1, 16).Media(media).Hierarchy(items).Bytes();
    }();
    return bank;
}

const std::string& BenchFile()
{
    static std::string path = [] {
        std::string file = "/tmp/bench-bank-" + std::to_string(getpid()) + ".bnk";
        FILE* out = std::fopen(file.c_str(), "wb");
        std::fwrite(BenchBank().data(), 1, BenchBank().size(), out);
        std::fclose(out);
        return file;
    }();
    return path;
}

BankManager& Manager()
{
    static BankManager* manager = [] {
        InitializeMainThreadMemory();
        RunRuntimeStaticInitialise();
        AK::ResetStandIn();
        AK::StandInStreamManager().blockSize = 32768;
        BankManager* m = new BankManager(BankManager::Variant::Direct);
        m->Initialise();
        return m;
    }();
    return *manager;
}

uint8_t* AlignedCopy()
{
    const std::vector<uint8_t>& bank = BenchBank();
    uint8_t* copy = static_cast<uint8_t*>(std::aligned_alloc(64, (bank.size() + 63) / 64 * 64));
    std::memcpy(copy, bank.data(), bank.size());
    return copy;
}

void LoadFromMemory(benchmark::State& state, bool inPlace)
{
    BankManager& manager = Manager();
    uint8_t* bank = AlignedCopy();
    uint32_t size = static_cast<uint32_t>(BenchBank().size());
    for (auto _ : state)
    {
        if (manager.LoadBankFromMemory(bank, size, inPlace, nullptr) != AK::ResultSuccess || AK::ObjectCount(AK::ObjectFamily::Nodes) != 10000)
            state.SkipWithError("load failed");
        manager.ClearBanks();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * size);
    std::free(bank);
}

void BM_BankInPlace(benchmark::State& state)
{
    LoadFromMemory(state, true);
}

void BM_BankCopied(benchmark::State& state)
{
    LoadFromMemory(state, false);
}

void BM_BankFromFile(benchmark::State& state)
{
    BankManager& manager = Manager();
    std::string path = BenchFile();
    for (auto _ : state)
    {
        if (manager.LoadBank(path.c_str(), nullptr) != AK::ResultSuccess || AK::ObjectCount(AK::ObjectFamily::Nodes) != 10000)
            state.SkipWithError("load failed");
        manager.ClearBanks();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(BenchBank().size()));
}

void BM_BankMemcpy(benchmark::State& state)
{
    const std::vector<uint8_t>& bank = BenchBank();
    std::vector<uint8_t> target(bank.size());
    for (auto _ : state)
    {
        std::memcpy(target.data(), bank.data(), bank.size());
        benchmark::DoNotOptimize(target.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bank.size()));
}

void BM_BankPlainFileRead(benchmark::State& state)
{
    std::string path = BenchFile();
    std::vector<uint8_t> target(BenchBank().size());
    for (auto _ : state)
    {
        FILE* file = std::fopen(path.c_str(), "rb");
        size_t got = std::fread(target.data(), 1, target.size(), file);
        std::fclose(file);
        benchmark::DoNotOptimize(got);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(BenchBank().size()));
}
} // namespace

BENCHMARK(BM_BankInPlace)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BankCopied)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BankFromFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BankMemcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BankPlainFileRead)->Unit(benchmark::kMillisecond);
