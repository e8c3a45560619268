// The scene components of audio: AudioBehaviour, the base of the source and the listener;
// AudioSource, which plays one clip at its GameObject through its own pair of channel groups; and
// AudioListener, which places the ears of the mix. The audio manager keeps both in its lists and
// runs their update passes.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>
#include "engine/audio/AudioExtensionProperties.h"
#include "engine/audio/sound/AudioList.h"
#include "engine/audio/sound/SoundChannel.h"
#include "engine/core/curves/AnimationCurve.h"
#include "engine/objects/Behaviour.h"
#include "engine/objects/PPtr.h"

class AudioClip;
class AudioCustomFilter;
class AudioMixerGroup;
struct SpatializerData;
struct AmbisonicData;
struct MessageData;

// The 3D parameters a source computed in its last update pass and sends to its channels.
struct ParameterCache
{
    float position[3];
    float velocity[3];
    float distance;
    float relativeVelocity[3];
    float relativePosition[3];
    float spatialBlendLevel;
    float spread;
    float stereoPan;
    float minDistance, maxDistance;
    float reverbZoneMix;
    int32_t reverbLevel;
    float dopplerPitch;
    float dopplerLevel;
    float attenuation;
    float volume;
    bool mute;
    int32_t priority;
    // What spatializer and ambisonic effects receive: the Transform's local-to-world matrix, the
    // listener's (the source's own without a listener), the output speaker mode's channel count.
    float sourceMatrix[16];
    float listenerMatrix[16];
    int32_t outputChannelCount;
};

// A reverb send as a level in millibels: above 1 linear to 1000 at 1.1, logarithmic below.
int32_t ReverbLevelOfMix(float mix);

class AudioBehaviour : public Behaviour
{
    REDER_DECLARE_CLASS(AudioBehaviour, Behaviour)
public:
    explicit AudioBehaviour(MemLabelId label) : Behaviour(label) {}
};

// A reference to a mixer group; the class is not registered in the player, so there it never
// resolves.
struct AudioMixerGroupReference
{
    InstanceID m_InstanceID = 0;
    static const char* GetTypeString() { return "PPtr<AudioMixerGroup>"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferInstanceID(transfer, m_InstanceID, kReferenceMetaFlags);
    }
};

class AudioSource : public AudioBehaviour
{
    REDER_DECLARE_CLASS(AudioSource, AudioBehaviour)
    REDER_DECLARE_TRANSFER()
public:
    enum RolloffMode : int32_t
    {
        Logarithmic = 0,
        Linear = 1,
        Custom = 2,
    };

    explicit AudioSource(MemLabelId label);
    ~AudioSource() override;
    static void InitializeClass();
    void OnDidAddComponent(const MessageData& data);

    void ResetToDefaults() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(AwakeMode mode) override;
    void CleanupBeforeDestroy() override;
    void AddToManager() override;
    void RemoveFromManager() override;
    // The frame pass: the 3D parameters are computed and reach the channels.
    void Update() override;
    // The fixed pass: sources on a rigid body (or under one) follow the physics step.
    void FixedUpdate() override;
    // After the kit was started again: the source rebuilds what it had.
    virtual void AwakeAfterKitReload();
    // The kit is about to close: channels, DSPs and groups go.
    virtual void ReleaseKitResources();

    // delay in seconds: 0 now, < 0 that long after the manager's next update, > 0 a time on the
    // audio clock.
    void Play(double delay = 0.0);
    void Stop();
    void Pause();
    bool IsPlaying() const;
    // Paused while the player pauses, while the listener pauses (unless the source ignores it),
    // or while the source itself is paused; a waiting start moves by the paused time.
    void UpdatePauseState();

