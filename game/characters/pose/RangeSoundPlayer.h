// RangeSoundPlayer: an event track that plays the clip-table entry named by each cue of the pose
// player's ranges on an audio source, and stops it when the track stops. RangeSoundTrack is the
// same under a second name.
#pragma once
#include "game/characters/pose/PoseEventTrack.h"

namespace RederEngine
{
class AudioSource;
}
class AudioClipTable;

class RangeSoundPlayer : public PoseEventTrack
{
    REDER_CLASS(RangeSoundPlayer, PoseEventTrack);
    void ctor() { PoseEventTrack::ctor(); }
    // A clip the source already plays is not started again; without a table nothing plays.
    void Play(PoseCue cue, float progress) override;
    void Stop() override;

    Ref<RederEngine::AudioSource> audioSource;
    Ref<AudioClipTable> soundTable;
};

class RangeSoundTrack final : public RangeSoundPlayer
{
    REDER_CLASS(RangeSoundTrack, RangeSoundPlayer);
    void ctor() { RangeSoundPlayer::ctor(); }
};
