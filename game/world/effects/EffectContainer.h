// The effect parts an object brings with it (its background, a piece that spawns effects). Before
// the object's first use each part is brought to its idle state once, so the first play starts
// from a known state instead of whatever the prefab was saved in.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedHashSet.h"
#include "game/framework/pools/EffectPart.h"

class EffectContainer final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(EffectContainer, RederEngine::MonoBehaviour);
    // Prepares every listed part that `seen` (a new set when null) does not hold yet and adds it
    // there; answers how many were prepared now.
    int32_t PrepareAll(Ref<System::Collections::Generic::HashSet<EffectPart>> seen);
    // The container on the object (a game object or one of its components), or null.
    static Ref<EffectContainer> Of(const Ref<System::Object>& object);

    Ref<System::Array<EffectPart>> parts;
};
