// TimedEnabler: keeps a set of behaviours' time running out: Begin starts the countdown, and when
// it runs out every target is switched off and the countdown stops.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedArray.h"

class TimedEnabler final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(TimedEnabler, RederEngine::MonoBehaviour);
    void ctor() { duration = 2.0f; }
    // Restarts the full duration.
    void Begin();
    // Stops the countdown and switches every target off.
    void Cancel();
    // Stops the countdown and leaves every target on.
    void Keep();
    void SetAll(bool on);
    void Update();

    Ref<System::Array<RederEngine::Behaviour>> targets;
    float duration;
    float remaining;
};
