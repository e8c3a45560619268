#include "engine/audio/AudioManager.h"
#include <algorithm>
#include <cstring>
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioCustomFilter.h"
#include "engine/audio/AudioDownloadStream.h"
#include "engine/audio/AudioScriptBuffers.h"
#include "engine/audio/AudioEffectPlugins.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSampleProviderChannel.h"
#include "engine/audio/Director/AudioPlayableOutput.h"
#include "engine/audio/sound/SoundManager.h"
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/commandline/CommandLine.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/system/CoreFileSystem.h"
#include "engine/core/text/StringFormat.h"
#include "engine/files/FileAccessor.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/TimeManager.h"
#include "engine/objects/Transform.h"
#include "engine/objects/TypeRegistry.h"
#include "engine/player/GraphicsDeviceEvents.h"
#include "engine/player/PlayerPause.h"
#include "engine/player/PlayerSettings.h"
#include "engine/scripting/ManagedMethodCall.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/lookup/ModuleLookupTables.h"
#include "engine/serialize/TransferImplement.h"

REDER_IMPLEMENT_CLASS(AudioManager, "AudioManager", "", 11, kTypeConcrete)

namespace
{
constexpr uint32_t kWantedDebugLevel = 0x9000000;
constexpr int kValidateLineWithoutFile = 539;

GlobalAudioState s_GlobalAudioState{};

// Kit memory goes through the engine's labelled allocator, labelled by the kit's memory type.
MemLabelId LabelForKitMemory(FMOD_MEMORY_TYPE type)
{
    switch (type & 0xFFFFu)
    {
    case FMOD_MEMORY_STREAM_FILE:
    case FMOD_MEMORY_STREAM_DECODE: return kMemFMODStream;
    case FMOD_MEMORY_SAMPLEDATA: return kMemFMODSample;
    case FMOD_MEMORY_DSP_OUTPUTBUFFER: return kMemFMODExtraDSP;
    default: return kMemFMOD;
    }
}

void* KitAlloc(unsigned int size, FMOD_MEMORY_TYPE type, const char*)
{
    return MallocWithLabel(size, 16, LabelForKitMemory(type), kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
}

void* KitRealloc(void* block, unsigned int size, FMOD_MEMORY_TYPE type, const char*)
{
    return ReallocWithLabel(block, size, 16, LabelForKitMemory(type), kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
}

void KitFree(void* block, FMOD_MEMORY_TYPE type, const char*)
{
    FreeWithLabel(block, LabelForKitMemory(type));
}

// A stored clip path reaches files only through the engine's file systems: absolute paths and
// parent steps are refused.
bool IsPlainRelativePath(const char* name)
{
    if (name == nullptr || name[0] == '\0' || name[0] == '/' || name[0] == '\\')
        return false;
    const char* part = name;
    while (true)
    {
        const char* end = part;
        while (*end != '\0' && *end != '/' && *end != '\\')
            ++end;
        if (end - part == 2 && part[0] == '.' && part[1] == '.')
            return false;
        if (*end == '\0')
            return true;
        part = end + 1;
    }
}

FMOD_RESULT KitFileOpen(const char* name, int, unsigned int* fileSize, void** handle, void**)
{
    if (!IsPlainRelativePath(name))
    {
        ErrorString(FormatString("Audio: refused to open \"%s\": sound data is read only through the player's files.", name != nullptr ? name : "").c_str());
        return FMOD_ERR_FILE_NOTFOUND;
    }
    FileAccessor* file = REDER_NEW(FileAccessor, kMemAudio)();
    if (file == nullptr)
        return FMOD_ERR_MEMORY;
    if (!file->Open(name, kFileRead, 0) || file->Size() > UINT32_MAX)
    {
        REDER_DELETE(file, kMemAudio);
        return FMOD_ERR_FILE_NOTFOUND;
    }
    *fileSize = unsigned(file->Size());
    *handle = file;
    return FMOD_OK;
}

FMOD_RESULT KitFileClose(void* handle, void*)
{
    if (handle == nullptr)
        return FMOD_ERR_FILE_BAD;
    FileAccessor* file = static_cast<FileAccessor*>(handle);
    bool closed = file->Close();
    REDER_DELETE(file, kMemAudio);
    return closed ? FMOD_OK : FMOD_ERR_FILE_BAD;
}

FMOD_RESULT KitFileRead(void* handle, void* buffer, unsigned int size, unsigned int* bytesRead, void*)
{
    if (handle == nullptr)
        return FMOD_ERR_INTERNAL;
    uint64_t got = 0;
    if (!static_cast<FileAccessor*>(handle)->Read(size, buffer, got))
        return FMOD_ERR_FILE_BAD;
    *bytesRead = unsigned(got);
    return got < size ? FMOD_ERR_FILE_EOF : FMOD_OK;
}

FMOD_RESULT KitFileSeek(void* handle, unsigned int position, void*)
{
    if (handle == nullptr)
        return FMOD_ERR_INTERNAL;
    return static_cast<FileAccessor*>(handle)->Seek(int64_t(position), 1) ? FMOD_OK : FMOD_ERR_FILE_BAD;
}

float KitRolloff(FMOD_CHANNEL*, float)
{
    // Distance attenuation is the sources' own.
    return 1.0f;
}

FMOD_RESULT KitSystemCallback(FMOD_SYSTEM* system, FMOD_SYSTEM_CALLBACKTYPE type, void*, void* commanddata2)
{
    if (type == FMOD_SYSTEM_CALLBACKTYPE_THREADCREATED)
        return commanddata2 != nullptr ? FMOD_ERR_INVALID_PARAM : FMOD_OK;
    if (type != FMOD_SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED)
        return FMOD_OK;
    int drivers = 0;
    if (system->getNumDrivers(&drivers) != FMOD_OK || drivers == 0)
        return FMOD_OK;
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return FMOD_OK;
    uint8_t current[16];
    memcpy(current, manager->m_DeviceGUID, 16);
    if (manager->SetOutputDevice(current))
    {
        manager->m_ConfigurationChanged = true;
        manager->m_DeviceChanged = true;
    }
    else
    {
        WarningString("Default audio device was changed, but the audio system failed to initialize it. Attempting to reset sound system.");
        manager->m_ResetRequested = true;
    }
    return FMOD_OK;
}

// The recorder output plug-in: one driver, and the output format it records in.
struct RecorderGlobals
{
    FMOD_OUTPUT_STATE* state = nullptr;
    int rate = 0;
    int channels = 0;
} s_Recorder;

FMOD_RESULT RecorderDriverCount(FMOD_OUTPUT_STATE*, int* count)
{
    *count = 1;
    return FMOD_OK;
}

FMOD_RESULT RecorderDriverName(FMOD_OUTPUT_STATE*, int, char* name, int length)
{
    if (name != nullptr && length > 0)
        snprintf(name, size_t(length), "%s", "RederAudioRenderer");
    return FMOD_OK;
}

FMOD_RESULT RecorderInit(FMOD_OUTPUT_STATE* state, int, FMOD_INITFLAGS, int* rate, int channels, FMOD_SOUND_FORMAT* format, int, int, void*)
{
    s_Recorder.state = state;
    s_Recorder.rate = rate != nullptr ? *rate : 0;
    s_Recorder.channels = channels;
    if (format != nullptr)
        *format = FMOD_SOUND_FORMAT_PCMFLOAT;
    return FMOD_OK;
}

FMOD_OUTPUT_DESCRIPTION MakeRecorderDescription()
{
    FMOD_OUTPUT_DESCRIPTION description{};
    description.name = "RederAudioRenderer";
    description.version = 0x10000;
    description.polling = 0;
    description.getnumdrivers = &RecorderDriverCount;
    description.getdrivername = &RecorderDriverName;
    description.init = &RecorderInit;
    return description;
}

// "MasterDSP": counts the audio clock and passes the block through.
int32_t MasterDSPProcess(AudioEffectState* state, float* in, float* out, uint32_t length, int32_t, int32_t outChannels)
{
    GlobalAudioState* global = static_cast<GlobalAudioState*>(state->effectData);
    global->dspClock += length;
    memcpy(out, in, size_t(length) * size_t(outChannels) * sizeof(float));
    return 0;
}

void InvokeManagedConfigurationChanged(bool deviceWasChanged)
{
    LookupTableSlot* table = GetAudioModuleLookupTable();
    ManagedMethod* method = table != nullptr ? table[kAudio_AudioSettings_InvokeOnAudioConfigurationChanged].method : nullptr;
    if (method == nullptr)
        return;
    ManagedMethodCall call(nullptr, method);
    call.AddBoolean(deviceWasChanged);
    System::Object* thrown = nullptr;
    call.Invoke(&thrown);
}

void InvokeManagedManagerUpdate()
{
    LookupTableSlot* table = GetAudioModuleLookupTable();
    ManagedMethod* method = table != nullptr ? table[kAudio_AudioSettings_InvokeOnAudioManagerUpdate].method : nullptr;
    if (method == nullptr)
        return;
    ManagedMethodCall call(nullptr, method);
    System::Object* thrown = nullptr;
    call.Invoke(&thrown);
}

void InvokeManagedSourcePlay(AudioSource* source)
{
    LookupTableSlot* table = GetAudioModuleLookupTable();
    ManagedMethod* method = table != nullptr ? table[kAudio_AudioSettings_InvokeOnAudioSourcePlay].method : nullptr;
    if (method == nullptr)
        return;
    ManagedMethodCall call(nullptr, method);
    call.AddObject(GetOrCreateManagedObject(source));
    System::Object* thrown = nullptr;
    call.Invoke(&thrown);
}

AudioManagedCallbacks s_ManagedCallbacks{&InvokeManagedConfigurationChanged, &InvokeManagedManagerUpdate, &InvokeManagedSourcePlay};

int32_t ClampInt(int32_t value, int32_t low, int32_t high)
{
    return value < low ? low : value > high ? high : value;
}

float ClampVolume(float value, float high)
{
    return value < 0.0f ? 0.0f : std::min(value, high);
}

#define LOG_FMOD(call, text) CheckFMODResult((call), "Modules/Audio/Public/AudioManager", __LINE__, text)
} // namespace

GlobalAudioState& GetGlobalAudioState()
{
    return s_GlobalAudioState;
}

AudioManagedCallbacks& GetAudioManagedCallbacks()
{
    return s_ManagedCallbacks;
}

void CheckFMODResult(FMOD_RESULT result, const char* file, int line, const char* call)
{
    if (result == FMOD_OK)
        return;
    core::string message = FormatString("%s(%d) : Error executing %s (%s)", file, line, call, FMOD_ErrorString(result));
    DebugStringToFile(message.c_str(), "", 15, kError);
}

AudioManager& GetAudioManager()
{
    return *static_cast<AudioManager*>(GetGameManagerByIndex(kManagerAudioManager));
}

AudioManager* GetAudioManagerPtr()
{
    return static_cast<AudioManager*>(FindGameManagerByIndex(kManagerAudioManager));
}

AudioManager::AudioManager(MemLabelId label) : GlobalGameManager(label), m_EffectPlugins(kMemAudio)
{
    ResetToDefaults();
    memset(&m_ListenerSpatializerData, 0, sizeof(m_ListenerSpatializerData));
    for (int i = 0; i < 4; ++i)
        m_ListenerSpatializerData.listenerMatrix[i * 5] = m_ListenerSpatializerData.sourceMatrix[i * 5] = 1.0f;
    GetGlobalCallbacks().audioConfigurationChanged.RegisterCallback(&AudioManager::OnAudioConfigurationChanged, this);
}

// A new output configuration may change the block size: the script arrays follow it.
void AudioManager::OnAudioConfigurationChanged(void* manager)
{
    AudioManager& self = *static_cast<AudioManager*>(manager);
    AudioScriptBuffers* buffers = self.GetScriptBuffers();
    if (!self.IsAudioDisabled())
        buffers->Allocate(self.m_FMODSystem);
}

SoundHandle::Instance* AudioManager::CreateFMODSoundFromStream(IWWWStream* stream, int32_t soundType, int32_t format, int32_t frequency, int32_t channels,
                                                              bool createStream, bool createCompressedSample, SampleClip* clip)
{
    if (m_FMODSystem == nullptr || m_SoundManager == nullptr)
        return nullptr;
    FMOD_CREATESOUNDEXINFO info{};
    info.cbsize = sizeof(info);
    info.numchannels = channels;
    info.defaultfrequency = frequency;
    info.format = FMOD_SOUND_FORMAT(format);
    info.decodebuffersize = 16384;
    info.suggestedsoundtype = FMOD_SOUND_TYPE(soundType);
    info.userdata = stream;
    info.useropen = &DownloadFileOpen;
    info.userclose = &DownloadFileClose;
    info.userread = &DownloadFileRead;
    info.userseek = &DownloadFileSeek;
    FMOD_MODE mode = FMOD_LOOP_OFF | FMOD_3D | FMOD_SOFTWARE;
    mode |= soundType == FMOD_SOUND_TYPE_MPEG ? FMOD_MPEGSEARCH : FMOD_IGNORETAGS;
    mode |= createStream ? FMOD_CREATESTREAM : createCompressedSample ? FMOD_CREATECOMPRESSEDSAMPLE : FMOD_CREATESAMPLE;
    if (soundType == FMOD_SOUND_TYPE_RAW)
        mode |= FMOD_OPENRAW;
    const std::string name = AudioDownloadStreamName(stream);
    SoundHandle::Instance* instance = nullptr;
    FMOD_RESULT result = CreateFMODSound(&instance, name.c_str(), mode, clip, 0, 0, &info);
    if (result != FMOD_OK)
    {
        m_LastErrorString = FMOD_ErrorString(result);
        m_LastError = int32_t(result);
        return nullptr;
    }
    return instance;
}

SoundHandle::Instance* AudioManager::CreateFMODSoundFromMovie(AudioClip* clip)
{
    if (m_FMODSystem == nullptr || m_SoundManager == nullptr)
        return nullptr;
    FMOD_CREATESOUNDEXINFO info{};
    info.cbsize = sizeof(info);
    info.length = UINT32_MAX;
    info.numchannels = 1;
    info.defaultfrequency = 22050;
    info.format = FMOD_SOUND_FORMAT_PCM16;
    info.decodebuffersize = 4096;
    info.pcmreadcallback = &AudioClip::moviepcmread;
    info.userdata = clip;
    SoundHandle::Instance* instance = nullptr;
    FMOD_RESULT result = CreateFMODSound(&instance, nullptr, FMOD_MODE(0x20004D1), clip, 0, 0, &info);
    if (!ValidateFMODResult(result, "Failed to create FMOD sound from movie"))
        return nullptr;
    return instance;
}

AudioScriptBuffers* AudioManager::GetScriptBuffers()
{
    if (m_ScriptBufferManager == nullptr)
    {
        m_ScriptBufferManager = REDER_NEW(AudioScriptBuffers, kMemAudio)();
        if (!IsAudioDisabled())
            m_ScriptBufferManager->Allocate(m_FMODSystem);
    }
    return m_ScriptBufferManager;
}

AudioManager::~AudioManager()
{
    Cleanup();
}

void AudioManager::ResetToDefaults()
{
    m_Volume = 1.0f;
    m_RolloffScale = 1.0f;
    m_DopplerFactor = 1.0f;
    m_DefaultSpeakerMode = 2;
    m_SampleRate = 0;
    m_DSPBufferSize = 0;
    m_VirtualVoiceCount = 512;
    m_RealVoiceCount = 32;
    m_SpatializerPlugin.clear();
    m_AmbisonicDecoderPlugin.clear();
    m_DisableAudio = false;
    m_VirtualizeEffects = true;
    m_RequestedDSPBufferSize = 0;
    memset(m_RequestedDeviceGUID, 0, 16);
    memset(m_DeviceGUID, 0, 16);
}

void AudioManager::CheckConsistency()
{
    m_Volume = ClampVolume(m_Volume, 1.0f);
    m_RolloffScale = ClampVolume(m_RolloffScale, 10.0f);
    m_DopplerFactor = ClampVolume(m_DopplerFactor, 10.0f);
    m_DefaultSpeakerMode = ClampInt(m_DefaultSpeakerMode, 1, 7);
    m_SampleRate = ClampInt(m_SampleRate, 0, 96000);
    m_DSPBufferSize = ClampInt(m_DSPBufferSize, 0, 8192);
    m_VirtualVoiceCount = ClampInt(m_VirtualVoiceCount, 1, 4095);
    m_RealVoiceCount = ClampInt(m_RealVoiceCount, 1, 255);
    m_RequestedDSPBufferSize = ClampInt(m_RequestedDSPBufferSize, 0, 8192);
}

template<class TransferFunction>
void AudioManager::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    if constexpr (TransferFunction::kIsRemapping)
        return;
    transfer.Transfer(m_Volume, "m_Volume");
    transfer.Transfer(m_RolloffScale, "Rolloff Scale");
    transfer.Transfer(m_DopplerFactor, "Doppler Factor");
    transfer.Transfer(m_DefaultSpeakerMode, "Default Speaker Mode");
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_DSPBufferSize, "m_DSPBufferSize");
    transfer.Transfer(m_VirtualVoiceCount, "m_VirtualVoiceCount");
    transfer.Transfer(m_RealVoiceCount, "m_RealVoiceCount");
    TransferString(transfer, m_SpatializerPlugin, "m_SpatializerPlugin", kMetaAlign);
    TransferString(transfer, m_AmbisonicDecoderPlugin, "m_AmbisonicDecoderPlugin", kMetaAlign);
    transfer.Transfer(m_DisableAudio, "m_DisableAudio");
    transfer.Transfer(m_VirtualizeEffects, "m_VirtualizeEffects", kMetaAlign);
    transfer.Transfer(m_RequestedDSPBufferSize, "m_RequestedDSPBufferSize");
    if constexpr (TransferFunction::kIsReading)
        if (transfer.IsVersionSmallerOrEqual(1))
            m_RequestedDSPBufferSize = m_DSPBufferSize;
}

