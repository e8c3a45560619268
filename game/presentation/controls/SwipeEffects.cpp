#include "game/presentation/controls/SwipeEffects.h"

#include <cmath>
#include "api/core/Time.h"
#include "api/core/math/Quaternion.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedString.h"

void SwipeEffects::Start()
{
    timers = New<TimerService>();
    for (int32_t i = 0; i < items->get_Length(); ++i)
        (*items)[i]->Hide();
}

void SwipeEffects::Update()
{
    timers->Update(RederEngine::Time::get_unscaledDeltaTime());
    if (timers->get_Count() == 0)
        set_enabled(false);
}

Ref<TimerEntry> SwipeEffects::Show(int32_t index, float x, float y, float dx, float dy)
{
    Ref<SwipeEffectItem> item = (*items)[index];
    item->target->set_localPosition({x, y, 0.0f});
    // The up axis along the direction: (0, 1) turned by atan2(dy, dx) - 90 degrees.
    const float degrees = std::atan2(dy, dx) * 57.29578f - 90.0f;
    item->target->set_localRotation(RederEngine::Quaternion::Euler(0.0f, 0.0f, degrees));
    set_enabled(true);
    return item->Show(timers, dx, dy);
}

REDER_CLASS_BEGIN(SwipeEffects, "", "SwipeEffects")
    REDER_FIELD(items);
    REDER_FIELD_ACCESS(timers, kFieldPrivate);
    REDER_METHOD(Start);
    REDER_METHOD(Update);
    REDER_METHOD(Show);
REDER_CLASS_END()
