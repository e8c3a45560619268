// The FSB5 sample-bank reader on outside data. The first byte picks the open (sample or stream,
// compressed, low-memory, an inclusion list of one subsound); the rest is the bank. Every exposed
// subsound is positioned at its start and in its middle and read; then the bank is closed.
#include <cstring>
#include <vector>
#include "fuzz/FuzzSupport.h"
#include "platform/linux/fmod/Fsb5Codec.h"
#include "platform/linux/fmod/FMODStandIn.h"
#include "tools/audio/AudioWriters.h"
#include "tools/audio/CodecMemoryFile.h"
#include "tools/audio/FsbWriter.h"

namespace
{
void Seed(const char* name, uint8_t selector, const FsbBank& bank)
{
    std::vector<uint8_t> input(1, selector);
    std::vector<uint8_t> bytes = WriteFsb(bank);
    input.insert(input.end(), bytes.begin(), bytes.end());
    WriteFuzzSeed(name, input.data(), input.size());
}

void WriteSeeds()
{
    const uint32_t codecs[] = {kFsbPcm8, kFsbPcm16, kFsbPcmFloat, kFsbImaAdpcm, kFsbVorbis};
    for (uint32_t codec : codecs)
        for (bool compact : {true, false})
        {
            if (!compact && codec != kFsbVorbis)
                continue;
            FsbBank bank;
            bank.codec = codec;
            bank.compactVorbis = compact ? 1 : 0;
            bank.identity[0] = uint8_t(codec);
            for (int channels : {1, 2})
            {
                FsbSubsound subsound;
                MakeFsbSubsound(MakeTone(440.0, 0.5, 0.05 * channels, 48000, channels), channels, 48000, codec, subsound, false, compact);
                subsound.name = channels == 1 ? "mono" : "stereo";
                subsound.loopStart = 10;
                subsound.loopEnd = 100;
                subsound.syncPoints = {{5, "cue"}};
                bank.subsounds.push_back(subsound);
            }
            std::string name = "codec" + std::to_string(codec) + (compact ? "" : "-inline");
            Seed(name.c_str(), uint8_t(codec), bank);
            Seed((name + "-stream-list").c_str(), 0x80 | 0x10 | 0x01, bank);
        }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzProcess();
    if (FuzzSeedFolder() != nullptr)
    {
        WriteSeeds();
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 1 << 20)
        return 0;
    uint8_t selector = data[0];
    CodecMemoryFile file(data + 1, size - 1);
    FMOD_CODEC_STATE& state = file.State();
    FMOD_MODE mode = FMOD_SOFTWARE | ((selector & 0x80) != 0 ? FMOD_CREATESTREAM : FMOD_CREATESAMPLE);
    if ((selector & 0x40) != 0)
        mode |= FMOD_CREATECOMPRESSEDSAMPLE;
    if ((selector & 0x20) != 0)
        mode |= 0x08000000;
    int32_t list[1] = {selector & 0x0F};
    FMOD_CREATESOUNDEXINFO info{};
    if ((selector & 0x10) != 0)
    {
        info.numsubsounds = 1;
        info.inclusionlist = list;
        info.inclusionlistnum = 1;
    }
    const FMOD_CODEC_DESCRIPTION& codec = fmodstandin::GetFsb5Codec();
    if (codec.open(&state, mode, &info) != FMOD_OK)
        return 0;
    std::vector<uint8_t> buffer(8192);
    for (int i = 0; i < state.numsubsounds; ++i)
    {
        codec.soundcreated(&state, i, nullptr);
        uint32_t length = state.waveformat[i].lengthpcm;
        for (uint32_t position : {0u, length / 2})
        {
            if (codec.setposition(&state, i, position, FMOD_TIMEUNIT_PCM) != FMOD_OK)
                continue;
            for (int reads = 0; reads < 4; ++reads)
            {
                unsigned int got = 0;
                if (codec.read(&state, buffer.data(), unsigned(buffer.size()), &got) != FMOD_OK)
                    break;
            }
        }
    }
    codec.close(&state);
    return 0;
}