    // Channels of other producers (a sample provider's voice) routed through this source.
    void AttachExternalChannel(SoundChannel channel);
    // A playable's channel that the source's next pass gives its 3D parameters; queued anew by
    // every apply pass of the playable's output.
    void AddChannelForUpdate(const SoundChannel& channel);
    // The dry and wet groups, made when missing and routed to the output.
    void EnsureChannelGroups();
    // The script filters of the GameObject (but the one played as the main channel) on the wet group.
    void RebuildEffectChain();
    // The groups under the output parent: the output mixer group's channel group, else the
    // manager's "FX_UseVol" (or "NoFX_UseVol" bypassing the listener effects).
    void ApplyOutputRouting();
    AudioMixerGroup* GetOutputMixerGroup() const;
    void DetachExternalChannel(const SoundChannel& channel);

    void SetClip(AudioClip* clip);
    AudioClip* GetClip() const;
    void SetVolume(float volume);
    float GetVolume() const { return m_Volume; }
    void SetPitch(float pitch);
    float GetPitch() const { return m_Pitch; }
    void SetLoop(bool loop);
    // Makes or releases the spatializer effect when the flag and the effect disagree.
    void SetSpatialize(bool value);
    bool GetLoop() const { return Loop; }
    void SetSpatialBlend(float blend);
    // The spatial blend at the listener's normalised distance (the first key of a one-key curve).
    float GetSpatialBlend() const;
    const AnimationCurveTpl<float>& GetCustomRolloff() const { return rolloffCustomCurve; }
    const AnimationCurveTpl<float>& GetPanLevelCurve() const { return panLevelCustomCurve; }
    // Attenuation in [0, 1] at a distance by the roll-off mode.
    float ComputeRolloffAttenuation(float distance) const;
    // deltaTime: the frame's step, for the velocity the source's motion gives.
    void UpdateParameterCache(float deltaTime);
    // Returns whether the channel is virtual.
    bool ApplyChannelParameters(SoundChannel& channel);
    const ParameterCache& GetParameterCache() const { return m_Cache; }
    FMOD::ChannelGroup* GetDryGroup() const { return m_dryGroup; }
    FMOD::ChannelGroup* GetWetGroup() const { return m_wetGroup; }

    // Serialized settings.
    AudioMixerGroupReference OutputAudioMixerGroup;
    PPtr<AudioClip> m_audioClip;
    bool m_PlayOnAwake = true;
    float m_Volume = 1.0f;
    float m_Pitch = 1.0f;
    bool Loop = false;
    bool Mute = false;
    bool Spatialize = false;
    bool SpatializePostEffects = false;
    int32_t Priority = 128;
    float DopplerLevel = 1.0f;
    float MinDistance = 1.0f;
    float MaxDistance = 500.0f;
    float Pan2D = 0.0f;
    int32_t rolloffMode = Logarithmic;
    bool BypassEffects = false;
    bool BypassListenerEffects = false;
    bool BypassReverbZones = false;
    AnimationCurveTpl<float> rolloffCustomCurve;
    AnimationCurveTpl<float> panLevelCustomCurve;
    AnimationCurveTpl<float> spreadCustomCurve;
    AnimationCurveTpl<float> reverbZoneMixCustomCurve;

