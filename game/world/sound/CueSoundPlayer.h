// CueSoundPlayer: plays a pose player's range cues through the sound kit on its own object (the
// cue is the event ID); stopping ends the cue's instance, or every sound of the object when none
// is remembered. Teardown completes the cue in progress as the track does, then unregisters.
#pragma once
#include "game/characters/pose/PoseEventTrack.h"

class CueSoundPlayer final : public PoseEventTrack
{
    REDER_CLASS(CueSoundPlayer, PoseEventTrack);
    void ctor() { PoseEventTrack::ctor(); }
    void Play(PoseCue cue, float progress) override;
    void Stop() override;
    void OnDestroy() override;

    uint32_t playingId;
};
