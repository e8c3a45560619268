#include "engine/serialize/TransferImplement.h"
#include "engine/audio/AudioClip.h"
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>
#include "engine/audio/AudioDownloadStream.h"
#include "engine/audio/AudioManager.h"
#include "engine/core/memory/Memory.h"
#include "engine/audio/sound/SoundManager.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"

REDER_IMPLEMENT_CLASS(AudioClip, "AudioClip", "", 83, kTypeConcrete)
REDER_IMPLEMENT_TRANSFER(AudioClip)

namespace
{
// The one lock of every movie-fed clip's queue.
std::mutex& QueueLock()
{
    static std::mutex s_Lock;
    return s_Lock;
}

// The PCM array's lock: every script reader shares the one array.
std::mutex& PcmArrayLock()
{
    static std::mutex s_Lock;
    return s_Lock;
}

AudioClip* ClipOfSound(FMOD_SOUND* sound)
{
    void* userData = nullptr;
    if (sound == nullptr || sound->getUserData(&userData) != FMOD_OK)
        return nullptr;
    SoundHandle::Instance* instance = SoundInstanceFromUserData(userData);
    return instance != nullptr ? dynamic_cast<AudioClip*>(instance->GetSampleClip()) : nullptr;
}

// Saturates: negative and NaN give 0.
uint32_t SaturatedCount(double value)
{
    if (!(value > 0.0))
        return 0;
    return value >= double(UINT32_MAX) ? UINT32_MAX : uint32_t(value);
}

bool IsTrackerType(int32_t type)
{
    return type == FMOD_SOUND_TYPE_IT || type == FMOD_SOUND_TYPE_MOD || type == FMOD_SOUND_TYPE_S3M || type == FMOD_SOUND_TYPE_XM;
}

std::string ExtensionOf(const char* url)
{
    std::string text = url != nullptr ? url : "";
    size_t end = text.find_first_of("?#");
    text = text.substr(0, end);
    size_t slash = text.find_last_of('/');
    size_t dot = text.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string();
    return text.substr(dot + 1);
}
} // namespace

int32_t AudioTypeFromExtension(const char* extension)
{
    std::string lowered = extension != nullptr ? extension : "";
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    static const struct
    {
        const char* extension;
        int32_t type;
    } kTypes[] = {{"it", FMOD_SOUND_TYPE_IT},    {"mod", FMOD_SOUND_TYPE_MOD},       {"mp2", FMOD_SOUND_TYPE_MPEG}, {"mp3", FMOD_SOUND_TYPE_MPEG},
                  {"ogg", FMOD_SOUND_TYPE_OGGVORBIS}, {"s3m", FMOD_SOUND_TYPE_S3M}, {"wav", FMOD_SOUND_TYPE_WAV},  {"xm", FMOD_SOUND_TYPE_XM}};
    for (const auto& entry : kTypes)
        if (lowered == entry.extension)
            return entry.type;
    return FMOD_SOUND_TYPE_UNKNOWN;
}

bool IsAudioTypeSupported(const char* url)
{
    int32_t type = AudioTypeFromExtension(ExtensionOf(url).c_str());
    return type != FMOD_SOUND_TYPE_UNKNOWN && type != FMOD_SOUND_TYPE_MPEG;
}

AudioClip::AudioClip(MemLabelId label) : SampleClip(label) {}

AudioClip::~AudioClip()
{
    CleanupBeforeDestroy();
    delete m_Legacy;
}

AudioClipLegacyData& AudioClip::Legacy()
{
    if (m_Legacy == nullptr)
        m_Legacy = new AudioClipLegacyData();
    return *m_Legacy;
}

