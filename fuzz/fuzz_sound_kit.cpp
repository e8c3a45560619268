// The sound kit stand-in's codec host on outside data: RIFF WAV (PCM 8/16/24/32, float, IMA
// ADPCM, loop points), Ogg Vorbis files, tracker modules and raw data. The first byte picks sample or stream and auto or raw; the
// rest is the file. An opened sound is played, mixed, positioned and mixed again.
#include <cstring>
#include <vector>
#include "fuzz/FuzzSupport.h"
#include "platform/linux/fmod/FMODStandIn.h"

namespace
{
std::vector<uint8_t> Wav(uint16_t tag, uint16_t channels, uint16_t bits, uint16_t blockAlign, const std::vector<uint8_t>& data, bool loop)
{
    std::vector<uint8_t> bytes;
    auto put = [&](const void* p, size_t n) { bytes.insert(bytes.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n); };
    auto put32 = [&](uint32_t v) { put(&v, 4); };
    auto put16 = [&](uint16_t v) { put(&v, 2); };
    put("RIFF", 4);
    put32(0);
    put("WAVEfmt ", 8);
    put32(tag == 0x11 ? 20 : 16);
    put16(tag);
    put16(channels);
    put32(22050);
    put32(22050u * blockAlign);
    put16(blockAlign);
    put16(bits);
    if (tag == 0x11)
    {
        put16(2);
        put16(uint16_t((blockAlign / channels - 4) * 2 + 1));
    }
    if (loop)
    {
        put("smpl", 4);
        put32(60);
        std::vector<uint8_t> smpl(60, 0);
        uint32_t one = 1, start = 2, end = 6;
        memcpy(smpl.data() + 28, &one, 4);
        memcpy(smpl.data() + 44, &start, 4);
        memcpy(smpl.data() + 48, &end, 4);
        put(smpl.data(), smpl.size());
    }
    put("data", 4);
    put32(uint32_t(data.size()));
    put(data.data(), data.size());
    uint32_t riff = uint32_t(bytes.size() - 8);
    memcpy(bytes.data() + 4, &riff, 4);
    return bytes;
}

void Seed(const char* name, uint8_t selector, const std::vector<uint8_t>& file)
{
    std::vector<uint8_t> input(1, selector);
    input.insert(input.end(), file.begin(), file.end());
    WriteFuzzSeed(name, input.data(), input.size());
}

void WriteSeeds()
{
    std::vector<uint8_t> pcm(64);
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = uint8_t(i * 37);
    Seed("pcm16-sample", 0, Wav(1, 1, 16, 2, pcm, true));
    Seed("pcm8-stream", 1, Wav(1, 2, 8, 2, pcm, false));
    Seed("pcm24", 0, Wav(1, 1, 24, 3, std::vector<uint8_t>(pcm.begin(), pcm.begin() + 63), false));
    Seed("float", 1, Wav(3, 2, 32, 8, pcm, false));
    std::vector<uint8_t> adpcm(2 * 36, 0x5A);
    adpcm[0] = 10;
    adpcm[2] = 30;
    adpcm[4] = 0xF0;
    adpcm[6] = 88;
    Seed("adpcm-stereo", 0, Wav(0x11, 2, 4, 72, adpcm, false));
    Seed("raw", 2, pcm);
}

FMOD::System* s_System = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzProcess();
    if (FuzzSeedFolder() != nullptr)
    {
        WriteSeeds();
        std::exit(0);
    }
    fmodstandin::GetHostSettings().captureLimitFrames = 0;
    FMOD::System_Create(&s_System);
    s_System->init(8, 0, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    uint8_t selector = data[0];
    FMOD_MODE mode = FMOD_OPENMEMORY | ((selector & 1) != 0 ? FMOD_CREATESTREAM : FMOD_CREATESAMPLE) | ((selector & 2) != 0 ? FMOD_OPENRAW : 0);
    FMOD_CREATESOUNDEXINFO info{};
    info.cbsize = sizeof(info);
    info.length = uint32_t(size - 1);
    info.numchannels = 1 + (selector >> 4) % 4;
    info.defaultfrequency = 22050;
    info.format = FMOD_SOUND_FORMAT(1 + (selector >> 2) % 5);
    std::vector<uint8_t> file(data + 1, data + size);
    FMOD::Sound* sound = nullptr;
    if (s_System->createSound(reinterpret_cast<const char*>(file.data()), mode, &info, &sound) != FMOD_OK)
        return 0;
    int subsounds = 0;
    sound->getNumSubSounds(&subsounds);
    FMOD::Channel* channel = nullptr;
    if (s_System->playSound(FMOD_CHANNEL_FREE, sound, false, &channel) == FMOD_OK)
    {
        channel->setFrequency(30000.0f);
        fmodstandin::AsImpl(s_System).Mix(700);
        unsigned int length = 0;
        sound->getLength(&length, FMOD_TIMEUNIT_PCM);
        if (length > 2 && channel->setPosition(length / 2, FMOD_TIMEUNIT_PCM) == FMOD_OK)
            fmodstandin::AsImpl(s_System).Mix(300);
    }
    sound->release();
    return 0;
}
