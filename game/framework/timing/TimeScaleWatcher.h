// TimeScaleWatcher tells its listeners when the game's time scale crosses its threshold; other
// components ask it whether the game clock runs.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedArray.h"

class TimeScaleListener : public RederEngine::MonoBehaviour
{
    REDER_CLASS(TimeScaleListener, RederEngine::MonoBehaviour);
    virtual void OnTimeScaleChanged(bool above) { (void)above; }
    virtual bool Query(Ref<System::Object> a, Ref<System::Object> b, Ref<System::Object> c, Ref<System::Object> d, Ref<System::Object> e,
                       Ref<System::Object> f);
};

class TimeScaleWatcher final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(TimeScaleWatcher, RederEngine::MonoBehaviour);
    void ctor() { threshold = 0.9f; }
    // Strictly above: a scale equal to the threshold is not.
    bool IsAbove();
    void Update();
    // Passes the query to the first listener and keeps its answer.
    void Forward(Ref<System::Object> a, Ref<System::Object> b, Ref<System::Object> c, Ref<System::Object> d, Ref<System::Object> e,
                 Ref<System::Object> f);

    Ref<System::Array<TimeScaleListener>> listeners;
    float threshold;
    bool above;
};