void AudioClip::AwakeAfterThreadedLoad()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->IsAudioDisabled() || !m_PreloadAudioData || m_LoadType == kStreaming || m_Resource.m_Source.empty())
        return;
    if (m_Resource.m_Size > UINT32_MAX || m_Resource.m_Offset > UINT32_MAX)
        return;
    CreateFMODSound(&m_PendingSound, m_Resource.m_Source.c_str(), GetOpenMode(), this, uint32_t(m_Resource.m_Size), uint32_t(m_Resource.m_Offset), nullptr);
}

void AudioClip::AwakeAfterLoad(AwakeMode mode)
{
    SampleClip::AwakeAfterLoad(mode);
    if (m_PendingSound != nullptr && IsAudioAvailable())
    {
        m_Sound = GetSoundManager()->IntegrateFMODSound(m_PendingSound, m_Resource, IsStreamed() ? uint32_t(kSoundFlagExclusive) : 0u, m_SubsoundIndex,
                                                        SoundHandleAPI::kLoadStateLoadingBase);
        m_PendingSound = nullptr;
        return;
    }
    if (m_PreloadAudioData && m_LoadType != kStreaming)
        Reload();
}

void AudioClip::CleanupBeforeDestroy()
{
    if (m_PendingSound != nullptr)
    {
        if (m_PendingSound->m_FSB != nullptr)
            m_PendingSound->m_FSB->release();
        m_PendingSound->m_FSB = nullptr;
        REDER_DELETE(m_PendingSound, kMemAudio);
        m_PendingSound = nullptr;
    }
    ReleaseSound();
    if (m_Legacy != nullptr)
    {
        if (m_Legacy->download != nullptr)
        {
            UnregisterAudioDownloadStream(m_Legacy->download);
            m_Legacy->download->Release();
            m_Legacy->download = nullptr;
        }
        delete m_Legacy->reader;
        m_Legacy->reader = nullptr;
    }
    m_ModifiedClipNode.Unlink();
}

void AudioClip::OnDomainUnload()
{
    // A script-fed clip's callbacks would call into the unloading domain.
    if (m_Legacy != nullptr && m_Legacy->userPCM != 0)
    {
        ReleaseSound();
        delete m_Legacy->reader;
        m_Legacy->reader = nullptr;
    }
}

bool AudioClip::Reload()
{
    ReleaseSound();
    m_Sound = CreateSound();
    return m_Sound.GetInstance() != nullptr;
}

void AudioClip::ReleaseSound()
{
    m_Sound.Release();
    if (!m_Resource.m_Source.empty() && IsAudioAvailable())
        GetSoundManager()->UnloadClip(this);
}

SoundHandle AudioClip::CreateDownloadSound()
{
    AudioClipLegacyData& legacy = *m_Legacy;
    SoundHandle::Instance* instance = GetAudioManager().CreateFMODSoundFromStream(legacy.download, legacy.soundType, legacy.soundFormat, m_Frequency, m_Channels,
                                                                               legacy.streamed, legacy.compressed, this);
    return GetSoundManager()->GetHandleFromFMODSound(instance, 0, this);
}

SoundHandle AudioClip::CreateSound()
{
    if (!IsAudioAvailable())
        return SoundHandle();
    if (m_Legacy == nullptr)
    {
        LoadSound();
        return m_Sound;
    }
    AudioClipLegacyData& legacy = *m_Legacy;
    if (legacy.active && legacy.download != nullptr)
    {
        // A sample plays once the whole download is there.
        if (!legacy.streamed && !legacy.download->IsDone())
            return SoundHandle();
        return CreateDownloadSound();
    }
    if (legacy.active && legacy.movie != nullptr)
        return GetSoundManager()->GetHandleFromFMODSound(GetAudioManager().CreateFMODSoundFromMovie(this), 0, this);
    if (!legacy.active && legacy.userPCM != 0)
    {
        FMOD_CREATESOUNDEXINFO info{};
        info.cbsize = sizeof(info);
        info.length = uint32_t(std::min<uint64_t>(uint64_t(m_Channels) * 4 * uint64_t(legacy.userLength), UINT32_MAX));
        info.numchannels = m_Channels;
        info.defaultfrequency = m_Frequency;
        info.format = FMOD_SOUND_FORMAT_PCMFLOAT;
        info.suggestedsoundtype = legacy.soundType;
        info.pcmreadcallback = &AudioClip::ScriptPCMReadCallback;
        info.pcmsetposcallback = &AudioClip::ScriptPCMSetPositionCallback;
        FMOD_MODE mode = legacy.userStream ? 0x4D2 : 0x552;
        SoundHandle handle;
        FMOD_RESULT result = GetSoundManager()->CreateSoundInternal(GetName(), mode, &info, handle, legacy.userStream ? uint32_t(kSoundFlagExclusive) : 0u, this);
        CheckFMODResult(result, "Modules/Audio/Public/AudioClip", __LINE__, "GetSoundManager()->CreateSoundInternal(GetName(), mode, &exinfo, m_Sound, 0, this)");
        return handle;
    }
    LoadSound();
    return m_Sound;
}

