#include "game/world/logic/TimedSequenceElement.h"

#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/session/wiring/ElementMenuAttribute.h"
#include "game/session/wiring/ObjectWiring.h"

using System::DateTime;

void TimedSequenceElement::ctor()
{
    steps = System::Array<TimedOutputStep>::New(0);
}

Ref<System::Object> TimedSequenceElement::OnInput(int32_t inputId, Ref<System::Object>)
{
    if (inputId == 1)
    {
        set_enabled(false);
        return nullptr;
    }
    if (!steps || steps->get_Length() == 0)
    {
        // Also stops a run in progress: the update would index the empty list.
        set_enabled(false);
        ObjectWiring::Fire(this, 1, nullptr);
        return nullptr;
    }
    elapsed = 0.0f;
    set_enabled(true);
    stepIndex = 0;
    return nullptr;
}

void TimedSequenceElement::FixedUpdate()
{
    while (stepIndex < steps->get_Length())
    {
        const TimedOutputStep step = (*steps)[stepIndex];
        if (elapsed < step.time)
        {
            elapsed += RederEngine::Time::get_fixedDeltaTime();
            return;
        }
        ObjectWiring::Fire(this, 0, Box(step.value));
        stepIndex += 1;
    }
    set_enabled(false);
    ObjectWiring::Fire(this, 1, nullptr);
}

void TimestampRecord::ctor(bool stamp)
{
    entries = New<System::Collections::Generic::List<System::Object>>();
    if (stamp)
        timestamp = DateTime::get_Now().ToString(Str(kPrimaryFormat));
}

DateTime TimestampRecord::GetTime()
{
    DateTime time;
    if (DateTime::TryParseExact(timestamp, Str(kPrimaryFormat), System::DateTimeStyles::None, time))
        return time;
    return DateTime::ParseExact(timestamp, Str(kFallbackFormat));
}

Ref<System::String> TimestampRecord::ToString()
{
    const std::string stamp = timestamp ? timestamp->ToUtf8() : "";
    return Str(("Record " + stamp + ", entries " + std::to_string(entries ? entries->get_Count() : 0)).c_str());
}

void TimestampLogElement::Awake()
{
    set_enabled(false);
    recordMap = New<System::Collections::Generic::Dictionary<System::String, TimestampRecord>>();
    recordList = New<System::Collections::Generic::List<TimestampRecord>>();
}

REDER_VALUE_TYPE_BEGIN(TimedOutputStep, "", "TimedOutputStep")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(time);
    REDER_FIELD(value);
REDER_VALUE_TYPE_END()

REDER_CLASS_BEGIN(TimedSequenceElement, "", "TimedSequenceElement")
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_FIELD(steps);
    REDER_FIELD(elapsed);
    REDER_FIELD(stepIndex);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Start);
    REDER_METHOD(OnInput);
    REDER_METHOD(FixedUpdate);
    REDER_METHOD(get_StepIndex);
    REDER_METHOD(get_Elapsed);
REDER_CLASS_END()

REDER_CLASS_BEGIN(TimestampRecord, "", "TimestampRecord")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(entries);
    REDER_FIELD(timestamp);
    REDER_CONSTRUCTOR(void());
    REDER_CONSTRUCTOR(void(bool));
    REDER_METHOD(GetTime);
    REDER_METHOD(ToString);
REDER_CLASS_END()

REDER_CLASS_BEGIN(TimestampLogElement, "", "TimestampLogElement")
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_FIELD(recordMap);
    REDER_FIELD(recordList);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Awake);
REDER_CLASS_END()
