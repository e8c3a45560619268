#pragma once
#include "api/core/RederEvent.h"
#include "game/characters/pose/PosePlayEntry.h"
#include "game/characters/pose/PoseMeshRenderer.h"
#include "game/characters/pose/PoseFrameScheduler.h"
#include "game/characters/pose/PoseEventTrack.h"

class PrefabPool;

// Each cue spawns its entry of the track's effect pool at the track.
class PrefabSpawnTrack final : public PoseEventTrack
{
    REDER_CLASS(PrefabSpawnTrack, PoseEventTrack);
    void Play(PoseCue cue, float progress) override;
    void Stop() override {}

    Ref<PrefabPool> pool;
    Ref<RederEngine::Transform> reference;
    bool attach;
};