REDER_IMPLEMENT_TRANSFER(AudioManager)

bool AudioManager::ValidateFMODResult(FMOD_RESULT result, int line, const char* file, const char* message)
{
    if (result == FMOD_OK)
        return true;
    m_LastErrorString = FMOD_ErrorString(result);
    m_LastError = result;
    DebugStringToFile(FormatString("%s: \"%s\" (%d)", message, m_LastErrorString.c_str(), result).c_str(), file != nullptr ? file : "", line, kError);
    return false;
}

bool AudioManager::ValidateFMODResult(FMOD_RESULT result, const char* message)
{
    return ValidateFMODResult(result, kValidateLineWithoutFile, "", message);
}

#define VALIDATE(result, message) ValidateFMODResult((result), __LINE__, "", (message))

bool AudioManager::SetupOutput(bool useDriverRate, FMOD_OUTPUTTYPE outputType)
{
    CheckConsistency();
    if (!VALIDATE(m_FMODSystem->setOutput(outputType), FormatString("FMOD was unable to select requested output: %d", int(outputType)).c_str()))
        return false;
    int drivers = 0;
    if (!VALIDATE(m_FMODSystem->getNumDrivers(&drivers), "FMOD failed to get number of drivers ... ") || drivers < 1)
        return false;
    int driver = 0;
    if (!VALIDATE(m_FMODSystem->getDriver(&driver), "FMOD failed to get driver the current driver ... "))
        return false;
    int driverRate = 0;
    FMOD_SPEAKERMODE driverSpeakerMode = FMOD_SPEAKERMODE_STEREO;
    FMOD_CAPS caps = 0;
    if (!VALIDATE(m_FMODSystem->getDriverCaps(driver, &caps, &driverRate, &driverSpeakerMode), "FMOD failed to get driver capabilities ... "))
        return false;
    m_DriverCaps = caps;
    m_DriverSpeakerMode = driverSpeakerMode;

    m_AppliedSampleRate = m_SampleRate;
    m_DSPBufferSize = m_AppliedRequestedDSPBufferSize = m_AppliedDSPBufferSize = m_RequestedDSPBufferSize;
    m_AppliedVirtualVoiceCount = m_VirtualVoiceCount;
    m_AppliedRealVoiceCount = m_RealVoiceCount;
    m_AppliedSpeakerMode = m_DefaultSpeakerMode;
    // The driver cannot do more; matrix-encoded surround is never capped.
    if (m_DriverSpeakerMode < m_DefaultSpeakerMode && m_DefaultSpeakerMode != FMOD_SPEAKERMODE_SRS5_1_MATRIX)
        m_AppliedSpeakerMode = m_DriverSpeakerMode;

    struct ExtraDriverData
    {
        uint32_t category;
        bool forceSpeakers;
        bool mixWithOthers;
    } extra{1, false, true};
    if (PlayerSettings* settings = FindPlayerSettings())
    {
        extra.category = settings->prepareIOSForRecording ? 4 : settings->muteOtherAudioSources ? 2 : 1;
        extra.forceSpeakers = settings->forceIOSSpeakersWhenRecording;
        extra.mixWithOthers = !settings->muteOtherAudioSources;
    }

    if (m_FMODSystem->setSpeakerMode(FMOD_SPEAKERMODE(m_AppliedSpeakerMode)) != FMOD_OK)
    {
        WarningString(FormatString("FMOD could not set speaker mode to the one specified in the project settings (%d). Falling back to stereo.", m_DefaultSpeakerMode).c_str());
        if (!VALIDATE(m_FMODSystem->setSpeakerMode(FMOD_SPEAKERMODE_STEREO), "FMOD failed to set speaker mode ... "))
            return false;
    }
    unsigned int bufferLength = 0;
    int bufferCount = 0;
    if (!VALIDATE(m_FMODSystem->getDSPBufferSize(&bufferLength, &bufferCount), "FMOD failed to get number of DSP buffers"))
        return false;
    if (m_DefaultDSPBufferSize == 0)
        m_DefaultDSPBufferSize = bufferLength;
    unsigned int wantedLength = m_RequestedDSPBufferSize != 0 ? unsigned(m_DSPBufferSize) : m_DefaultDSPBufferSize;
    if (!VALIDATE(m_FMODSystem->setDSPBufferSize(wantedLength, bufferCount), "FMOD failed to set DSP Buffer size ... "))
        return false;
    int rate = 0;
    FMOD_SOUND_FORMAT format = FMOD_SOUND_FORMAT_PCMFLOAT;
    FMOD_DSP_RESAMPLER resampler = FMOD_DSP_RESAMPLER_LINEAR;
    if (!VALIDATE(m_FMODSystem->getSoftwareFormat(&rate, &format, nullptr, nullptr, &resampler, nullptr), "FMOD failed to get software format ... "))
        return false;
    bool rateSet = false;
    if (!useDriverRate)
    {
        if (m_AppliedSampleRate != 0)
        {
            rateSet = m_FMODSystem->setSoftwareFormat(m_AppliedSampleRate, format, 0, 8, resampler) == FMOD_OK;
            if (!rateSet)
                WarningString(FormatString("FMOD failed to set the software format to the custom sample rate %d, trying software fallback rate %d", m_AppliedSampleRate, rate).c_str());
        }
        if (!rateSet)
        {
            rateSet = m_FMODSystem->setSoftwareFormat(rate, format, 0, 8, resampler) == FMOD_OK;
            if (!rateSet)
                WarningString(FormatString("FMOD failed to set the software format to the previously acquired software sample rate %d, trying device driver's system output rate %d", rate,
                                           driverRate)
                                  .c_str());
        }
    }
    if (!rateSet)
    {
        WarningString(FormatString("Forced to initialize FMOD to to the device driver's system output rate %d, this may impact performance and/or give inconsistent experiences compared to selected sample rate %d",
                                   driverRate, m_AppliedSampleRate != 0 ? m_AppliedSampleRate : rate)
                          .c_str());
        if (!VALIDATE(m_FMODSystem->setSoftwareFormat(driverRate, format, 0, 8, resampler), "FMOD failed to set the software format to the device driver's system output rate"))
            return false;
    }
    if (!VALIDATE(m_FMODSystem->setSoftwareChannels(m_RealVoiceCount), "FMOD failed to set software channel count ... "))
        return false;
    FMOD_ADVANCEDSETTINGS advanced{};
    advanced.cbsize = sizeof(FMOD_ADVANCEDSETTINGS);
    advanced.stackSizeStream = 131072;
    advanced.stackSizeMixer = 1048576;
    if (m_FMODSystem->setAdvancedSettings(&advanced) != FMOD_OK)
        PrintConsole("Audio: Failed to set FMOD advanced settings.\n");
    if (!VALIDATE(m_FMODSystem->init(m_VirtualVoiceCount, 0, &extra), "FMOD failed to initialize the output device."))
        return false;
    unsigned int inUse = 0;
    if (m_FMODSystem->getDSPBufferSize(&inUse, nullptr) == FMOD_OK)
        m_DSPBufferSize = int32_t(inUse);
    return true;
}

