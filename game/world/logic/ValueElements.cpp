#include "game/world/logic/ValueElements.h"

#include <string>
#include "api/core/Debug.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/world/elements/ElementMenuAttribute.h"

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

Ref<System::Object> GetAndFireElement::OnInput(int32_t, Ref<System::Object> value)
{
    return FireOutput(1, FireOutput(0, value));
}

void EditorLogSlot::ctor()
{
    name = Str("log");
}

void EditorLogElement::ctor()
{
    slots = System::Array<EditorLogSlot>::New(2);
    (*slots)[0] = New<EditorLogSlot>();
    (*slots)[1] = New<EditorLogSlot>();
}

namespace
{
std::string LogTextOf(const Ref<System::Object>& value)
{
    return value ? value->ToString()->ToUtf8() : std::string();
}
} // namespace

Ref<System::Object> EditorLogElement::OnInput(int32_t inputId, Ref<System::Object> value)
{
    if (!logEnabled)
        return FireOutput(inputId, value);
    const Ref<EditorLogSlot> slot = (*slots)[inputId];
    Ref<System::Object> reply = FireOutput(inputId, value);
    const std::string name = slot ? LogTextOf(slot->name) : std::string();
    const std::string message = std::to_string(inputId + 1) + ": " + name + " | " + LogTextOf(value) + " | " + LogTextOf(reply) + " | " +
        LogTextOf(get_transform()->get_parent()) + " | (" + std::to_string(pointX) + ", " + std::to_string(pointY) + ") | " +
        std::to_string(RederEngine::Time::get_time());
    RederEngine::Debug::Log(Str(message.c_str()), this);
    if (slot && slot->stopAfterLog)
        ThrowNew<System::Exception>(Str(("stopped after log slot " + std::to_string(inputId + 1)).c_str()));
    return reply;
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

REDER_CLASS_BEGIN(GetAndFireElement, "", "GetAndFireElement")
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_METHOD(OnInput);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PlaceholderElement, "", "PlaceholderElement")
    REDER_ATTRIBUTE(ElementMenuAttribute);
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

REDER_CLASS_BEGIN(EditorLogSlot, "", "EditorLogSlot")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(name);
    REDER_FIELD(stopAfterLog);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(EditorLogElement, "", "EditorLogElement")
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_FIELD(logEnabled);
    REDER_FIELD(slots);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(OnInput);
REDER_CLASS_END()
