#include "engine/scripting/fields/FormerFieldNames.h"

#include <string>
#include <unordered_set>
#include "engine/core/threads/Mutex.h"
#include "engine/scripting/ManagedMethodCall.h"
#include "engine/scripting/fields/ScriptFieldAccess.h"
#include "engine/scripting/lookup/ModuleLookupTables.h"
#include "engine/scripting/runtime/AttributeArguments.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/scripting/runtime/ManagedMetadata.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace
{
// Commands keep their names as plain pointers and outlive any one build; each old name is kept
// once for the process (node-based, so the texts never move).
const char* KeepName(const core::string& name)
{
    static Mutex mutex;
    static std::unordered_set<std::string> names;
    Mutex::AutoLock lock(mutex);
    return names.emplace(name.c_str()).first->c_str();
}

const char* OldNameOf(ManagedClass* attribute)
{
    // Finding the field describes the class, which names its argument.
    ManagedField* oldName = FindManagedField(attribute, "m_oldName");
    if (const char* named = GetAttributeTextArgument(attribute))
        return *named == '\0' ? nullptr : named;
    // Only a class that names no argument is made (never one of ours: commands are also built while
    // the collector is held, and making an object then waits on the collector for good).
    if (oldName == nullptr || FindManagedMethodInClass(attribute, ".ctor", 0, kMethodLookupDeclaredOnly) == nullptr)
        return nullptr;
    System::Object* exception = nullptr;
    System::Object* instance = NewManagedObjectConstructed(attribute, &exception);
    if (exception != nullptr)
    {
        LogManagedException(exception, 0);
        return nullptr;
    }
    const core::string name = ManagedStringFieldToUtf8(reinterpret_cast<const uint8_t*>(instance) + ManagedFieldOffset(oldName));
    return name.empty() ? nullptr : KeepName(name);
}
} // namespace

const char* FindFormerFieldName(ManagedField* field)
{
    ManagedClass* formerly = GetCoreModuleLookupTable()[kCore_FormerlySerializedAsAttribute].klass;
    if (formerly == nullptr || field == nullptr)
        return nullptr;
    for (ManagedClass* attribute : field->customAttributes)
        if (ManagedClassIsSubclassOf(attribute, formerly))
            if (const char* name = OldNameOf(attribute))
                return name;
    return nullptr;
}