bool AudioManager::InitializeFMOD(FMOD_OUTPUTTYPE outputType)
{
    if (m_DisableAudio)
        return false;
    uint32_t level = 0;
    if (FMOD::Debug_GetLevel(&level) == FMOD_OK && level != kWantedDebugLevel && FMOD::Debug_SetLevel(kWantedDebugLevel) == FMOD_ERR_UNSUPPORTED)
        ErrorString("This version of FMOD does not support debug output. Please rebuild Reder with the Debug (-D postfixed) version of the FMOD libraries, or turn off the FMOD logging switches.");
    if (m_FMODSystem == nullptr)
    {
        FMOD::Memory_Initialize(nullptr, 0, &KitAlloc, &KitRealloc, &KitFree, FMOD_MEMORY_ALL);
        if (!VALIDATE(FMOD::System_Create(&m_FMODSystem), "FMOD failed to create System object ... "))
        {
            m_FMODSystem = nullptr;
            return false;
        }
        m_FMODSystem->setFileSystem(&KitFileOpen, &KitFileClose, &KitFileRead, &KitFileSeek, nullptr, nullptr, -1);
    }
    unsigned int version = 0;
    LOG_FMOD(m_FMODSystem->getVersion(&version), "m_FMODSystem->getVersion(&version)");

    static FMOD_OUTPUT_DESCRIPTION s_RecorderDescription = MakeRecorderDescription();
    if (!ValidateFMODResult(m_FMODSystem->registerOutput(&s_RecorderDescription, &m_RecorderOutputHandle), "FMOD failed to register internal output recorder ... "))
        return false;
    int recorderChannels = 0;
    if (!ValidateFMODResult(m_FMODSystem->createOutputRecorder(m_RecorderOutputHandle, &m_RecorderOutput, &recorderChannels), "FMOD failed to create internal output recorder ... "))
        return false;
    if (!VALIDATE(m_FMODSystem->setStreamBufferSize(64000, FMOD_TIMEUNIT_RAWBYTES), "FMOD failed to set stream buffer size ... "))
        return false;
    if (!VALIDATE(m_FMODSystem->setCallback(&KitSystemCallback), "FMOD failed to setup system callbacks ... "))
        return false;
    if (!VALIDATE(m_FMODSystem->set3DRolloffCallback(&KitRolloff), "FMOD failed to setup 3D rolloffs ... "))
        return false;

    bool noSound = false;
    if (!SetupOutput(false, outputType) && !SetupOutput(true, outputType))
    {
        if (!SetupOutput(false, FMOD_OUTPUTTYPE_NOSOUND))
        {
            ErrorString("Unable to initalize any audio device (even FMOD nosound device), please check your audio drivers and/or hardware for malfunction");
            CloseFMOD();
            m_FMODSystem->release();
            m_FMODSystem = nullptr;
            m_DisableAudio = true;
            return false;
        }
        noSound = true;
    }
    if (noSound)
    {
        if (InInteractiveMode())
        {
            PrintConsole("FMOD failed to initialize any audio devices, running on emulated software output with no sound. Please check your audio drivers and/or hardware for malfunction.\n");
            m_RunningOnEmulatedOutput = true;
        }
        else
            PrintConsole("FMOD initialized on nosound output\n");
    }
    if (!VALIDATE(m_FMODSystem->getMasterChannelGroup(&m_ChannelGroup_FMODMaster), "FMOD failed to setup master channel groups ... "))
        return false;

    int rate = 0;
    m_FMODSystem->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    unsigned int bufferLength = 0;
    m_FMODSystem->getDSPBufferSize(&bufferLength, nullptr);
    unsigned int clockHi = 0, clockLo = 0;
    m_FMODSystem->getDSPClock(&clockHi, &clockLo);
    s_GlobalAudioState.outputSampleRate = uint32_t(rate);
    s_GlobalAudioState.dspBufferLength = bufferLength;
    s_GlobalAudioState.dspClock = (uint64_t(clockHi) << 32) | clockLo;
    s_GlobalAudioState.flags |= 1u;

    AudioEffectDefinition master{};
    master.structSize = sizeof(AudioEffectDefinition);
    master.parameterStructSize = sizeof(AudioEffectParameterDefinition);
    strcpy(master.name, "MasterDSP");
    master.process = &MasterDSPProcess;
    AudioEffectPluginRef masterPlugin(master);
    m_MasterDSP = masterPlugin.CreateDSP(m_FMODSystem, &s_GlobalAudioState, nullptr, nullptr, nullptr);
    if (m_MasterDSP != nullptr)
        LOG_FMOD(m_ChannelGroup_FMODMaster->addDSP(m_MasterDSP, nullptr), "m_ChannelGroup_FMODMaster->addDSP(m_MasterDSP, NULL)");

    const char* groupsFailed = "FMOD failed to setup channel groups ... ";
    if (!VALIDATE(m_FMODSystem->createChannelGroup("FX_IgnoreVol", &m_ChannelGroup_FX_IgnoreVol), groupsFailed) ||
        !VALIDATE(m_FMODSystem->createChannelGroup("FX_UseVol", &m_ChannelGroup_FX_UseVol), groupsFailed) ||
        !VALIDATE(m_FMODSystem->createChannelGroup("NoFX_IgnoreVol", &m_ChannelGroup_NoFX_IgnoreVol), groupsFailed) ||
        !VALIDATE(m_FMODSystem->createChannelGroup("NoFX_UseVol", &m_ChannelGroup_NoFX_UseVol), groupsFailed) ||
        !VALIDATE(m_ChannelGroup_FMODMaster->addGroup(m_ChannelGroup_FX_IgnoreVol), groupsFailed) ||
        !VALIDATE(m_ChannelGroup_FX_IgnoreVol->addGroup(m_ChannelGroup_FX_UseVol), groupsFailed) ||
        !VALIDATE(m_ChannelGroup_FMODMaster->addGroup(m_ChannelGroup_NoFX_IgnoreVol), groupsFailed) ||
        !VALIDATE(m_ChannelGroup_NoFX_IgnoreVol->addGroup(m_ChannelGroup_NoFX_UseVol), groupsFailed))
        return false;
    RerouteReverbUnit();

    m_AppliedSampleRate = m_SampleRate;
    m_AppliedDSPBufferSize = m_DSPBufferSize;
    m_AppliedSpeakerMode = m_DefaultSpeakerMode;
    m_AppliedVirtualVoiceCount = m_VirtualVoiceCount;
    m_AppliedRealVoiceCount = m_RealVoiceCount;
    m_SoundManager = REDER_NEW(SoundManager, kMemAudio)();
    return true;
}

