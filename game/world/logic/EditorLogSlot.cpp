#include "game/world/logic/EditorLogSlot.h"

#include <string>
#include "api/core/Debug.h"
#include "api/core/Time.h"
#include "api/core/math/Vector2.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/session/wiring/ElementMenuAttribute.h"
#include "engine/core/string/CoreString.h"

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
        LogTextOf(get_transform()->get_parent()) + " | " + RederEngine::Vector2{pointX, pointY}.ToString()->ToUtf8() + " | " +
        LogTextOf(Box(RederEngine::Time::get_time()));
    RederEngine::Debug::Log(Str(message.c_str()), this);
    if (slot && slot->stopAfterLog)
        ThrowNew<System::Exception>(Str(("stopped after log slot " + std::to_string(inputId + 1)).c_str()));
    return reply;
}

REDER_CLASS_BEGIN(GetAndFireElement, "", "GetAndFireElement")
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_METHOD(OnInput);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PlaceholderElement, "", "PlaceholderElement")
    REDER_ATTRIBUTE(ElementMenuAttribute);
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
