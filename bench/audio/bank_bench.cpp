// The sample-bank reader at work. Vorbis decoding: seconds of 44.1 kHz stereo decoded per CPU
// second, against copying the same length of 16-bit PCM out of a bank. Bank opening: a bank of
// 500 named subsounds opened for the first time, and opened again while the first open shares
// its sample headers (the bank has an identity).
#include <benchmark/benchmark.h>
#include <cstring>
#include <memory>
#include <vector>
#include "platform/linux/fmod/Fsb5Codec.h"
#include "tools/audio/AudioWriters.h"
#include "tools/audio/CodecMemoryFile.h"
#include "tools/audio/FsbWriter.h"

namespace
{
const std::vector<uint8_t>& ToneBank(uint32_t codec)
{
    static std::vector<uint8_t> s_Banks[16];
    std::vector<uint8_t>& bank = s_Banks[codec];
    if (bank.empty())
    {
        FsbBank description;
        description.codec = codec;
        FsbSubsound subsound;
        MakeFsbSubsound(MakeTone(440.0, 0.5, 4.0, 44100, 2), 2, 44100, codec, subsound);
        description.subsounds.push_back(subsound);
        bank = WriteFsb(description);
    }
    return bank;
}

void DecodeWholeTone(benchmark::State& state, uint32_t codec)
{
    const std::vector<uint8_t>& bytes = ToneBank(codec);
    CodecMemoryFile bank(bytes.data(), bytes.size());
    const FMOD_CODEC_DESCRIPTION& reader = fmodstandin::GetFsb5Codec();
    reader.open(&bank.State(), FMOD_SOFTWARE | FMOD_CREATESTREAM, nullptr);
    std::vector<uint8_t> buffer(16384);
    uint64_t frames = 0;
    for (auto _ : state)
    {
        reader.setposition(&bank.State(), 0, 0, FMOD_TIMEUNIT_PCM);
        unsigned int got = 0;
        do
        {
            got = 0;
            reader.read(&bank.State(), buffer.data(), unsigned(buffer.size()), &got);
            frames += got / 4;
        } while (got == buffer.size());
    }
    reader.close(&bank.State());
    state.counters["audio_s_per_cpu_s"] = benchmark::Counter(double(frames) / 44100.0, benchmark::Counter::kIsRate);
}

void BM_VorbisDecode(benchmark::State& state)
{
    DecodeWholeTone(state, kFsbVorbis);
}
BENCHMARK(BM_VorbisDecode)->Unit(benchmark::kMillisecond);

void BM_Pcm16Copy(benchmark::State& state)
{
    DecodeWholeTone(state, kFsbPcm16);
}
BENCHMARK(BM_Pcm16Copy)->Unit(benchmark::kMillisecond);

const std::vector<uint8_t>& NamedBank()
{
    static std::vector<uint8_t> s_Bank;
    if (s_Bank.empty())
    {
        FsbBank bank;
        bank.codec = kFsbPcm16;
        bank.identity[0] = 42;
        for (int i = 0; i < 500; ++i)
        {
            FsbSubsound subsound;
            subsound.name = "sound number " + std::to_string(i);
            subsound.sampleCount = 16;
            subsound.data.assign(32, 0);
            subsound.loopStart = 2;
            subsound.loopEnd = 10;
            bank.subsounds.push_back(subsound);
        }
        s_Bank = WriteFsb(bank);
    }
    return s_Bank;
}

void BM_OpenNamedBankFirst(benchmark::State& state)
{
    const FMOD_CODEC_DESCRIPTION& reader = fmodstandin::GetFsb5Codec();
    for (auto _ : state)
    {
        CodecMemoryFile bank(NamedBank().data(), NamedBank().size());
        reader.open(&bank.State(), FMOD_SOFTWARE | FMOD_CREATESAMPLE, nullptr);
        reader.close(&bank.State());
    }
}
BENCHMARK(BM_OpenNamedBankFirst)->Unit(benchmark::kMicrosecond);

void BM_OpenNamedBankShared(benchmark::State& state)
{
    const FMOD_CODEC_DESCRIPTION& reader = fmodstandin::GetFsb5Codec();
    CodecMemoryFile first(NamedBank().data(), NamedBank().size());
    reader.open(&first.State(), FMOD_SOFTWARE | FMOD_CREATESAMPLE, nullptr);
    for (auto _ : state)
    {
        CodecMemoryFile bank(NamedBank().data(), NamedBank().size());
        reader.open(&bank.State(), FMOD_SOFTWARE | FMOD_CREATESAMPLE, nullptr);
        reader.close(&bank.State());
    }
    reader.close(&first.State());
}
BENCHMARK(BM_OpenNamedBankShared)->Unit(benchmark::kMicrosecond);
} // namespace