bool AudioClip::InitStream(IWWWStream* download, const char* url, void* movie, bool streamed, bool compressed, int32_t type)
{
    AudioClipLegacyData& legacy = Legacy();
    if (download != nullptr)
    {
        if (type == 0)
            type = AudioTypeFromExtension(ExtensionOf(url).c_str());
        if (type == 0)
        {
            ErrorStringObject(FormatString("Unable to determine the audio type from the URL (%s). Please specify the type.", url != nullptr ? url : "").c_str(),
                              GetInstanceID());
            return false;
        }
        if (streamed && IsTrackerType(type))
        {
            ErrorStringObject("Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime but must be fully downloaded before they can play.", GetInstanceID());
            return false;
        }
        download->Retain();
        legacy.download = download;
        legacy.downloadName = RegisterAudioDownloadStream(download);
        legacy.soundType = type;
        m_IsTrackerFormat = IsTrackerType(type);
        legacy.active = true;
        legacy.streamed = streamed;
        legacy.compressed = compressed;
        {
            std::lock_guard<std::mutex> lock(QueueLock());
            legacy.pcmQueue.reserve(65536);
        }
        Reload();
    }
    if (movie != nullptr)
    {
        legacy.movie = movie;
        if (legacy.download != nullptr)
        {
            UnregisterAudioDownloadStream(legacy.download);
            legacy.download->Release();
            legacy.download = nullptr;
        }
        m_Frequency = 22050;
        m_Channels = 1;
        m_BitsPerSample = 16;
        legacy.soundFormat = FMOD_SOUND_FORMAT_PCM16;
        legacy.soundType = FMOD_SOUND_TYPE_RAW;
        legacy.active = true;
        Reload();
    }
    return true;
}

bool AudioClip::InitUserPCM(int32_t lengthSamples, int32_t channels, int32_t frequency, bool stream, AudioClipPCMReader* reader)
{
    AudioClipLegacyData& legacy = Legacy();
    delete legacy.reader;
    legacy.reader = reader;
    legacy.userPCM = 1;
    legacy.userLength = std::max(lengthSamples, 0);
    legacy.userStream = stream;
    legacy.soundFormat = FMOD_SOUND_FORMAT_PCMFLOAT;
    legacy.soundType = FMOD_SOUND_TYPE_USER;
    m_Channels = channels;
    m_Frequency = frequency;
    m_Length = frequency > 0 ? float(double(legacy.userLength) / double(frequency)) : 0.0f;
    return Reload();
}

uint32_t AudioClip::GetSampleCount() const
{
    if (!IsAudioAvailable() || m_Legacy == nullptr)
        return SaturatedCount(std::floor(double(m_Length) * double(m_Frequency) + 0.5));
    if (m_Legacy->movie != nullptr)
        return 0;
    return m_Sound.GetLengthPCM();
}

