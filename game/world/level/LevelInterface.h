// The level's interface (main map or sub-map): a callback into the runtime, an extra object the
// runtime may remove, and a start that shows the interface for the running level.
#pragma once
#include "api/core/GameObject.h"
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"

class LevelInterface final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(LevelInterface, RederEngine::MonoBehaviour);
    // Keeps the runtime and shows the interface's object.
    void StartInLevel(Ref<RederEngine::MonoBehaviour> runtime);

    Ref<System::ActionOf<System::Object>> callback;
    Ref<RederEngine::GameObject> extraObject;
    Ref<RederEngine::MonoBehaviour> runtime;
};
