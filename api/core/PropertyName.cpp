#include "api/core/PropertyName.h"

#include "engine/scripting/bindings/CurveABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/InternalCall.h"
#include "engine/scripting/runtime/ManagedString.h"

namespace RederEngine
{
void PropertyName::ctor(Ref<System::String> name)
{
    m_Id = PropertyNameUtils::PropertyNameFromString(name).m_Id;
}

bool PropertyName::Equals(Ref<System::Object> other) const
{
    return other.Get() != nullptr && other->GetManagedClass() == ClassOf() && Unbox<PropertyName>(other).m_Id == m_Id;
}

PropertyName PropertyName::FromString(Ref<System::String> name)
{
    PropertyName result;
    result.ctor(name);
    return result;
}

Ref<System::String> PropertyName::ToString() const
{
    return System::String::Format(Str("{0}"), Box(m_Id));
}

PropertyName PropertyNameUtils::PropertyNameFromString(Ref<System::String> name)
{
    PropertyName result{0};
    InternalCall<icall::PropertyNameUtils_PropertyNameFromString_Injected>()(ManagedStringRef{name.Get()}, &result.m_Id);
    return result;
}

REDER_CLASS_BEGIN(PropertyNameUtils, "RederEngine", "PropertyNameUtils")
    REDER_METHOD(PropertyNameFromString);
    REDER_INTERNAL_CALL_SITE(icall::PropertyNameUtils_PropertyNameFromString_Injected);
REDER_CLASS_END()

REDER_CLASS_BEGIN(InspectorPropertyAttribute, "RederEngine", "InspectorPropertyAttribute")
REDER_CLASS_END()

REDER_CLASS_BEGIN(InspectorHeaderAttribute, "RederEngine", "InspectorHeaderAttribute")
    REDER_FIELD(header);
    REDER_CONSTRUCTOR(void(Ref<System::String>));
REDER_CLASS_END()
} // namespace RederEngine

REDER_VALUE_TYPE_BEGIN(RederEngine::PropertyName, "RederEngine", "PropertyName")
    d.PointerFree();
    REDER_FIELD(m_Id);
    REDER_CONSTRUCTOR(void(Ref<System::String>));
    REDER_CONSTRUCTOR(void(RederEngine::PropertyName));
    REDER_CONSTRUCTOR(void(int32_t));
    REDER_METHOD(OperatorEquals);
    REDER_METHOD_SIGNATURE(Equals, bool(RederEngine::PropertyName) const);
    REDER_METHOD_SIGNATURE(Equals, bool(Ref<System::Object>) const);
    REDER_METHOD(GetHashCode);
    REDER_METHOD(FromString);
    REDER_METHOD(FromId);
    REDER_METHOD(ToString);
REDER_VALUE_TYPE_END()
