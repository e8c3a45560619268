// The project-wide game manager (slot 3) that owns the engine's audio: its settings, the start-up
// and shut-down of the sound kit with every fallback, the channel-group tree every sound plays
// into, configuration announcements, the per-frame update and the paused-time audio clock.
#pragma once
#include <cstdint>
#include "engine/audio/AudioSource.h"
#include "engine/audio/fmod/FMODApi.h"
#include "engine/audio/sound/AudioList.h"
#include "engine/audio/sound/SoundHandle.h"
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/string/CoreString.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/Serialize.h"

class GameObject;
class SoundManager;
class AudioMixer;
class AudioPlayableOutput;
class AudioReverbZone;
class AudioScriptBuffers;
class AudioClip;
class IWWWStream;
class SampleClip;
struct AudioEffectPluginRef;
struct AudioEffectPlugin;
struct AudioEffectDefinition;

// Read by every effect instance, on the mixer thread too.
struct GlobalAudioState
{
    uint64_t dspClock;          // advanced by "MasterDSP" by every block it processes
    uint32_t flags;             // bit 0 always; bit 1 while the player pauses
    uint32_t outputSampleRate;
    uint32_t dspBufferLength;
};
GlobalAudioState& GetGlobalAudioState();

// What spatializer effects receive: the listener's and the source's matrices and the source's
// spatial settings.
struct SpatializerData
{
    float listenerMatrix[16];
    float sourceMatrix[16];
    float spatialBlend;
    float reverbZoneMix;
    float spread;
    float stereoPan;
    float minDistance;
    float maxDistance;
    void* distanceAttenuationCallback;
};
static_assert(sizeof(SpatializerData) == 160);

// What an ambisonic decoder effect receives from the source that plays the clip.
struct AmbisonicData
{
    float listenerMatrix[16];
    float sourceMatrix[16];
    float spatialBlend;
    float reverbZoneMix;
    float spread;
    float stereoPan;
    void* distanceAttenuationCallback;
    int32_t outputChannels;
    float volume;
};

// "%s(%d) : Error executing %s (%s)" for a failing kit call whose failure is only reported.
void CheckFMODResult(FMOD_RESULT result, const char* file, int line, const char* call);
#define FMOD_ASSERT(call) CheckFMODResult((call), "Modules/Audio/Public/AudioManager", __LINE__, #call)

class AudioManager : public GlobalGameManager
{
    REDER_DECLARE_CLASS(AudioManager, GlobalGameManager)
    REDER_DECLARE_TRANSFER()
public:
    explicit AudioManager(MemLabelId label);
    ~AudioManager() override;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeMode mode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;

    FMOD::System* GetFMODSystem() const { return m_FMODSystem; }
    FMOD::ChannelGroup* GetChannelGroup_FX_IgnoreVol() const { return m_ChannelGroup_FX_IgnoreVol; }
    FMOD::ChannelGroup* GetChannelGroup_FX_UseVol() const { return m_ChannelGroup_FX_UseVol; }
    FMOD::ChannelGroup* GetChannelGroup_NoFX_IgnoreVol() const { return m_ChannelGroup_NoFX_IgnoreVol; }
    FMOD::ChannelGroup* GetChannelGroup_NoFX_UseVol() const { return m_ChannelGroup_NoFX_UseVol; }
    FMOD::ChannelGroup* GetChannelGroup_FMODMaster() const { return m_ChannelGroup_FMODMaster; }
    FMOD::DSP* GetMasterDSP() const { return m_MasterDSP; }
    bool IsAudioDisabled() const { return m_DisableAudio; }
    SoundManager* GetSoundManager() const { return m_SoundManager; }

    bool InitializeFMOD(FMOD_OUTPUTTYPE outputType);
    void CloseFMOD();
    void ReloadFMOD(FMOD_OUTPUTTYPE* previousOutput);
    bool SetOutputDevice(const uint8_t* guid);
    bool ValidateFMODResult(FMOD_RESULT result, int line, const char* file, const char* message);
    bool ValidateFMODResult(FMOD_RESULT result, const char* message);
    void DispatchConfigurationChanged();
    void RerouteReverbUnit();

    // Per frame and fixed step (the module's player-loop steps).
    void Update();
    void FixedUpdate();
    void SetPause(bool paused);
    void SetApplicationPaused(bool paused);
    void UpdatePauseState();
    uint64_t GetDSPClock() const;
    int32_t GetOutputSampleRate() const;
    int32_t GetDSPBufferLength() const;
    int32_t GetOutputDriverCount() const;

    void AddSource(AudioSource* source);
    void RemoveSource(AudioSource* source);
    void AddScheduledSource(AudioSource* source, double delay);
    void AddAudioListener(AudioListener* listener);
    void RemoveAudioListener(AudioListener* listener);
    void AddPlayableOutput(AudioPlayableOutput* output);
    void RemovePlayableOutput(AudioPlayableOutput* output);
    AudioListener* GetAudioListener() const { return m_Listeners.Front(); }
    // Kit sounds of clips fed from outside their asset data; null while the kit is not running or
    // when the kit refused (the download's reason is kept in m_LastError).
    SoundHandle::Instance* CreateFMODSoundFromStream(IWWWStream* stream, int32_t soundType, int32_t format, int32_t frequency, int32_t channels, bool createStream,
                                                     bool createCompressedSample, SampleClip* clip);
    SoundHandle::Instance* CreateFMODSoundFromMovie(AudioClip* clip);
    // The managed arrays of the script callbacks, made on first use.
    AudioScriptBuffers* GetScriptBuffers();
    void UpdateListener(const FMOD_VECTOR& position, const FMOD_VECTOR& velocity, const FMOD_VECTOR& up, const FMOD_VECTOR& forward);

