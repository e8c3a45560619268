// A downloaded WAV file read as the kit reads a download: opened by name through the registry of
// live streams and the download file callbacks, decoded by the kit's WAV reader, then played and
// positioned. The first byte picks sample or stream and how much of the file has arrived.
#include <cstring>
#include <vector>
#include "engine/audio/AudioDownloadStream.h"
#include "fuzz/FuzzSupport.h"
#include "platform/linux/fmod/FMODStandIn.h"
#include "tools/audio/AudioWriters.h"

namespace
{
class InputDownload : public IWWWStream
{
public:
    void Retain() override {}
    void Release() override {}
    bool IsInError() const override { return false; }
    bool IsDone() const override { return arrived == bytes.size(); }
    bool AreHeadersDone() const override { return true; }
    const uint8_t* GetData() const override { return bytes.data(); }
    uint32_t GetBytesDownloaded() const override { return arrived; }
    float GetProgress() const override { return 1.0f; }
    double GetTimeRemaining() const override { return 0.0; }
    bool IsSizeKnown() const override { return true; }
    uint32_t GetTotalSize() const override { return uint32_t(bytes.size()); }

    std::vector<uint8_t> bytes;
    uint32_t arrived = 0;
};

void Seed(const char* name, uint8_t selector, const std::vector<uint8_t>& file)
{
    std::vector<uint8_t> input(1, selector);
    input.insert(input.end(), file.begin(), file.end());
    WriteFuzzSeed(name, input.data(), input.size());
}

void WriteSeeds()
{
    std::vector<float> tone = MakeTone(440.0, 0.5, 0.02, 22050, 2);
    Seed("pcm16", 0, WriteWav(tone, 2, 22050, WavEncoding::Pcm16, WavLoop{10, 200}));
    Seed("float-stream", 1, WriteWav(tone, 2, 22050, WavEncoding::Float32));
    Seed("adpcm-partial", 0x82, WriteWav(tone, 2, 22050, WavEncoding::ImaAdpcm));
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
    if (size < 2 || size > 1 << 20)
        return 0;
    uint8_t selector = data[0];
    InputDownload download;
    download.bytes.assign(data + 1, data + size);
    // Some of the file may not have arrived: reads past it are not ready.
    download.arrived = (selector & 0x80) != 0 ? uint32_t(download.bytes.size() * ((selector >> 2) & 0x1F) / 32) : uint32_t(download.bytes.size());
    const char* name = RegisterAudioDownloadStream(&download);
    FMOD_CREATESOUNDEXINFO info{};
    info.cbsize = sizeof(info);
    info.suggestedsoundtype = FMOD_SOUND_TYPE_WAV;
    info.useropen = &DownloadFileOpen;
    info.userclose = &DownloadFileClose;
    info.userread = &DownloadFileRead;
    info.userseek = &DownloadFileSeek;
    FMOD_MODE mode = FMOD_SOFTWARE | ((selector & 1) != 0 ? FMOD_CREATESTREAM : FMOD_CREATESAMPLE);
    FMOD::Sound* sound = nullptr;
    if (s_System->createSound(name, mode, &info, &sound) == FMOD_OK)
    {
        FMOD::Channel* channel = nullptr;
        if (s_System->playSound(FMOD_CHANNEL_FREE, sound, false, &channel) == FMOD_OK)
        {
            fmodstandin::AsImpl(s_System).Mix(500);
            unsigned int length = 0;
            sound->getLength(&length, FMOD_TIMEUNIT_PCM);
            if (length > 2 && channel->setPosition(length / 2, FMOD_TIMEUNIT_PCM) == FMOD_OK)
                fmodstandin::AsImpl(s_System).Mix(300);
        }
        sound->release();
    }
    UnregisterAudioDownloadStream(&download);
    return 0;
}
