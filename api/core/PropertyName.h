// RederEngine.PropertyName: a property named by a 32-bit ID (the CRC-32 of the name, fixed by the
// engine) so that lookups keyed by names compare integers; null and "" both give 0.
#pragma once
#include <cstdint>
#include "engine/scripting/runtime/ManagedObject.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "engine/scripting/runtime/ManagedType.h"

namespace RederEngine
{
struct PropertyName
{
    int32_t m_Id;

    static ManagedClass* ClassOf() { return Boxed<PropertyName>::ClassOf(); }

    void ctor(Ref<System::String> name);
    void ctor(PropertyName other) { m_Id = other.m_Id; }
    void ctor(int32_t value) { m_Id = value; }

    static bool OperatorEquals(PropertyName a, PropertyName b) { return a.m_Id == b.m_Id; }
    bool Equals(PropertyName other) const { return m_Id == other.m_Id; }
    bool Equals(Ref<System::Object> other) const;
    int32_t GetHashCode() const { return m_Id; }
    static PropertyName FromString(Ref<System::String> name);
    static PropertyName FromId(int32_t value) { return PropertyName{value}; }
    Ref<System::String> ToString() const;
};
static_assert(sizeof(PropertyName) == 4);

class PropertyNameUtils final : public System::Object
{
    REDER_CLASS(PropertyNameUtils, System::Object);
    static PropertyName PropertyNameFromString(Ref<System::String> name);
};

// The base of the attributes with which scripts decorate fields for the inspector.
class InspectorPropertyAttribute : public System::Attribute
{
    REDER_CLASS(InspectorPropertyAttribute, System::Attribute);
};

// A header line the inspector shows above a field.
class InspectorHeaderAttribute : public InspectorPropertyAttribute
{
    REDER_CLASS(InspectorHeaderAttribute, InspectorPropertyAttribute);
    void ctor(Ref<System::String> text) { header = text; }

    Ref<System::String> header;
};
} // namespace RederEngine

REDER_VALUE_TYPE(RederEngine::PropertyName);
