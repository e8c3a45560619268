// Loading a 5 MB sound bank of 2,000 media and 10,000 hierarchy items into the kit stand-in: in
// place, copied from memory, and from a file in 32 KB blocks; against memcpy of the same bytes and
// a plain read of the same file. Figures: bytes per second. Mixing 32 voices of a posted event
// into 1024-frame stereo blocks at 44100 Hz (media at 48000): voice frames per second.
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
#include "tools/soundbank/ContainerWriter.h"
#include "tools/soundbank/EventWriter.h"
#include "tools/soundbank/NodeBlockWriter.h"
#include "tools/soundbank/RiffMediaWriter.h"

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

// A sound on ten seconds of mono media and the event that plays it (ID 30).
std::vector<uint8_t> VoiceBank()
{
    using namespace soundbank;
    std::vector<uint8_t> samples(48000 * 10 * 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = uint8_t(i * 37);
    const std::vector<uint8_t> media = RiffMediaWriter().Format(1, 1, 0x4).Data(samples).Bytes();
    SoundItem sound;
    sound.id = 10;
    sound.sourceID = 1;
    sound.mediaSize = uint32_t(media.size());
    return BankWriter()
        .Header(135, 2, 16)
        .Media({MediaItem{1, media, {}}})
        .Hierarchy({HierarchyItem(2, SoundPayload(sound)), HierarchyItem(3, ActionPayload(ActionItem{20, 0x0403, 10, 0, {}, {}, PlayKindPart(2)})),
                    HierarchyItem(4, EventPayload(30, {20}))})
        .Bytes();
}

void BM_MixVoices(benchmark::State& state)
{
    BankManager& manager = Manager();
    AK::RegisterGameObj(1, "bench");
    const std::vector<uint8_t> bank = VoiceBank();
    if (manager.LoadBankFromMemory(bank.data(), uint32_t(bank.size()), false, nullptr) != AK::ResultSuccess)
        state.SkipWithError("load failed");
    std::vector<float> block(1024 * 2);
    for (auto _ : state)
    {
        if (AK::VoiceCount() < 32)
        {
            state.PauseTiming();
            for (uint32_t i = uint32_t(AK::VoiceCount()); i < 32; ++i)
                AK::PostEvent(30, 1, i + 1);
            state.ResumeTiming();
        }
        AK::MixVoices(block.data(), 1024, 2, 44100);
        benchmark::DoNotOptimize(block.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 1024 * 32);
    manager.ClearBanks();
}
} // namespace

BENCHMARK(BM_BankInPlace)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BankCopied)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BankFromFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BankMemcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BankPlainFileRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixVoices)->Unit(benchmark::kMicrosecond);
