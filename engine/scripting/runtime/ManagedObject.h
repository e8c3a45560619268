// The root of every managed reference type. A managed object is a C++ object on the collected heap
// whose first 16 bytes are the header the engine computes with: the C++ vtable pointer at 0 and
// the object's ManagedClass at 8. Instance fields follow at 16.
//
// Managed classes derive along one primary chain from System::Object, are trivially destructible
// (their destructor never runs: native resources go through handles and Finalize) and have no
// default member initialisers: the runtime makes an object zero-filled before any constructor
// logic, which lives in `ctor` members registered as ".ctor".
#pragma once
#include <cstdint>
#include "engine/scripting/runtime/ManagedClassDeclaration.h"
#include "engine/scripting/runtime/Ref.h"

namespace System { class Object; }
// Writes the class word of freshly made memory whose vtable is already in place.
System::Object* InitializeManagedObject(void* memory, ManagedClass* klass);

namespace System
{
class String;
class Type;

class Object
{
    REDER_ROOT_CLASS(Object);

    ManagedClass* GetManagedClass() const { return m_Class; }

    // Constructor logic; the runtime calls it after allocation. A class without one inherits its
    // base's, as a compiled default constructor would.
    void ctor() {}

    // Runs once on the "GC Finalizer" thread when a class overrides it and the object has become
    // unreachable.
    virtual void Finalize() {}
    virtual bool Equals(Object* other) { return other == this; }
    virtual int32_t GetHashCode();
    virtual Ref<String> ToString();

    Ref<Type> GetType();

private:
    friend Object* ::InitializeManagedObject(void* memory, ManagedClass* klass);
    friend struct ::ManagedLayout;
    ManagedClass* m_Class;
};

// Base of the boxed form of every value type (a value type itself is a plain struct).
class ValueType : public Object
{
    REDER_CLASS(ValueType, Object);
};

class Enum : public ValueType
{
    REDER_CLASS(Enum, ValueType);

    // The value of a member name (or a decimal number) of the enumeration type. A null text raises
    // ArgumentNullException; a blank or unknown one, or a type that is no enumeration,
    // ArgumentException.
    static int64_t Parse(Ref<Type> enumType, Ref<String> value, bool ignoreCase);
};
} // namespace System

// Bytes of the object header, before the first instance field.
inline constexpr int32_t kManagedObjectHeaderSize = 16;
