#include "engine/scripting/runtime/ManagedObject.h"

#include "engine/scripting/runtime/ManagedMetadata.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "engine/scripting/runtime/ManagedType.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

System::Object* InitializeManagedObject(void* memory, ManagedClass* klass)
{
    System::Object* object = static_cast<System::Object*>(memory);
    object->m_Class = klass;
    return object;
}

namespace System
{
int32_t Object::GetHashCode()
{
    // Objects never move, so the address identifies the object for its whole life.
    const uint64_t address = reinterpret_cast<uintptr_t>(this) >> 4;
    return static_cast<int32_t>(static_cast<uint32_t>(address) ^ static_cast<uint32_t>(address >> 32));
}

Ref<String> Object::ToString()
{
    return String::New(m_Class->fullName.c_str());
}

Ref<Type> Object::GetType()
{
    return static_cast<Type*>(ManagedClassTypeObject(m_Class));
}
} // namespace System
