// A pose event track whose cues spawn effect prefabs.
#pragma once
#include "game/characters/pose/PoseEventTrack.h"

// Each cue spawns an effect prefab at the track. Until the prefab pool arrives the prefabs are
// listed here and instantiated directly.
class PrefabSpawnTrack final : public PoseEventTrack
{
    REDER_CLASS(PrefabSpawnTrack, PoseEventTrack);
    void Play(PoseCue cue, float progress) override;
    void Stop() override {}

    Ref<System::Object> pool;
    Ref<System::Array<RederEngine::GameObject>> prefabs;
    Ref<RederEngine::Transform> reference;
    bool attach;
};
