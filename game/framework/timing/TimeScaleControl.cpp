#include "game/framework/timing/TimeScaleControl.h"

#include <limits>
#include "api/core/Debug.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedFormat.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedStringBuilder.h"

void TimeScaleControl::ctor()
{
    slots = System::Array<TimeScaleSlot>::New(kSlotCount);
    for (int32_t i = 0; i < kSlotCount; ++i)
        (*slots)[i] = {kNeutralScale, 0};
    currentPriority = 0;
    RequestSlot(0, 0, 1.0f);
}

Ref<TimeScaleControl> TimeScaleControl::get_Instance()
{
    Statics& statics = StaticsOf<TimeScaleControl>();
    if (statics.instance.Get() == nullptr)
        statics.instance = New<TimeScaleControl>();
    return statics.instance;
}

void TimeScaleControl::RequestSlot(int32_t slot, int32_t priority, float scale)
{
    TimeScaleSlot& stored = (*slots)[slot]; // the index check comes before any change
    const int32_t old = stored.priority;
    const int32_t current = currentPriority;
    if (priority < current)
    {
        stored = {scale, priority};
        if (old == current)
            RederEngine::Time::set_timeScale(Recompute());
        return;
    }
    if (priority > current)
    {
        stored = {scale, priority};
        currentPriority = priority;
        RederEngine::Time::set_timeScale(scale);
        return;
    }
    stored.priority = priority;
    if (stored.scale == scale)
        return;
    if (stored.scale > scale || old != current)
    {
        stored.scale = scale;
        if (RederEngine::Time::get_timeScale() > scale)
            RederEngine::Time::set_timeScale(scale);
        return;
    }
    stored.scale = scale;
    RederEngine::Time::set_timeScale(Recompute());
}

float TimeScaleControl::Recompute()
{
    currentPriority = std::numeric_limits<int32_t>::min();
    float result = std::numeric_limits<float>::infinity();
    for (int32_t i = 0; i < kSlotCount; ++i)
    {
        const TimeScaleSlot& slot = (*slots)[i];
        if (slot.priority > currentPriority)
        {
            result = slot.scale;
            currentPriority = slot.priority;
        }
        else if (slot.priority == currentPriority && slot.scale < result)
            result = slot.scale;
    }
    return result;
}

void TimeScaleControl::SetTimeScale(float scale)
{
    RederEngine::Time::set_timeScale(scale);
}

void TimeScaleControl::DumpSlots()
{
    Ref<System::Text::StringBuilder> text = New<System::Text::StringBuilder>();
    text->Append(Str("scale     priority"));
    for (int32_t i = 0; i < kSlotCount; ++i)
    {
        text->Append(Str("\n"));
        text->Append(System::String::Format(Str("{0,-10:0.###}"), Box((*slots)[i].scale)));
        text->Append(System::String::Format(Str("{0,8}"), Box((*slots)[i].priority)));
    }
    RederEngine::Debug::Log(text->ToString());
}

REDER_VALUE_TYPE_BEGIN(TimeScaleSlot, "", "TimeScaleSlot")
    REDER_FIELD(scale);
    REDER_FIELD(priority);
REDER_VALUE_TYPE_END()

REDER_CLASS_BEGIN(TimeScaleControl, "", "TimeScaleControl")
    REDER_STATICS();
    REDER_STATIC_FIELD(instance);
    REDER_FIELD_ACCESS(currentPriority, kFieldPrivate);
    REDER_FIELD_ACCESS(slots, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_Instance);
    REDER_METHOD(Request);
    REDER_METHOD(RequestSlot);
    REDER_METHOD(Recompute);
    REDER_METHOD(SetTimeScale);
    REDER_METHOD(DumpToLog);
REDER_CLASS_END()
