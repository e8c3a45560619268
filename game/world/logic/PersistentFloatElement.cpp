#include "game/world/logic/PersistentFloatElement.h"

#include <string>
#include "api/core/Debug.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/session/wiring/ElementMenuAttribute.h"

Ref<System::Object> FloatElement::OnInput(int32_t inputId, Ref<System::Object> input)
{
    switch (inputId)
    {
    case 1:
        value = Unbox<float>(input);
        break;
    case 2:
        value += Unbox<float>(input);
        FireOutputAt(1, Box(value));
        break;
    case 3:
        value -= Unbox<float>(input);
        FireOutputAt(1, Box(value));
        break;
    case 4:
        value += 1.0f;
        FireOutputAt(1, Box(value));
        break;
    case 5:
        break;
    default:
        FireOutputAt(1, Box(value));
        FireOutputAt(0, this);
        break;
    }
    return Box(value);
}

Ref<System::String> FloatElement::get_ClassText()
{
    return Str("float");
}

void PersistentFloatElement::Start()
{
    set_enabled(true);
    framesSinceStart = 0;
}

void PersistentFloatElement::Update()
{
    if (++framesSinceStart < kFramesBeforeFiring)
        return;
    set_enabled(false);
    FireOutputAt(1, Box(value));
}

void PersistentFloatElement::SetState(Ref<System::Object> state)
{
    value = Unbox<float>(state);
    set_enabled(true);
    framesSinceStart = 0;
}

Ref<System::Object> StorageElement::OnInput(int32_t inputId, Ref<System::Object> value)
{
    if (inputId == 0)
    {
        stored = value;
        return nullptr;
    }
    if (inputId == 2)
        return stored;
    return FireOutput(0, stored);
}

RederEngine::Vector3 WorldPointElement::GetPoint()
{
    if (RederEngine::Object::OperatorBool(target))
        return target->targetTransform->TransformPoint(get_LocalPoint());
    return get_LocalPoint();
}

Ref<System::Object> WorldPointElement::OnInput(int32_t inputId, Ref<System::Object>)
{
    if (inputId == 0)
        FireOutput(0, Box(GetPoint()));
    else if (inputId == 1)
        return Box(GetPoint());
    return nullptr;
}

REDER_CLASS_BEGIN(FloatElement, "", "FloatElement")
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_FIELD(value);
    REDER_METHOD(OnInput);
    REDER_METHOD(get_ClassText);
REDER_CLASS_END()

REDER_CLASS_BEGIN(StorageElement, "", "StorageElement")
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_FIELD(stored);
    REDER_METHOD(OnInput);
REDER_CLASS_END()

REDER_CLASS_BEGIN(WorldPointElement, "", "WorldPointElement")
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_FIELD(z);
    REDER_METHOD(get_Z);
    REDER_METHOD(set_Z);
    REDER_METHOD(GetPoint);
    REDER_METHOD(OnInput);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PersistentFloatElement, "", "PersistentFloatElement")
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_IMPLEMENTS(IPersistentState);
    REDER_FIELD_ACCESS(framesSinceStart, kFieldPrivate);
    REDER_METHOD(Start);
    REDER_METHOD(Update);
    REDER_METHOD(GetState);
    REDER_METHOD(SetState);
    REDER_METHOD(BitCount);
REDER_CLASS_END()
