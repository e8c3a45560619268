#include "engine/scripting/runtime/ManagedType.h"

#include "engine/scripting/runtime/ManagedMetadata.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace System
{
Ref<String> Type::get_Name()
{
    return Str(GetClass()->name.c_str());
}

Ref<String> Type::get_Namespace()
{
    return Str(GetClass()->nameSpace.c_str());
}

Ref<String> Type::get_FullName()
{
    return Str(GetClass()->fullName.c_str());
}

bool Type::IsAssignableFrom(const Ref<Type>& other)
{
    return other.Get() != nullptr && ManagedClassIsSubclassOf(other.Get()->GetClass(), GetClass());
}
} // namespace System
