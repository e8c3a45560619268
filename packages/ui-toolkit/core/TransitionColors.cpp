#include "packages/ui-toolkit/core/TransitionColors.h"

#include "api/core/SerializationAttributes.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace RederEngine::UI
{
ManagedClass* TransitionColors::ClassOf() { return Boxed<TransitionColors>::ClassOf(); }

TransitionColors TransitionColors::Default()
{
    auto byte = [](float channel) { return channel / 255.0f; };
    return TransitionColors{Color{1, 1, 1, 1}, Color{byte(245), byte(245), byte(245), 1}, Color{byte(200), byte(200), byte(200), 1},
                            Color{byte(200), byte(200), byte(200), byte(128)}, 1.0f, 0.1f};
}

bool TransitionColors::Equals(TransitionColors other) const
{
    return Color::OperatorEquals(normalColor, other.normalColor) && Color::OperatorEquals(highlightedColor, other.highlightedColor) &&
           Color::OperatorEquals(pressedColor, other.pressedColor) && Color::OperatorEquals(disabledColor, other.disabledColor) &&
           tintMultiplier == other.tintMultiplier && fadeDuration == other.fadeDuration;
}

bool TransitionColors::Equals(Ref<System::Object> other) const
{
    if (other.Get() == nullptr || other->GetManagedClass() != ClassOf())
        return false;
    return Equals(*static_cast<TransitionColors*>(UnboxManagedValue(other.Get())));
}

void TransitionTriggers::ctor()
{
    normalTrigger = Str("Normal");
    highlightedTrigger = Str("Highlighted");
    pressedTrigger = Str("Pressed");
    disabledTrigger = Str("Disabled");
}

REDER_CLASS_BEGIN(TransitionTriggers, "RederEngine.UI", "TransitionTriggers")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD_ACCESS(normalTrigger, kFieldPrivate).Attribute<SerializeField>().Attribute<Serialization::FormerlySerializedAs<"normalTrigger">>();
    REDER_FIELD_ACCESS(highlightedTrigger, kFieldPrivate).Attribute<SerializeField>().Attribute<Serialization::FormerlySerializedAs<"highlightedTrigger">>().Attribute<Serialization::FormerlySerializedAs<"m_SelectedTrigger">>();
    REDER_FIELD_ACCESS(pressedTrigger, kFieldPrivate).Attribute<SerializeField>().Attribute<Serialization::FormerlySerializedAs<"pressedTrigger">>();
    REDER_FIELD_ACCESS(disabledTrigger, kFieldPrivate).Attribute<SerializeField>().Attribute<Serialization::FormerlySerializedAs<"disabledTrigger">>();
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()
} // namespace RederEngine::UI

using RederEngine::UI::TransitionColors;
REDER_VALUE_TYPE_BEGIN(TransitionColors, "RederEngine.UI", "TransitionColors")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD_ACCESS(normalColor, kFieldPrivate).Attribute<RederEngine::SerializeField>().Attribute<RederEngine::Serialization::FormerlySerializedAs<"normalColor">>();
    REDER_FIELD_ACCESS(highlightedColor, kFieldPrivate).Attribute<RederEngine::SerializeField>().Attribute<RederEngine::Serialization::FormerlySerializedAs<"highlightedColor">>().Attribute<RederEngine::Serialization::FormerlySerializedAs<"m_SelectedColor">>();
    REDER_FIELD_ACCESS(pressedColor, kFieldPrivate).Attribute<RederEngine::SerializeField>().Attribute<RederEngine::Serialization::FormerlySerializedAs<"pressedColor">>();
    REDER_FIELD_ACCESS(disabledColor, kFieldPrivate).Attribute<RederEngine::SerializeField>().Attribute<RederEngine::Serialization::FormerlySerializedAs<"disabledColor">>();
    REDER_FIELD_ACCESS(tintMultiplier, kFieldPrivate).Attribute<RederEngine::SerializeField>();
    REDER_FIELD_ACCESS(fadeDuration, kFieldPrivate).Attribute<RederEngine::SerializeField>().Attribute<RederEngine::Serialization::FormerlySerializedAs<"fadeDuration">>();
    REDER_METHOD(Default);
    REDER_METHOD_SIGNATURE(Equals, bool(TransitionColors) const);
    REDER_METHOD_SIGNATURE(Equals, bool(Ref<System::Object>) const);
    REDER_METHOD(OperatorEquals);
    REDER_METHOD(OperatorNotEquals);
REDER_VALUE_TYPE_END()