void AudioManager::RerouteReverbUnit()
{
    if (m_FMODSystem == nullptr || m_ChannelGroup_FMODMaster == nullptr)
        return;
    m_FMODSystem->update();
    FMOD::DSP* dspMaster = nullptr;
    FMOD::DSP* dspMasterParent = nullptr;
    FMOD::DSP* dspTarget = nullptr;
    LOG_FMOD(m_ChannelGroup_FMODMaster->getDSPHead(&dspMaster), "m_ChannelGroup_FMODMaster->getDSPHead(&dspMaster)");
    if (dspMaster == nullptr)
        return;
    LOG_FMOD(dspMaster->getOutput(0, &dspMasterParent, nullptr), "dspMaster->getOutput(0, &dspMasterParent, NULL)");
    LOG_FMOD(dspMaster->getInput(0, &dspTarget, nullptr), "dspMaster->getInput(0, &dspTarget, NULL)");
    if (dspMasterParent == nullptr || dspTarget == nullptr)
        return;
    LOG_FMOD(dspTarget->getInput(0, &dspTarget, nullptr), "dspTarget->getInput(0, &dspTarget, NULL)");
    if (dspTarget == nullptr)
        return;
    int numInputs = 0;
    LOG_FMOD(dspMasterParent->getNumInputs(&numInputs), "dspMasterParent->getNumInputs(&numInputs)");
    for (int n = 0; n < numInputs; ++n)
    {
        FMOD::DSP* dspToBeRerouted = nullptr;
        LOG_FMOD(dspMasterParent->getInput(n, &dspToBeRerouted, nullptr), "dspMasterParent->getInput(n, &dspToBeRerouted, NULL)");
        if (dspToBeRerouted == nullptr)
            continue;
        char namebuf[32] = {};
        LOG_FMOD(dspToBeRerouted->getInfo(namebuf, nullptr, nullptr, nullptr, nullptr), "dspToBeRerouted->getInfo(namebuf, NULL, NULL, NULL, NULL)");
        if (strcmp(namebuf, "SFX Reverb") != 0)
            continue;
        LOG_FMOD(dspToBeRerouted->disconnectAll(false, true), "dspToBeRerouted->disconnectAll(false, true)");
        LOG_FMOD(dspTarget->addInput(dspToBeRerouted, nullptr), "dspTarget->addInput(dspToBeRerouted, NULL)");
        // The unit left the parent's inputs: the next one moved into its place.
        --n;
        --numInputs;
    }
}

