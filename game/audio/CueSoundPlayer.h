// CueSoundPlayer: plays an animation target's sound cues through the sound kit on its own object;
// stopping ends the cue's instance, or every sound of the object when none is remembered.
// SoundCueBase stands in for the characters' cue follower until it lands: only its play, stop and
// teardown operations.
#pragma once
#include "api/core/MonoBehaviour.h"

class SoundCueBase : public RederEngine::MonoBehaviour
{
    REDER_CLASS(SoundCueBase, RederEngine::MonoBehaviour);
    static constexpr int32_t kNoCue = -5;
    void ctor() { pendingCue = kNoCue; }
    virtual void PlayCue(int32_t soundId) { (void)soundId; }
    virtual void StopCue() {}
    // Detaching from the target and completing the cue in progress come with the cue follower.
    virtual void OnDestroy() {}

    int32_t pendingCue;
};

class CueSoundPlayer final : public SoundCueBase
{
    REDER_CLASS(CueSoundPlayer, SoundCueBase);
    void PlayCue(int32_t soundId) override;
    void StopCue() override;
    void OnDestroy() override;

    uint32_t playingId;
};
