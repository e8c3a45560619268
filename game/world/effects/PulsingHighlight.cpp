#include "game/world/effects/PulsingHighlight.h"

#include <cmath>
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/framework/timing/TimedAction.h"

void PulsingHighlight::Awake()
{
    set_enabled(false);
    Ref<PulsingHighlight> self = this;
    source->highlightRequested = System::ActionOf<System::Object>::FromLambda([self](Ref<System::Object> requested) { self->OnHighlight(requested); });
}

void PulsingHighlight::OnHighlight(Ref<System::Object> requested)
{
    target = requested;
    baseColour = Cast<IColorTarget>(target)->get_Color();
    set_enabled(true);
}

void PulsingHighlight::Update()
{
    // 0 at the ends and the middle of each period: the brightness swings by about 0.125.
    const float p = std::fmod(RederEngine::Time::get_time(), kPeriodSeconds) * 0.6666667f;
    const float d = (TimedAction::Ease(2, p) - p) * 1.3f;
    Cast<IColorTarget>(target)->set_Color({baseColour.r + d, baseColour.g + d, baseColour.b + d, baseColour.a});
}

REDER_CLASS_BEGIN(IColorTarget, "", "IColorTarget")
    REDER_METHOD(get_Color);
    REDER_METHOD(set_Color);
REDER_CLASS_END()

REDER_CLASS_BEGIN(HighlightSource, "", "HighlightSource")
    REDER_FIELD(highlightRequested);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PulsingHighlight, "", "PulsingHighlight")
    REDER_FIELD(source);
    REDER_FIELD(baseColour);
    REDER_FIELD(target);
    REDER_METHOD(Awake);
    REDER_METHOD(OnHighlight);
    REDER_METHOD(Update);
REDER_CLASS_END()