void AudioManager::AwakeAfterLoad(AwakeMode mode)
{
    Super::AwakeAfterLoad(mode);
    if (m_DisableAudio)
        return;
    if (m_FMODSystem == nullptr)
    {
        InitializeFMOD(FMOD_OUTPUTTYPE_AUTODETECT);
        m_IsPaused = false;
        if (m_FMODSystem == nullptr)
            return;
    }
    if (m_SampleRate != m_AppliedSampleRate || m_DSPBufferSize != m_AppliedDSPBufferSize || m_DefaultSpeakerMode != m_AppliedSpeakerMode ||
        m_VirtualVoiceCount != m_AppliedVirtualVoiceCount || m_RealVoiceCount != m_AppliedRealVoiceCount || m_RequestedDSPBufferSize != m_AppliedRequestedDSPBufferSize)
    {
        ReloadFMOD(nullptr);
        if (m_FMODSystem == nullptr)
            return;
    }
    m_AppliedVolume = m_Volume;
    if (m_ChannelGroup_FX_UseVol != nullptr)
        m_ChannelGroup_FX_UseVol->setVolume(m_Volume);
    if (m_ChannelGroup_NoFX_UseVol != nullptr)
        m_ChannelGroup_NoFX_UseVol->setVolume(m_Volume);
    // Doppler is the sources' own.
    m_FMODSystem->set3DSettings(0.0f, 1.0f, m_RolloffScale);
}

