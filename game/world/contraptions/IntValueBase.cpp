#include "game/world/contraptions/IntValueBase.h"

#include <limits>
#include <string>
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/ManagedTypes.h"

Ref<System::String> ReferenceLabel::ToString()
{
    Ref<RederEngine::Object> engineObject = As<RederEngine::Object>(wrapped);
    const bool alive = engineObject.Get() != nullptr ? RederEngine::Object::OperatorBool(engineObject) : wrapped.Get() != nullptr;
    return alive ? wrapped->ToString() : System::Object::ToString();
}

Ref<System::String> TextFormats::Join(Ref<System::Object> value, int32_t index, bool second)
{
    const std::string text = value ? value->ToString()->ToUtf8() : std::string();
    return Str((kPrefix + text + kMiddle + std::to_string(index + 1) + (second ? kSecondSuffix : kFirstSuffix)).c_str());
}

Ref<System::String> TextFormats::Join(float value, int32_t index, bool second)
{
    return Join(Ref<System::Object>(Box(value)), index, second);
}

REDER_CLASS_BEGIN(IntValueBase, "", "IntValueBase")
    REDER_FIELD(value);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_Value);
    REDER_METHOD(set_Value);
    REDER_METHOD(get_Factor);
    REDER_METHOD(OnValueHook);
    REDER_METHOD(Pass);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ReferenceLabel, "", "ReferenceLabel")
    REDER_FIELD(wrapped);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(ToString);
REDER_CLASS_END()

REDER_CLASS_BEGIN(TextFormats, "", "TextFormats")
    REDER_CONSTRUCTOR(void());
    REDER_STATIC_METHOD_SIGNATURE(Join, Ref<System::String>(Ref<System::Object>, int32_t, bool));
    REDER_STATIC_METHOD_SIGNATURE(Join, Ref<System::String>(float, int32_t, bool));
REDER_CLASS_END()

REDER_CLASS_BEGIN(FloatValueComponent, "", "FloatValueComponent")
    REDER_FIELD(floatValue);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_FloatValue);
    REDER_METHOD(set_FloatValue);
REDER_CLASS_END()
