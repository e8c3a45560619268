// A pose event track whose cues spawn effect prefabs.
#pragma once
#include "game/framework/pools/PrefabPool.h"
#include "game/characters/pose/PoseEventTrack.h"

// Each cue spawns the pool's entry of the cue's value at the track: under the reference, or beside
// it facing its way.
class PrefabSpawnTrack final : public PoseEventTrack
{
    REDER_CLASS(PrefabSpawnTrack, PoseEventTrack);
    void Start() override;
    void Play(PoseCue cue, float progress) override;
    void Stop() override {}

    Ref<PrefabPool> pool;
    Ref<RederEngine::Transform> reference;
    bool attach;
};