bool AudioManager::SetOutputDevice(const uint8_t* guid)
{
    if (m_FMODSystem == nullptr)
        return false;
    static const uint8_t kZero[16] = {};
    if (guid == nullptr || memcmp(guid, kZero, 16) == 0)
    {
        memset(m_DeviceGUID, 0, 16);
        return m_FMODSystem->setDriver(0) == FMOD_OK;
    }
    int drivers = 0;
    int current = 0;
    if (m_FMODSystem->getNumDrivers(&drivers) != FMOD_OK || m_FMODSystem->getDriver(&current) != FMOD_OK)
        return false;
    FMOD_GUID id{};
    char name[64];
    if (m_FMODSystem->getDriverInfo(current, name, sizeof(name), &id) == FMOD_OK && memcmp(&id, guid, 16) == 0)
        return true;
    for (int i = 0; i < drivers; ++i)
    {
        if (m_FMODSystem->getDriverInfo(i, name, sizeof(name), &id) != FMOD_OK || memcmp(&id, guid, 16) != 0)
            continue;
        FMOD_RESULT result = m_FMODSystem->setDriver(i);
        if (result == FMOD_OK)
        {
            m_ConfigurationChanged = m_DeviceChanged = true;
            memcpy(m_DeviceGUID, guid, 16);
            return true;
        }
        if (result == FMOD_ERR_OUTPUT_INIT)
        {
            m_FMODSystem->setDriver(current);
            return false;
        }
    }
    return false;
}

namespace
{
template<class F>
void ForEachAudioClip(F&& function)
{
    dynamic_array<Object*> clips(kMemTempAlloc);
    CollectObjectsOfType(TypeOf<AudioClip>(), clips, false);
    for (Object* clip : clips)
        function(*static_cast<AudioClip*>(clip));
}

// Every live script component that has a script filter.
template<class F>
void ForEachScriptFilter(F&& function)
{
    dynamic_array<Object*> behaviours(kMemTempAlloc);
    CollectObjectsOfType(TypeOf<MonoBehaviour>(), behaviours, false);
    for (Object* behaviour : behaviours)
        if (AudioCustomFilter* filter = GetScriptFilter(*static_cast<MonoBehaviour*>(behaviour), false))
            function(*filter);
}
} // namespace

void AudioManager::ReloadFMOD(FMOD_OUTPUTTYPE* previousOutput)
{
    if (m_FMODSystem == nullptr)
        return;
    if (previousOutput != nullptr)
        LOG_FMOD(m_FMODSystem->getOutput(previousOutput), "m_FMODSystem->getOutput(previous)");
    CloseFMOD();
    InitializeFMOD(FMOD_OUTPUTTYPE_AUTODETECT);
    ForEachAudioClip([](AudioClip& clip) { clip.Reload(); });
    // Every source, not only the enabled ones in the list: none may keep a group of the old kit.
    dynamic_array<Object*> sources(kMemTempAlloc);
    CollectObjectsOfType(TypeOf<AudioSource>(), sources, false);
    for (Object* source : sources)
        static_cast<AudioSource*>(source)->AwakeAfterKitReload();
    m_Listeners.ForEach([](AudioListener& listener) { listener.ApplyFilters(); });
    // A filter's DSP is made bypassed for its behaviour's enabling to lift; no enabling comes now.
    ForEachScriptFilter([](AudioCustomFilter& filter) {
        if (FMOD::DSP* dsp = filter.GetOrCreateDSP())
            LOG_FMOD(dsp->setBypass(filter.m_SavedBypassState), "dsp->setBypass(customFilter->m_SavedBypassState)");
    });
    m_ConfigurationChanged = true;
    DispatchConfigurationChanged();
}

void AudioManager::DispatchConfigurationChanged()
{
    if (!m_ConfigurationChanged)
        return;
    bool deviceWasChanged = m_DeviceChanged;
    m_ConfigurationChanged = false;
    m_DeviceChanged = false;
    if (m_ConfigurationChangedDepth++ < 2)
    {
        GetGlobalCallbacks().audioConfigurationChanged.InvokeCallbacks();
        if (s_ManagedCallbacks.configurationChanged != nullptr)
            s_ManagedCallbacks.configurationChanged(deviceWasChanged);
    }
    else
        ErrorString("It appears that OnAudioConfigurationChanged is being called recursively and therefore the calls have been aborted after two recursions. Use the deviceWasChanged argument to only call AudioSettings.SetConfiguration in response to device changes.");
    --m_ConfigurationChangedDepth;
}

void AudioManager::CloseFMOD()
{
    if (m_FMODSystem == nullptr)
        return;
    if (m_RecorderOutput != nullptr)
        m_FMODSystem->releaseOutputRecorder(m_RecorderOutput);
    m_RecorderOutput = nullptr;
    ForEachScriptFilter([](AudioCustomFilter& filter) {
        if (FMOD::DSP* dsp = filter.GetDSP())
            LOG_FMOD(dsp->getBypass(&filter.m_SavedBypassState), "dsp->getBypass(&customFilter->m_SavedBypassState)");
    });
    m_PlayableOutputs.ForEach([](AudioPlayableOutput& output) { output.StopAll(); });
    m_AudioMixers.ForEach([](AudioMixer& mixer) { mixer.ReleaseRuntime(); });
    // Every source, idle and disabled ones too: a source off the list still holds its groups.
    dynamic_array<Object*> sources(kMemTempAlloc);
    CollectObjectsOfType(TypeOf<AudioSource>(), sources, false);
    for (Object* source : sources)
        static_cast<AudioSource*>(source)->ReleaseKitResources();
    AudioSampleProviderChannel::ReleaseAllChannels();
    m_Listeners.ForEach([](AudioListener& listener) { listener.ReleaseFilters(); });
    for (FMOD::ChannelGroup** group : {&m_ChannelGroup_FX_IgnoreVol, &m_ChannelGroup_NoFX_IgnoreVol, &m_ChannelGroup_FX_UseVol, &m_ChannelGroup_NoFX_UseVol})
    {
        if (*group != nullptr)
            (*group)->release();
        *group = nullptr;
    }
    if (m_MasterDSP != nullptr)
        m_MasterDSP->release();
    m_MasterDSP = nullptr;
    m_ChannelGroup_FMODMaster = nullptr;
    ForEachAudioClip([](AudioClip& clip) { clip.ReleaseSound(); });
    if (m_SoundManager != nullptr)
    {
        SoundManager* manager = m_SoundManager;
        manager->~SoundManager();
        m_SoundManager = nullptr;
        FreeWithLabel(manager, kMemAudio);
    }
    m_FMODSystem->close();
}

