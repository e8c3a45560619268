// A playable that plays one AudioClip on a sound channel scheduled on the audio clock, so that
// what an evaluation decided is heard exactly at that evaluation's DSP clock: start and pause
// delays, seeks, loops, speed changes and scrubbing on seek evaluations.
#pragma once
#include "engine/audio/Director/AudioPlayable.h"
#include "engine/audio/sound/SoundChannel.h"
#include "engine/objects/PPtr.h"

class AudioClip;

class AudioClipPlayable : public AudioPlayable
{
public:
    // Output samples between an evaluation and the earliest start it schedules.
    static constexpr uint32_t kSchedulingLead = 2048;

    ~AudioClipPlayable() override;

    void PrepareFrame(VisitContext& context) override;
    void SetTime(double time) override;
    void* GetPlayedAsset() const override;
    ManagedClass* GetScriptType() const override;
    bool IsOfScriptType(ManagedClass* klass) const override;
    void OnPlayerPause(bool paused) override;
    void OnPlayStateNotified(int32_t state) override;
    void Cleanup() override;
    void AdvanceTime(double deltaTime) override;
    // A clip playable takes no inputs.
    bool ConnectInput(Playable*, int32_t, int32_t) override { return false; }

    void Attach(FMOD::System* system) override;
    void ApplyPlayState(const AudioTraversalData& data) override;
    void Detach(FMOD::System* system) override;
    void StopAudio() override;
    void SetWeight(float weight) override;

    void SetClip(AudioClip* clip);
    AudioClip* GetClip() const;
    void SetLooped(bool looped);
    bool GetLooped() const { return m_Looped; }
    void SetStartDelay(double delay);
    double GetStartDelay() const { return m_StartDelay; }
    void SetPauseDelay(double delay);
    double GetPauseDelay() const { return m_PauseDelay; }
    bool IsChannelPlaying() const;
    const SoundChannel& GetChannel() const { return m_Channel; }

private:
    void StartChannel(uint64_t dspClock, uint32_t sampleRate);
    void Scrub(uint64_t dspClock, uint32_t sampleRate);
    // A paused channel of the clip at a PCM position, in this playable's group, at a pitch.
    void CreateChannelAt(AudioClip& clip, uint32_t position, float pitch, const char* positionCall);
    void SetEndDelay(uint64_t clock, const char* call);
    // A position past the end wraps on a looping clip; false when no channel can play it.
    bool WrapPosition(const AudioClip& clip, uint64_t& position) const;

    PPtr<AudioClip> m_Clip;
    bool m_Looped = false;
    bool m_WasPlaying = false;
    double m_StartDelay = 0.0;
    double m_PauseDelay = 0.0;
    bool m_TimeSet = false;
    bool m_DelaysChanged = false;
    float m_Speed = 1.0f;
    bool m_SpeedChanged = false;
    SoundChannel m_Channel;
    double m_LastScrubTime = 0.0;
    uint64_t m_LastScrubDSPClock = 0;
    double m_ScrubDebt = 0.0;
};
