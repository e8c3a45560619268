#include "engine/scripting/ManagedMethodSearch.h"

#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

ManagedMethod* FindMethodInClassHierarchy(ManagedClass* klass, const char* name, uint32_t filter)
{
    return klass ? FindManagedMethodInClass(klass, name, -1, filter) : nullptr;
}

ManagedMethod* FindMethodInClassesBelow(const char* name, ManagedClass* klass, ManagedClass* stopClass)
{
    for (ManagedClass* c = klass; c != nullptr && c != stopClass; c = ManagedClassParent(c))
    {
        if (ManagedMethod* method = FindManagedMethodInClass(c, name, -1, kMethodLookupDeclaredOnly))
            return method;
    }
    return nullptr;
}

ManagedClass* FirstNonGenericClassBelow(ManagedClass* klass, ManagedClass* stopClass)
{
    ManagedClass* c = klass;
    while (c != nullptr && c != stopClass && ManagedClassIsGenericDefinition(c))
        c = ManagedClassParent(c);
    return c;
}
