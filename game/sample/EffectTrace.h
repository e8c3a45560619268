// EffectTrace: the level trace of the effects that have no output to wire. For each particle
// system it watches it prints "level-trace F<frame> <name>" the first frame the system has live
// particles, frames counted as LevelTrace counts them, from the level's start; and it prints
// "level-trace F<frame> <burstName>" the first frame a pooled effect that the game spawned under
// the level runtime's root (a collected piece's burst) is playing, and
// "level-trace F<frame> <ropeName>" the first frame a body holds the rope.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/particles/ParticleSystem.h"
#include "engine/scripting/runtime/ManagedList.h"

class LevelRuntime;
class Rope;

class EffectTrace final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(EffectTrace, RederEngine::MonoBehaviour);

    void LateUpdate();

    // Parallel lists: the systems and the element family each stands for.
    Ref<System::Collections::Generic::List<RederEngine::ParticleSystem>> particles;
    Ref<System::Collections::Generic::List<System::String>> names;
    Ref<LevelRuntime> runtime;
    Ref<System::String> burstName;
    Ref<Rope> rope;
    Ref<System::String> ropeName;

private:
    void TraceBurst();
    void TraceRope();

    int32_t updates;
    bool burstSeen;
    bool ropeSeen;
    // The systems that have printed their line, one bit each.
    int64_t seen;
};
