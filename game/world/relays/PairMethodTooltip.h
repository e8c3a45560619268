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