    // Run-time state the audio manager drives.
    AudioListNode<AudioSource> m_SourceNode{this};
    AudioListNode<AudioSource> m_ScheduledNode{this};
    double m_ScheduledDelay = 0.0;
    bool m_HasScheduledStart = false;
    bool m_Paused = false;
    bool m_IgnoreListenerPause = false;
    bool m_PlayOnAwakePending = false;
    bool m_NeedsLegacyUpgrade = false;
    bool m_DrivenByPlayable = false;
    uint64_t m_PausedAtDSPClock = 0;
    int32_t m_UpdatePass = 0;   // 0 undecided, 1 the fixed pass, 2 the frame pass
    SoundChannel m_MainChannel;   // the main channel
    AudioCustomFilter* m_CustomFilter = nullptr;   // played as the main channel when there is no clip
    std::vector<SoundChannel> m_ExternalChannels;
    std::vector<SoundChannel> m_UpdateChannels;
    AudioExtensionProperties m_ExtensionProperties;
    FMOD::DSP* m_SpatializerDSP = nullptr;
    SpatializerData* m_SpatializerData = nullptr;
    std::unique_ptr<AmbisonicData> m_AmbisonicData;   // made when an ambisonic clip first plays
    std::vector<float> m_AmbisonicParameters;         // +inf: not set

private:
    // With Spatialize, the project's spatializer plug-in as an effect of the source (else none).
    void EnsureSpatializer();
    // The project's ambisonic decoder on the channel, with the parameters the source keeps.
    void SetupAmbisonicDecoder(SoundChannel& channel);
    void ApplySettings();
    void ReleaseIfIdle(bool ignoreExternal);
    // External channels held while the source was disabled join its groups again.
    void ReattachExternalChannels();
    float CurrentDeltaTime() const;
    // The update step of the pass the source belongs to.
    void UpdateChannels(float deltaTime);
    // The spatializer runs or rests (all channels virtual, with the project's virtualize setting).
    void SetEffectsActive(bool active);
    // The cache's volume: the source's, or with a spatializer its distance attenuation where it goes.
    float SpatializedVolume(float attenuation);
    void CopySpatializerMatrices();
    void CopyAmbisonicMatrices();
    bool InPass(int32_t pass);
    void ReleaseResources();
    // The first script filter of the GameObject as the main channel; false when the kit refused it.
    bool PlayScriptFilter();
    // Each script filter DSP of the GameObject, made when missing (create).
    template<class F>
    void ForEachFilterDSP(bool create, F&& function);
    void ShiftScheduledDelays(uint64_t ticks);
    template<class TransferFunction>
    void UpgradeCurves(TransferFunction& transfer);
    template<class TransferFunction>
    void TransferVersion1(TransferFunction& transfer);
    // Version 1 stored a volume range and a roll-off factor: the custom curve that matches them.
    void RebuildLegacyRolloff(float minVolume, float maxVolume, float rolloffFactor);

    FMOD::ChannelGroup* m_dryGroup = nullptr;
    FMOD::ChannelGroup* m_wetGroup = nullptr;
    ParameterCache m_Cache{};
    bool m_HasCachedPosition = false;
    bool m_EffectsVirtualized = false;
};

class AudioListener : public AudioBehaviour
{
    REDER_DECLARE_CLASS(AudioListener, AudioBehaviour)
    REDER_DECLARE_TRANSFER()
public:
    explicit AudioListener(MemLabelId label);
    static void InitializeClass();
    void OnDidAddComponent(const MessageData& data);

    void AddToManager() override;
    void RemoveFromManager() override;
    // Position, velocity (from the last pass's position) and orientation of the Transform: in the
    // fixed step on a body (or under one), once a frame otherwise.
    void Update() override;
    void FixedUpdate() override;
    // Puts the GameObject's script filters on the manager's unattenuated effects group (a filter a
    // source plays stays with it).
    virtual void ApplyFilters();
    // Lets every script filter of the GameObject release its DSP (the kit closes).
    virtual void ReleaseFilters();
    // deltaTime: the frame's step, for the velocity the listener's motion gives.
    void DoUpdate(float deltaTime);
    const float* GetPosition() const { return m_LastPosition; }
    const float* GetVelocity() const { return m_Velocity; }

    // Empties the extension properties.
    void ResetToDefaults() override;

    AudioListNode<AudioListener> m_ListenerNode{this};
    float m_Matrix[16];
    AudioExtensionProperties m_ExtensionProperties;

private:
    template<class F>
    void ForEachScriptFilter(bool create, F&& function);
    bool InPass(int32_t pass);

    float m_LastPosition[3] = {0.0f, 0.0f, 0.0f};
    float m_Velocity[3] = {0.0f, 0.0f, 0.0f};
    bool m_HasLastPosition = false;
    int32_t velocityUpdateMode = 0; // 0 not decided yet, 1 fixed step, 2 frame
};
