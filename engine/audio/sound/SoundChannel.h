// The engine's side of one playing voice. A channel asked for while its sound opens, or whose
// start was deferred, has no kit channel yet; its owner's settings wait in a parameter buffer and
// are pushed in a fixed order when the kit channel arrives. The instance destroys itself when the
// kit reports the voice's end; owners keep weak SoundChannel handles.
#pragma once
#include <cstdint>
#include "engine/audio/fmod/FMODApi.h"
#include "engine/audio/sound/AudioList.h"
#include "engine/audio/sound/SoundHandle.h"
#include "engine/audio/sound/SoundWeakPtr.h"

class SoundChannelInstance
{
public:
    struct ParameterBuffer
    {
        FMOD_VECTOR pos;
        FMOD_VECTOR vel;
        float minDist, maxDist;
        float panlevel;
        float spread;
        FMOD::ChannelGroup* group;
        uint32_t delayhi[FMOD_DELAYTYPE_MAX];
        uint32_t delaylo[FMOD_DELAYTYPE_MAX];
        float pan;
        uint32_t position_pcm;
        int32_t priority;
        FMOD_REVERB_CHANNELPROPERTIES reverbproperties;
        bool mute;
        bool loop;
        uint32_t dirty;   // bit 26: something waits for Apply

        void Apply(FMOD::Channel* channel);
    };
    enum : uint32_t
    {
        kDirtyPos = 1u << 0,
        kDirtyVel = 1u << 1,
        kDirtyMinDist = 1u << 6,
        kDirtyMaxDist = 1u << 7,
        kDirtyPanLevel = 1u << 8,
        kDirtySpread = 1u << 9,
        kDirtyGroup = 1u << 11,
        kDirtyDelayHi = 1u << 12,   // + delay type
        kDirtyDelayLo = 1u << 16,   // + delay type
        kDirtyPan = 1u << 20,
        kDirtyPosition = 1u << 21,
        kDirtyPriority = 1u << 22,
        kDirtyReverb = 1u << 23,
        kDirtyMute = 1u << 24,
        kDirtyLoop = 1u << 25,
        kDirtyAny = 1u << 26,
    };

    SoundChannelInstance(SoundHandle handle, bool paused);
    virtual ~SoundChannelInstance();
    SoundChannelInstance(const SoundChannelInstance&) = delete;
    SoundChannelInstance& operator=(const SoundChannelInstance&) = delete;

    FMOD_RESULT set3DAttributes(const FMOD_VECTOR* pos, const FMOD_VECTOR* vel);
    FMOD_RESULT set3DMinMaxDistance(float minDist, float maxDist);
    FMOD_RESULT set3DPanLevel(float level);
    FMOD_RESULT set3DSpread(float spread);
    FMOD_RESULT setChannelGroup(FMOD::ChannelGroup* group);
    FMOD_RESULT setDelay(FMOD_DELAYTYPE type, unsigned int hi, unsigned int lo);
    FMOD_RESULT setMute(bool mute);
    FMOD_RESULT setPan(float pan);
    FMOD_RESULT setPriority(int priority);
    FMOD_RESULT setReverbProperties(const FMOD_REVERB_CHANNELPROPERTIES* properties);
    FMOD_RESULT SetLoop(bool loop);
    FMOD_RESULT SetPositionPCM(unsigned int position);
    FMOD_RESULT getDelay(FMOD_DELAYTYPE type, unsigned int* hi, unsigned int* lo);
    FMOD_RESULT getReverbProperties(FMOD_REVERB_CHANNELPROPERTIES* properties);
    FMOD_RESULT isPlaying(bool* playing);
    FMOD_RESULT isVirtual(bool* isVirtual);

    void UpdateVolume();
    void UpdatePitch();
    void UpdatePauseState();
    void SetFMODChannel(FMOD::Channel* channel);
    void ApplyBufferedParameters();
    void Update();
    void Stop();
    FMOD::DSP* AttachAmbisonicDecoder(int kind, void* data);
    static FMOD_RESULT FMODChannelCallback(FMOD_CHANNEL* channel, FMOD_CHANNEL_CALLBACKTYPE type, void* commanddata1, void* commanddata2);

    ParameterBuffer m_Buffer;
    SoundUserDataGeneric m_UserData;
    FMOD::Channel* m_FMODChannel = nullptr;
    SoundHandle m_SoundHandle;
    AudioListNode<SoundChannelInstance> m_SoundNode{this};
    AudioListNode<SoundChannelInstance> m_WaitingNode{this};
    AudioListNode<SoundChannelInstance> m_ManagerNode{this};
    float m_PlayableVolume = 1.0f;
    float m_SourceVolume = 1.0f;
    float m_Pitch = 1.0f;
    float m_DopplerPitch = 1.0f;
    float m_BaseFrequency = 1.0f;
    float m_AttenuationVolume = 1.0f;
    bool m_Paused;
    FMOD::DSP* m_AmbisonicDSP = nullptr;
    float m_SpatializerAttenuation = 1.0f;
    uint32_t m_OwnerFlags = 0;
    WeakPtr<SoundChannelInstance>::SharedData* m_SharedData;
};

class SoundChannel
{
public:
    SoundChannel() = default;
    explicit SoundChannel(SoundChannelInstance* instance);
    SoundChannel(const SoundChannel& other);
    SoundChannel& operator=(const SoundChannel& other);
    ~SoundChannel();

    static SoundChannel Create(SoundHandle handle, bool paused);
    // The instance, or null when the handle is empty or the instance has been destroyed.
    SoundChannelInstance* operator->() const;
    bool IsValid() const { return m_Data != nullptr && m_Data->GetTarget() != nullptr; }
    FMOD::Channel* GetFMODChannel() const;

    // The instance's setters; 36 (invalid handle) when the handle finds no instance.
    FMOD_RESULT setPriority(int priority);
    FMOD_RESULT set3DMinMaxDistance(float minDist, float maxDist);
    FMOD_RESULT set3DPanLevel(float level);
    FMOD_RESULT set3DSpread(float spread);
    FMOD_RESULT set3DAttributes(const FMOD_VECTOR* pos, const FMOD_VECTOR* vel);
    FMOD_RESULT setPan(float pan);
    FMOD_RESULT setMute(bool mute);
    FMOD_RESULT setDelay(FMOD_DELAYTYPE type, unsigned int hi, unsigned int lo);
    FMOD_RESULT setReverbProperties(const FMOD_REVERB_CHANNELPROPERTIES* properties);
    FMOD_RESULT SetPositionPCM(unsigned int position);
    FMOD_RESULT setChannelGroup(FMOD::ChannelGroup* group);
    FMOD_RESULT SetLoop(bool loop);

private:
    WeakPtr<SoundChannelInstance>::SharedData* m_Data = nullptr;
};
