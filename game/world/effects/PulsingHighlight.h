// A pulsing colour highlight, what asks for it and what it colours.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Color.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"


// An object whose colour a highlight drives.
class IColorTarget
{
    REDER_INTERFACE(IColorTarget);
    virtual RederEngine::Color get_Color() = 0;
    virtual void set_Color(RederEngine::Color value) = 0;
};

// A component that asks for a highlight of an object.
class HighlightSource : public RederEngine::MonoBehaviour
{
    REDER_CLASS(HighlightSource, RederEngine::MonoBehaviour);
    Ref<System::ActionOf<System::Object>> highlightRequested;
};

class PulsingHighlight final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(PulsingHighlight, RederEngine::MonoBehaviour);
    static constexpr float kPeriodSeconds = 1.5f;
    void Awake();
    // The target must be an IColorTarget.
    void OnHighlight(Ref<System::Object> requested);
    void Update();

    Ref<HighlightSource> source;
    RederEngine::Color baseColour;
    Ref<System::Object> target;
};