    // Effect plug-ins.
    AudioEffectPluginRef** RefreshEffectPlugins(int32_t& count);
    void GetEffectPluginsWithFlags(dynamic_array<AudioEffectPluginRef*>& list, uint64_t mask);
    AudioEffectPluginRef* GetSpatializerPlugin();
    const char* GetSpatializerPluginName();
    AudioEffectPluginRef* GetAmbisonicDecoderPlugin(uint64_t mask);
    const char* GetAmbisonicDecoderPluginName(uint64_t mask);

    // Settings.
    float m_Volume;
    float m_RolloffScale;
    float m_DopplerFactor;
    int32_t m_DefaultSpeakerMode;
    int32_t m_SampleRate;
    int32_t m_DSPBufferSize;
    int32_t m_VirtualVoiceCount;
    int32_t m_RealVoiceCount;
    core::string m_SpatializerPlugin;
    core::string m_AmbisonicDecoderPlugin;
    bool m_DisableAudio;
    bool m_VirtualizeEffects;
    int32_t m_RequestedDSPBufferSize;

    // Run-time state.
    float m_AppliedVolume = 1.0f;
    bool m_IsPaused = false;
    bool m_IsApplicationPaused = false;
    AudioList<AudioSource> m_Sources;
    AudioList<AudioListener> m_Listeners;
    AudioList<AudioSource> m_ScheduledSources;
    AudioList<AudioMixer> m_AudioMixers;
    AudioList<AudioPlayableOutput> m_PlayableOutputs;
    AudioList<AudioReverbZone> m_ReverbZones;
    FMOD::System* m_FMODSystem = nullptr;
    FMOD::ChannelGroup* m_ChannelGroup_FMODMaster = nullptr;
    FMOD::ChannelGroup* m_ChannelGroup_FX_IgnoreVol = nullptr;
    FMOD::ChannelGroup* m_ChannelGroup_FX_UseVol = nullptr;
    FMOD::ChannelGroup* m_ChannelGroup_NoFX_IgnoreVol = nullptr;
    FMOD::ChannelGroup* m_ChannelGroup_NoFX_UseVol = nullptr;
    uint32_t m_DriverCaps = 0;
    int32_t m_DriverSpeakerMode = 2;
    int32_t m_AppliedRequestedDSPBufferSize = 0;
    core::string m_CurrentSpatializerName;
    core::string m_CurrentAmbisonicDecoderName;
    SpatializerData m_ListenerSpatializerData;
    int32_t m_AppliedSpeakerMode = 2;
    int32_t m_AppliedSampleRate = 0;
    int32_t m_AppliedDSPBufferSize = 0;
    int32_t m_AppliedVirtualVoiceCount = 512;
    int32_t m_AppliedRealVoiceCount = 32;
    core::string m_LastErrorString;
    int32_t m_LastError = 0;
    uint64_t m_AccumulatedPauseTicks = 0;
    uint64_t m_PauseStartTick = 0;
    uint32_t m_DefaultDSPBufferSize = 0;
    SoundManager* m_SoundManager = nullptr;
    bool m_ConfigurationChanged = false;
    bool m_DeviceChanged = false;
    bool m_ResetRequested = false;
    int32_t m_ConfigurationChangedDepth = 0;
    FMOD::DSP* m_MasterDSP = nullptr;
    dynamic_array<AudioEffectPluginRef*> m_EffectPlugins;
    uint8_t m_RequestedDeviceGUID[16] = {};
    uint8_t m_DeviceGUID[16] = {};
    bool m_RunningOnEmulatedOutput = false;
    uint32_t m_RecorderOutputHandle = 0;
    void* m_RecorderOutput = nullptr;

private:
    bool SetupOutput(bool useDriverRate, FMOD_OUTPUTTYPE outputType);
    void ProcessScheduledSources();
    void Cleanup();
    static void OnAudioConfigurationChanged(void* manager);
    AudioScriptBuffers* m_ScriptBufferManager = nullptr;
};

AudioManager& GetAudioManager();
AudioManager* GetAudioManagerPtr();
// The managed announcements: the scripting side installs them (null: nothing is called).
struct AudioManagedCallbacks
{
    void (*configurationChanged)(bool deviceWasChanged) = nullptr;
    void (*managerUpdate)() = nullptr;
    // "InvokeOnAudioSourcePlay": a source was asked to play.
    void (*sourcePlay)(AudioSource* source) = nullptr;
};
AudioManagedCallbacks& GetAudioManagedCallbacks();
// 1: a Rigidbody on the GameObject or an ancestor (velocities follow the fixed step); 2 otherwise.
int32_t GetAutomaticVelocityUpdateMode(GameObject& gameObject);
