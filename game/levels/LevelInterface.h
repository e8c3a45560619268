// The level's interface (main map or sub-map), standing in until the game UI's interfaces arrive:
// a callback into the runtime, an extra object the runtime may remove, and a start that receives
// the runtime (noted in StandInCalls).
#pragma once
#include "api/core/GameObject.h"
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"

class LevelInterface final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(LevelInterface, RederEngine::MonoBehaviour);
    void StartInLevel(Ref<RederEngine::MonoBehaviour> runtime);

    Ref<System::ActionOf<System::Object>> callback;
    Ref<RederEngine::GameObject> extraObject;
    Ref<RederEngine::MonoBehaviour> runtime;
};
