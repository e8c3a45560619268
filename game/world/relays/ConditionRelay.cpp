#include "game/world/relays/ConditionRelay.h"
#include "game/characters/body/TriggerMethodRelay.h"

#include "api/core/Debug.h"
#include "api/core/Time.h"
#include "api/core/math/Mathf.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

using RederEngine::Events::RederAction1;

void ConditionRelay::ctor()
{
    listenerMask = kAllListeners;
    stateEvent = New<BoolStateEvent>();
}

void ConditionRelay::Start()
{
    stateEvent->Invoke(false);
    BuildListeners();
}

void ConditionRelay::BuildListeners()
{
    activeListeners = New<System::Collections::Generic::List<RederAction1<bool>>>();
    const int32_t count = stateEvent->GetPersistentEventCount();
    for (int32_t i = 0; i < count; ++i)
    {
        if (listenerMask != kAllListeners && (listenerMask == kNoListeners || (listenerMask & (1 << (i & 31))) == 0))
            continue;
        Ref<RederEngine::Object> listener = stateEvent->GetPersistentTarget(i);
        if (!RederEngine::Object::OperatorBool(listener))
            continue;
        ManagedMethod* function = stateEvent->FindMethod(stateEvent->GetPersistentMethodName(i), listener, RederEngine::Events::PersistentListenerMode::Bool, nullptr);
        if (function == nullptr)
            continue;
        System::Object* receiver = listener.Get();
        activeListeners->Add(RederEngine::Events::MakeReflectedDelegate<RederAction1<bool>>(listener, [receiver, function](bool b) {
            RederEngine::Events::InvokeReflectedMethod(receiver, function, Box(b).Get(), true);
        }));
    }
}

void ConditionRelay::Tell(bool value)
{
    for (int32_t i = 0; activeListeners && i < activeListeners->get_Count(); ++i)
        (*activeListeners)[i]->Invoke(value != invert);
}

void ConditionRelay::Update()
{
    const bool condition = source->get_Condition();
    const float now = RederEngine::Time::get_time();
    if (condition && !state && now > source->get_TimeBecameTrue() + delayOn)
    {
        state = true;
        Tell(true);
    }
    else if (!condition && state && now > source->get_TimeBecameFalse() + delayOff)
    {
        state = false;
        Tell(false);
    }
}

void ConditionRelay::Select(Ref<System::Object> value)
{
    const int32_t index = RederEngine::Mathf::RoundHalfEvenToInteger(Unbox<float>(value));
    if (index == listenerMask)
        return;
    if (listenerMask != kNoListeners)
        Tell(false);
    const int32_t mask = index == kAllListeners || index == kNoListeners ? index : 1 << (index & 31);
    listenerMask = mask;
    if (mask == kNoListeners)
    {
        set_enabled(false);
        return;
    }
    BuildListeners();
    set_enabled(true);
    Tell(source->get_Condition());
}

void ColorEventComponent::OnValue(int32_t, Ref<System::Object> value)
{
    colorEvent->Invoke((*colors)[RederEngine::Mathf::RoundHalfEvenToInteger(Unbox<float>(value))]);
}

REDER_CLASS_BEGIN(ConditionRelay, "", "ConditionRelay")
    REDER_FIELD_ACCESS(state, kFieldPrivate);
    REDER_FIELD(source);
    REDER_FIELD(stateEvent);
    REDER_FIELD(invert);
    REDER_FIELD(delayOn);
    REDER_FIELD(delayOff);
    REDER_FIELD(listenerMask);
    REDER_FIELD_ACCESS(activeListeners, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Start);
    REDER_METHOD(Update);
    REDER_METHOD(Select);
REDER_CLASS_END()

REDER_CLASS_BEGIN(BoolEventComponent, "", "BoolEventComponent")
    REDER_FIELD(boolEvent);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(OnEnable);
    REDER_METHOD(OnDisable);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ColorEventComponent, "", "ColorEventComponent")
    REDER_FIELD(colors);
    REDER_FIELD(colorEvent);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(OnValue);
REDER_CLASS_END()