void AudioManager::Cleanup()
{
    if (m_FMODSystem != nullptr)
    {
        CloseFMOD();
        m_FMODSystem->release();
        m_FMODSystem = nullptr;
    }
    m_Sources.Clear();
    m_Listeners.Clear();
    m_ScheduledSources.Clear();
    m_AudioMixers.Clear();
    m_PlayableOutputs.Clear();
    m_ReverbZones.Clear();
    REDER_DELETE(m_ScriptBufferManager, kMemAudio);
    m_ScriptBufferManager = nullptr;
    for (AudioEffectPluginRef* plugin : m_EffectPlugins)
        REDER_DELETE(plugin, kMemAudio);
    m_EffectPlugins.clear();
    GetGlobalCallbacks().audioConfigurationChanged.UnregisterCallback(&AudioManager::OnAudioConfigurationChanged, this);
}

void AudioManager::CleanupBeforeDestroy()
{
    Cleanup();
    Super::CleanupBeforeDestroy();
}

void AudioManager::ProcessScheduledSources()
{
    uint64_t now = GetDSPClock();
    m_ScheduledSources.ForEach([&](AudioSource& source) {
        SoundChannelInstance* channel = source.m_MainChannel.operator->();
        if (channel == nullptr)
            return;
        double delay = source.m_ScheduledDelay;
        if (delay != 0.0)
        {
            int rate = 0;
            m_FMODSystem->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
            // An absolute time on the clock that leaves out paused time, or a delay from now;
            // the products saturate rather than wrap.
            double ticks = (delay > 0.0 ? delay : -delay) * double(rate);
            uint64_t offset = ticks >= 18446744073709551616.0 ? UINT64_MAX : ticks > 0.0 ? uint64_t(ticks) : 0;
            uint64_t base = delay > 0.0 ? m_AccumulatedPauseTicks : now;
            uint64_t start = offset > UINT64_MAX - base ? UINT64_MAX : offset + base;
            channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, unsigned(start >> 32), unsigned(start));
            source.m_HasScheduledStart = true;
        }
        AddSource(&source);
        source.UpdatePauseState();
    });
    m_ScheduledSources.Clear();
}

void AudioManager::Update()
{
    if (m_FMODSystem == nullptr)
        return;
    // Mixers first: the sources then read this frame's snapshot and group state.
    TimeManager* time = FindTimeManager();
    m_AudioMixers.ForEach([&](AudioMixer& mixer) {
        mixer.Update(time == nullptr ? 0.0f : mixer.m_UpdateMode != 0 ? time->GetUnscaledDeltaTime() : time->GetDeltaTime());
    });
    ProcessScheduledSources();
    m_Listeners.ForEach([](AudioListener& listener) { listener.Update(); });
    m_Sources.ForEach([](AudioSource& source) { source.Update(); });
    int rate = 0;
    if (m_FMODSystem->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr) == FMOD_OK)
        s_GlobalAudioState.outputSampleRate = uint32_t(rate);
    s_GlobalAudioState.flags = (s_GlobalAudioState.flags & ~3u) | 1u | (GetPlayerPause() != 0 ? 2u : 0u);
    m_FMODSystem->update();
    if (m_ResetRequested)
    {
        m_ResetRequested = false;
        ReloadFMOD(nullptr);
    }
    DispatchConfigurationChanged();
    if (s_ManagedCallbacks.managerUpdate != nullptr)
        s_ManagedCallbacks.managerUpdate();
}

void AudioManager::FixedUpdate()
{
    if (m_FMODSystem == nullptr)
        return;
    m_Listeners.ForEach([](AudioListener& listener) { listener.FixedUpdate(); });
    m_Sources.ForEach([](AudioSource& source) { source.FixedUpdate(); });
}

void AudioManager::SetPause(bool paused)
{
    if (paused == m_IsPaused)
        return;
    m_IsPaused = paused;
    UpdatePauseState();
}

void AudioManager::SetApplicationPaused(bool paused)
{
    if (paused == m_IsApplicationPaused)
        return;
    m_IsApplicationPaused = paused;
    if (!paused && m_RunningOnEmulatedOutput)
    {
        ReloadFMOD(nullptr);
        m_RunningOnEmulatedOutput = false;
    }
    UpdatePauseState();
}

void AudioManager::UpdatePauseState()
{
    if (m_FMODSystem == nullptr)
        return;
    uint64_t now = GetDSPClock();
    bool paused = m_IsPaused || m_IsApplicationPaused;
    if (paused && m_PauseStartTick == 0)
        m_PauseStartTick = now;
    else if (!paused && m_PauseStartTick != 0)
    {
        m_AccumulatedPauseTicks += now - m_PauseStartTick;
        m_PauseStartTick = 0;
    }
    m_Sources.ForEach([](AudioSource& source) { source.UpdatePauseState(); });
}

uint64_t AudioManager::GetDSPClock() const
{
    if (m_FMODSystem == nullptr)
        return 0;
    unsigned int hi = 0, lo = 0;
    if (m_FMODSystem->getDSPClock(&hi, &lo) != FMOD_OK)
        return 0;
    return (uint64_t(hi) << 32) | lo;
}

int32_t AudioManager::GetOutputSampleRate() const
{
    int rate = 0;
    if (m_FMODSystem == nullptr || m_FMODSystem->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr) != FMOD_OK)
        return 0;
    return rate;
}

int32_t AudioManager::GetDSPBufferLength() const
{
    if (m_FMODSystem == nullptr)
        return 0;
    unsigned int blockSize = 0;
    FMOD_RESULT result = m_FMODSystem->getDSPBufferSize(&blockSize, nullptr);
    LOG_FMOD(result, "m_FMODSystem->getDSPBufferSize(&blockSize, NULL)");
    return result == FMOD_OK ? int32_t(blockSize) : 0;
}

int32_t AudioManager::GetOutputDriverCount() const
{
    if (m_FMODSystem == nullptr)
        return 0;
    int numDrivers = 0;
    FMOD_RESULT result = m_FMODSystem->getNumDrivers(&numDrivers);
    LOG_FMOD(result, "m_FMODSystem->getNumDrivers(&numDrivers)");
    return result == FMOD_OK ? numDrivers : 0;
}

void AudioManager::AddSource(AudioSource* source)
{
    m_Sources.PushBack(source->m_SourceNode);
}

void AudioManager::RemoveSource(AudioSource* source)
{
    source->m_ScheduledNode.Unlink();
    source->m_SourceNode.Unlink();
}