uint32_t AudioClip::GetFrequency() const
{
    if (IsAudioAvailable() && m_Legacy != nullptr && m_Sound.GetInstance() != nullptr)
        return SaturatedCount(double(m_Sound.GetFrequency()));
    return uint32_t(std::max(m_Frequency, 0));
}

float AudioClip::GetLengthSeconds() const
{
    if (!IsAudioAvailable() || m_Legacy == nullptr)
        return m_Length;
    if (m_Legacy->movie != nullptr)
        return 0.0f;
    return m_Sound.GetLengthMS() / 1000.0f;
}

void AudioClip::QueueAudioData(const void* data, uint32_t size)
{
    std::lock_guard<std::mutex> lock(QueueLock());
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    Legacy().pcmQueue.insert(Legacy().pcmQueue.end(), bytes, bytes + size);
}

bool AudioClip::GetQueuedAudioData(void* destination, uint32_t size)
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->IsAudioDisabled() || m_Legacy == nullptr)
        return false;
    std::lock_guard<std::mutex> lock(QueueLock());
    std::vector<uint8_t>& queue = m_Legacy->pcmQueue;
    if (queue.size() < size)
        return false;
    memcpy(destination, queue.data(), size);
    queue.erase(queue.begin(), queue.begin() + ptrdiff_t(size));
    return true;
}

FMOD_RESULT AudioClip::moviepcmread(FMOD_SOUND* sound, void* data, unsigned int size)
{
    AudioClip* clip = ClipOfSound(sound);
    if (clip == nullptr)
        return FMOD_ERR_FILE_NOTFOUND;
    return clip->GetQueuedAudioData(data, size) ? FMOD_OK : FMOD_ERR_NOTREADY;
}

FMOD_RESULT AudioClip::ScriptPCMReadCallback(FMOD_SOUND* sound, void* data, unsigned int size)
{
    AudioClip* clip = ClipOfSound(sound);
    if (clip == nullptr)
        return FMOD_ERR_FILE_EOF;
    if (clip->m_Legacy == nullptr)
    {
        ErrorString("Trying to call static FMOD_RESULT AudioClip::ScriptPCMReadCallback(FMOD_SOUND *, void *, unsigned int) on non-legacy AudioClip!");
        return FMOD_ERR_INVALID_PARAM;
    }
    AudioClipPCMReader* reader = clip->m_Legacy->reader;
    if (reader == nullptr)
        return FMOD_ERR_FILE_EOF;
    // The shared array holds kScriptPCMArrayCapacity samples: larger requests go in pieces.
    std::lock_guard<std::mutex> lock(PcmArrayLock());
    static float s_Array[kScriptPCMArrayCapacity];
    float* out = static_cast<float*>(data);
    uint32_t samples = size / 4;
    for (uint32_t done = 0; done < samples;)
    {
        uint32_t piece = std::min(samples - done, kScriptPCMArrayCapacity);
        if (!reader->Read(s_Array, piece))
            break;
        memcpy(out + done, s_Array, size_t(piece) * 4);
        done += piece;
    }
    return FMOD_OK;
}

FMOD_RESULT AudioClip::ScriptPCMSetPositionCallback(FMOD_SOUND* sound, int, unsigned int position, FMOD_TIMEUNIT)
{
    AudioClip* clip = ClipOfSound(sound);
    if (clip == nullptr)
        return FMOD_ERR_FILE_COULDNOTSEEK;
    if (clip->m_Legacy == nullptr)
    {
        ErrorString("Trying to call static FMOD_RESULT AudioClip::ScriptPCMSetPositionCallback(FMOD_SOUND *, int, unsigned int, FMOD_TIMEUNIT) on non-legacy AudioClip!");
        return FMOD_ERR_INVALID_PARAM;
    }
    if (clip->m_Legacy->reader != nullptr)
        clip->m_Legacy->reader->SetPosition(int32_t(std::min<unsigned int>(position, INT32_MAX)));
    return FMOD_OK;
}
