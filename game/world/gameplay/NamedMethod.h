// Methods that designers name in the inspector: found on a target's run-time type by name and
// exact parameter types, and called through the runtime's reflection. The inspector tooltips of
// the name fields are attributes of their own, one class per text, since the runtime's attributes
// carry no arguments.
#pragma once
#include "api/core/PropertyName.h"
#include "engine/scripting/runtime/ClassRegistration.h"

struct ManagedClass;
struct ManagedField;
struct ManagedMethod;

// The public instance method of that name whose parameters are exactly these types, on the target's
// class or a base; null when there is none.
ManagedMethod* FindNamedMethod(const Ref<System::Object>& target, const Ref<System::String>& name, ManagedClass* const* parameterTypes, int32_t count);
// Calls it; an exception of the method goes on to the caller.
void InvokeNamedMethod(ManagedMethod* method, const Ref<System::Object>& target, void** arguments, int32_t count);

class FieldTooltipAttribute : public RederEngine::InspectorPropertyAttribute
{
    REDER_CLASS(FieldTooltipAttribute, RederEngine::InspectorPropertyAttribute);
};

class PairMethodTooltip final : public FieldTooltipAttribute
{
    REDER_CLASS(PairMethodTooltip, FieldTooltipAttribute);
    static constexpr const char* kText = "Method must have two parameters; Collider2D and bool";
};

class ColliderMethodTooltip final : public FieldTooltipAttribute
{
    REDER_CLASS(ColliderMethodTooltip, FieldTooltipAttribute);
    static constexpr const char* kText = "Method must have a parameter with type Collider2D";
};

class CollisionMethodTooltip final : public FieldTooltipAttribute
{
    REDER_CLASS(CollisionMethodTooltip, FieldTooltipAttribute);
    static constexpr const char* kText =
        "Method must have two parameters; Collision2D Second parameter is true for enter and false for exit action.";
};

class OnlyColliderTooltip final : public FieldTooltipAttribute
{
    REDER_CLASS(OnlyColliderTooltip, FieldTooltipAttribute);
    static constexpr const char* kText = "If this property is set, class notifies collisions only touches to this collider.";
};

// The text of the field's tooltip attribute; null without one.
const char* FindFieldTooltip(ManagedField* field);
