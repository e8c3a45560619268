// The audio clip asset: a SampleClip whose data is a subsound of a sample bank in a streamed
// resource, or (through its legacy record) a clip fed from outside the asset data: a download,
// a movie's queued PCM, or a script's PCM reader.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "engine/audio/SampleClip.h"

class IWWWStream;

// The script side of a script-made clip: it fills a piece of the shared sample array (at most the
// array's capacity per call) and is told positions.
class AudioClipPCMReader
{
public:
    virtual ~AudioClipPCMReader() = default;
    // False when the script raised.
    virtual bool Read(float* samples, uint32_t count) = 0;
    virtual void SetPosition(int32_t position) = 0;
};

// Clips fed from outside their asset data; made on first need.
struct AudioClipLegacyData
{
    int32_t soundType = 0;
    int32_t soundFormat = 0;
    std::vector<uint8_t> pcmQueue;    // a movie's queued bytes
    int32_t userPCM = 0;
    int32_t userLength = 0;           // samples of a user-PCM clip
    bool userStream = true;
    IWWWStream* download = nullptr;   // retained
    std::string downloadName;         // the registered stream's name, kept past its unregistering
    bool active = false;
    void* movie = nullptr;
    AudioClipPCMReader* reader = nullptr;   // owned
    bool streamed = false;
    bool compressed = false;
};

class AudioClip : public SampleClip
{
    REDER_DECLARE_CLASS(AudioClip, SampleClip)
    REDER_DECLARE_TRANSFER()
public:
    explicit AudioClip(MemLabelId label);
    ~AudioClip() override;

    void AwakeAfterThreadedLoad() override;
    void AwakeAfterLoad(AwakeMode mode) override;
    void CleanupBeforeDestroy() override;
    void OnDomainUnload() override;

    bool Reload();
    void ReleaseSound();
    SoundHandle CreateSound();
    // A clip fed by a download (a type of 0 is found from the URL's extension) or a movie.
    bool InitStream(IWWWStream* download, const char* url, void* movie, bool streamed, bool compressed, int32_t type);
    // A script-made clip of `lengthSamples` frames, read through the reader (owned from here on).
    bool InitUserPCM(int32_t lengthSamples, int32_t channels, int32_t frequency, bool stream, AudioClipPCMReader* reader);

    uint32_t GetSampleCount() const;
    uint32_t GetFrequency() const;
    float GetLengthSeconds() const;
    void* GetMovie() const { return m_Legacy != nullptr ? m_Legacy->movie : nullptr; }
    const AudioClipLegacyData* GetLegacy() const { return m_Legacy; }
    // Movie-fed clips: bytes are queued by the movie and taken by the kit.
    void QueueAudioData(const void* data, uint32_t size);
    bool GetQueuedAudioData(void* destination, uint32_t size);

    // The kit's callbacks for clips fed from outside.
    static FMOD_RESULT moviepcmread(FMOD_SOUND* sound, void* data, unsigned int size);
    static FMOD_RESULT ScriptPCMReadCallback(FMOD_SOUND* sound, void* data, unsigned int size);
    static FMOD_RESULT ScriptPCMSetPositionCallback(FMOD_SOUND* sound, int subsound, unsigned int position, FMOD_TIMEUNIT unit);

private:
    AudioClipLegacyData& Legacy();
    SoundHandle CreateDownloadSound();

    AudioClipLegacyData* m_Legacy = nullptr;
    SoundHandle::Instance* m_PendingSound = nullptr;
};

// The kit's sound type of a URL's extension (compared lowered): 0 when unknown.
int32_t AudioTypeFromExtension(const char* extension);
// A known type other than MPEG.
bool IsAudioTypeSupported(const char* url);
// The samples the shared script array holds; a request beyond it is served in pieces.
constexpr uint32_t kScriptPCMArrayCapacity = 4096;

template<class TransferFunction>
void AudioClip::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    transfer.Transfer(m_LoadType, "m_LoadType");
    transfer.Transfer(m_Channels, "m_Channels");
    transfer.Transfer(m_Frequency, "m_Frequency");
    transfer.Transfer(m_BitsPerSample, "m_BitsPerSample");
    transfer.Transfer(m_Length, "m_Length");
    transfer.Transfer(m_IsTrackerFormat, "m_IsTrackerFormat");
    transfer.Transfer(m_Ambisonic, "m_Ambisonic");
    transfer.Align();
    transfer.Transfer(m_SubsoundIndex, "m_SubsoundIndex");
    transfer.Transfer(m_PreloadAudioData, "m_PreloadAudioData");
    transfer.Transfer(m_LoadInBackground, "m_LoadInBackground");
    transfer.Transfer(m_Legacy3D, "m_Legacy3D");
    transfer.Align();
    transfer.Transfer(m_Resource, "m_Resource");
    transfer.Transfer(m_CompressionFormat, "m_CompressionFormat");
}
