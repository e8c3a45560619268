// System.Type: the reflection object of a class, one per class, made on first request
// (ManagedClassTypeObject) and kept for the life of the runtime.
#pragma once
#include "engine/scripting/runtime/ManagedObject.h"

namespace System
{
class Type : public Object
{
    REDER_CLASS(Type, Object);

    ManagedClass* GetClass() const { return static_cast<ManagedClass*>(_impl); }
    Ref<String> get_Name();
    Ref<String> get_Namespace();
    Ref<String> get_FullName();
    Ref<String> ToString() override { return get_FullName(); }
    bool IsAssignableFrom(const Ref<Type>& other);

    void* _impl;
};

// Base of custom attributes; the runtime records attribute classes on classes, fields and methods.
class Attribute : public Object
{
    REDER_CLASS(Attribute, Object);
};

class SerializableAttribute : public Attribute
{
    REDER_CLASS(SerializableAttribute, Attribute);
};

class NonSerializedAttribute : public Attribute
{
    REDER_CLASS(NonSerializedAttribute, Attribute);
};

class AttributeUsageAttribute : public Attribute
{
    REDER_CLASS(AttributeUsageAttribute, Attribute);
};

namespace Runtime::CompilerServices
{
// Marks a fixed-size buffer field: its type is a generated struct whose one field,
// "FixedElementField", has the element type, sized for the whole buffer.
class FixedBufferAttribute : public Attribute
{
    REDER_CLASS(FixedBufferAttribute, Attribute);
};
} // namespace Runtime::CompilerServices
} // namespace System
