// The content prefetcher: bundles that the game will want soon, loaded in the background at low
// priority once the first boot has settled.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedArray.h"

class Prefetcher final : public RederEngine::ScriptableObject
{
    REDER_CLASS(Prefetcher, RederEngine::ScriptableObject);
    static constexpr float kPriority = 0.1f;
    // Asks the content loader for every named bundle; answers how many were asked for.
    int32_t Start();

    Ref<System::Array<System::String>> bundleNames;
};
