#include "game/world/elements/TimingElements.h"

#include <cmath>
#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/framework/timing/ActionManager.h"
#include "game/session/wiring/ElementMenuAttribute.h"

using RederEngine::Object;
using RederEngine::Vector3;

Ref<System::Object> WaitDelayElement::OnInput(int32_t inputId, Ref<System::Object> input)
{
    switch (inputId)
    {
    case 0:
        StopPending();
        value = input;
        StartWait();
        break;
    case 1:
        StopPending();
        break;
    case 2:
        StartWait();
        break;
    default:
        break;
    }
    return nullptr;
}

void WaitDelayElement::StartWait()
{
    // The wait only waits: its steps do nothing.
    pending = ActionManager::CreateTimedAction(ProgressCallback::FromLambda([](float) {}), delay);
    pending->add_Completed(ActionEventHandler::Bind(Ref<WaitDelayElement>(this), &WaitDelayElement::OnWaitCompleted));
}

void WaitDelayElement::OnWaitCompleted(Ref<System::Object> sender, Ref<ActionEventArgs>)
{
    // An earlier wait left running by input 2 must not drop the newer one, or input 1, disable
    // and destroy could no longer stop it.
    if (sender.Get() == pending.Get())
        pending = nullptr;
    if (Object::OperatorBool(Ref<WaitDelayElement>(this)))
        FireOutputAt(0, value);
}

void WaitDelayElement::StopPending()
{
    if (pending)
        pending->Stop();
    pending = nullptr;
}

Ref<System::String> WaitDelayElement::get_ClassText()
{
    return Str("delay");
}

void StretchElement::ctor()
{
    ends = System::Array<RederEngine::Transform>::New(2);
    up = {0.0f, 0.0f, -1.0f};
}

Ref<System::Object> StretchElement::OnInput(int32_t inputId, Ref<System::Object> input)
{
    Ref<RederEngine::Transform> t = Cast<RederEngine::Transform>(input);
    if (inputId == 1)
        (*ends)[1] = t;
    else if (inputId == 2)
        attached = t;
    else
        (*ends)[0] = t;
    return nullptr;
}

void StretchElement::StartInSpace(Ref<LevelSpace> space)
{
    pivot = New<RederEngine::GameObject>(Str("StretchPivot"))->get_transform();
    pivot->SetParent(space->get_SpaceRoot(), false);
}

void StretchElement::Update()
{
    if (ready)
        return Apply();
    if (!Object::OperatorBool(attached) || !Object::OperatorBool((*ends)[0]) || !Object::OperatorBool((*ends)[1]) || !Object::OperatorBool(pivot))
        return;
    baseScale = {1.0f, 1.0f, 1.0f};
    Apply();
    // The attached object keeps the size it had at its first span.
    const Vector3 first = pivot->get_localScale();
    baseScale = {1.0f / first.x, 1.0f / first.y, 1.0f / first.z};
    pivot->set_localScale({1.0f, 1.0f, 1.0f});
    attached->SetParent(pivot, true);
    ready = true;
}

void StretchElement::Apply()
{
    const Vector3 a = (*ends)[0]->get_position();
    const Vector3 b = (*ends)[1]->get_position();
    const Vector3 d{a.x - b.x, a.y - b.y, a.z - b.z};
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    pivot->set_localPosition({(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f});
    pivot->set_localRotation(RederEngine::Quaternion::LookRotation(d, up));
    const float s = HasFlag(kThinWhenLong) ? 1.0f / length : 1.0f;
    pivot->set_localScale({s * baseScale.x, s * baseScale.y, length * baseScale.z});
}

Ref<System::String> StretchElement::get_ClassText()
{
    return Str("stretch");
}

REDER_CLASS_BEGIN(WaitDelayElement, "", "WaitDelayElement")
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_FIELD(delay);
    REDER_FIELD_ACCESS(pending, kFieldPrivate);
    REDER_FIELD_ACCESS(value, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(OnInput);
    REDER_METHOD(OnWaitCompleted);
    REDER_METHOD(OnDisable);
    REDER_METHOD(OnDestroy);
    REDER_METHOD(StopPending);
    REDER_METHOD(get_ClassText);
REDER_CLASS_END()

REDER_CLASS_BEGIN(StretchElement, "", "StretchElement")
    REDER_FIELD(ends);
    REDER_FIELD(attached);
    REDER_FIELD_ACCESS(pivot, kFieldPrivate);
    REDER_FIELD(flags);
    REDER_FIELD(baseScale);
    REDER_FIELD(up);
    REDER_FIELD_ACCESS(ready, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(HasFlag);
    REDER_METHOD(OnInput);
    REDER_METHOD(StartInSpace);
    REDER_METHOD(Update);
    REDER_METHOD(Apply);
    REDER_METHOD(get_ClassText);
REDER_CLASS_END()