void AudioManager::AddScheduledSource(AudioSource* source, double delay)
{
    source->m_ScheduledNode.Unlink();
    source->m_ScheduledDelay = delay;
    m_ScheduledSources.PushBack(source->m_ScheduledNode);
}

void AudioManager::AddAudioListener(AudioListener* listener)
{
    m_Listeners.PushBack(listener->m_ListenerNode);
}

void AudioManager::RemoveAudioListener(AudioListener* listener)
{
    listener->m_ListenerNode.Unlink();
}

void AudioManager::AddPlayableOutput(AudioPlayableOutput* output)
{
    m_PlayableOutputs.PushBack(output->m_OutputNode);
}

void AudioManager::RemovePlayableOutput(AudioPlayableOutput* output)
{
    output->m_OutputNode.Unlink();
}

void AudioManager::UpdateListener(const FMOD_VECTOR& position, const FMOD_VECTOR& velocity, const FMOD_VECTOR& up, const FMOD_VECTOR& forward)
{
    if (m_FMODSystem == nullptr)
        return;
    m_FMODSystem->set3DListenerAttributes(0, &position, &velocity, &forward, &up);
    if (AudioListener* listener = GetAudioListener())
        memcpy(m_ListenerSpatializerData.listenerMatrix, listener->m_Matrix, sizeof(listener->m_Matrix));
}

AudioEffectPluginRef** AudioManager::RefreshEffectPlugins(int32_t& count)
{
    count = 0;
    if (m_DisableAudio || m_FMODSystem == nullptr)
        return nullptr;
    if (m_EffectPlugins.capacity() < 1024)
        m_EffectPlugins.reserve(1024);
    for (AudioEffectPluginRef* entry : m_EffectPlugins)
        entry->alive = entry->kitHandle != 0;
    auto markOrAdd = [this](AudioEffectDefinition** definitions, int32_t definitionCount) {
        // A plug-in that counts definitions but hands out no list adds none.
        if (definitions == nullptr)
            return;
        for (int32_t d = 0; d < definitionCount; ++d)
        {
            const AudioEffectDefinition* definition = definitions[d];
            if (definition == nullptr)
                continue;
            char name[32];
            snprintf(name, sizeof(name), "%.*s", int(strnlen(definition->name, sizeof(definition->name))), definition->name);
            AudioEffectPluginRef* found = nullptr;
            for (AudioEffectPluginRef* entry : m_EffectPlugins)
                if (strcmp(entry->GetName(), name) == 0)
                    found = entry;
            if (found != nullptr)
                found->alive = true;
            else
                m_EffectPlugins.push_back(REDER_NEW(AudioEffectPluginRef, kMemAudio)(*definition));
        }
    };
    // Statically linked plug-ins first, then the loaded libraries.
    const int32_t staticPlugins = GetStaticPluginCount();
    for (int32_t i = 0; i < staticPlugins; ++i)
    {
        void* definitions = nullptr;
        const int32_t definitionCount = QueryStaticPluginAudio(i, &definitions);
        markOrAdd(static_cast<AudioEffectDefinition**>(definitions), definitionCount);
    }
    const int32_t libraries = GetAudioPluginLibraryCount();
    for (int32_t i = 0; i < libraries; ++i)
    {
        AudioEffectDefinition** definitions = nullptr;
        // The count comes first: it fills the list the marking reads.
        const int32_t definitionCount = GetAudioPluginDefinitions(i, definitions);
        markOrAdd(definitions, definitionCount);
    }
    for (size_t i = 0; i < m_EffectPlugins.size();)
    {
        if (m_EffectPlugins[i]->alive)
        {
            ++i;
            continue;
        }
        REDER_DELETE(m_EffectPlugins[i], kMemAudio);
        m_EffectPlugins[i] = m_EffectPlugins.back();
        m_EffectPlugins.pop_back();
    }
    count = int32_t(m_EffectPlugins.size());
    return count > 0 ? m_EffectPlugins.data() : nullptr;
}

void AudioManager::GetEffectPluginsWithFlags(dynamic_array<AudioEffectPluginRef*>& list, uint64_t mask)
{
    for (AudioEffectPluginRef* entry : m_EffectPlugins)
        if ((entry->GetFlags() & mask) != 0)
            list.push_back(entry);
}

AudioEffectPluginRef* AudioManager::GetSpatializerPlugin()
{
    if (m_SpatializerPlugin.empty())
        return nullptr;
    dynamic_array<AudioEffectPluginRef*> list(kMemTempAlloc);
    GetEffectPluginsWithFlags(list, kAudioEffectSpatializer);
    for (AudioEffectPluginRef* entry : list)
        if (m_SpatializerPlugin.compare(entry->GetName()) == 0)
            return entry;
    return nullptr;
}

const char* AudioManager::GetSpatializerPluginName()
{
    if (!m_SpatializerPlugin.empty() && !m_CurrentSpatializerName.empty() && m_SpatializerPlugin == m_CurrentSpatializerName)
        return m_SpatializerPlugin.c_str();
    AudioEffectPluginRef* plugin = GetSpatializerPlugin();
    if (plugin == nullptr)
        return "";
    m_CurrentSpatializerName = m_SpatializerPlugin;
    return plugin->GetName();
}

AudioEffectPluginRef* AudioManager::GetAmbisonicDecoderPlugin(uint64_t mask)
{
    if (m_AmbisonicDecoderPlugin.empty())
        return nullptr;
    dynamic_array<AudioEffectPluginRef*> list(kMemTempAlloc);
    GetEffectPluginsWithFlags(list, mask);
    for (AudioEffectPluginRef* entry : list)
        if (m_AmbisonicDecoderPlugin.compare(entry->GetName()) == 0)
            return entry;
    return nullptr;
}

const char* AudioManager::GetAmbisonicDecoderPluginName(uint64_t mask)
{
    if (!m_AmbisonicDecoderPlugin.empty() && !m_CurrentAmbisonicDecoderName.empty() && m_AmbisonicDecoderPlugin == m_CurrentAmbisonicDecoderName)
        return m_AmbisonicDecoderPlugin.c_str();
    AudioEffectPluginRef* plugin = GetAmbisonicDecoderPlugin(mask);
    if (plugin == nullptr)
        return "";
    m_CurrentAmbisonicDecoderName = m_AmbisonicDecoderPlugin;
    return plugin->GetName();
}

int32_t GetAutomaticVelocityUpdateMode(GameObject& gameObject)
{
    const TypeRecord* rigidbody = FindTypeByName("Rigidbody");
    if (rigidbody == nullptr)
        return 2;
    Transform* transform = gameObject.QueryComponent<Transform>();
    if (transform == nullptr)
        return gameObject.QueryComponentByType(rigidbody) != nullptr ? 1 : 2;
    for (; transform != nullptr; transform = transform->GetParent())
        if (transform->GetGameObject().QueryComponentByType(rigidbody) != nullptr)
            return 1;
    return 2;
}
