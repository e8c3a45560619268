// SwipeEffects: the on-screen controls' feedback, one SwipeEffectItem per command index, shown at
// the touch point with its up axis along the command and run on unscaled time.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "game/presentation/controls/SwipeEffectItem.h"

class SwipeEffects final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(SwipeEffects, RederEngine::MonoBehaviour);

    void Start();
    // Disables itself once no showing is left.
    void Update();
    // An index outside the items is an index error.
    Ref<TimerEntry> Show(int32_t index, float x, float y, float dx, float dy);

    Ref<System::Array<SwipeEffectItem>> items;
    Ref<TimerService> timers;
};
