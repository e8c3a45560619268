#include "engine/scripting/fields/SerializableManagedRef.h"

#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/PPtr.h"
#include "engine/scripting/ManagedMethodCall.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/behaviours/MonoScript.h"
#include "engine/scripting/behaviours/MonoScriptCache.h"
#include "engine/scripting/fields/TransferManagedObject.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "engine/scripting/services/ComponentQueries.h"
#include "engine/serialize/BinaryReadTransfer.h"
#include "engine/serialize/BinaryWriteTransfer.h"
#include "engine/serialize/PPtrRemapTransfer.h"
#include "engine/serialize/TypeTreeBuildTransfer.h"
#include "engine/serialize/TypeTreeReadTransfer.h"

namespace
{
core::string QualifiedName(const char* nameSpace, const char* name)
{
    if (nameSpace == nullptr || nameSpace[0] == '\0')
        return core::string(name);
    return FormatString("%s.%s", nameSpace, name);
}

// The script asset in memory (live or still queued by the loader), without loading it: while
// loading, loading it again would be a recursive read.
MonoScript* LoadedScript(InstanceID id)
{
    return id != 0 ? AsMonoScript(FindObjectThreadSafe(id, true)) : nullptr;
}

// Allocates the instance, binds it to the host, then runs its constructor, so the constructor
// already sees its native object. A throwing constructor is logged against the host and the
// instance stays bound.
System::Object* CreateBoundInstance(Object& host, ManagedClass* klass)
{
    System::Object* instance = NewManagedObject(klass);
    if (instance == nullptr)
        return nullptr;
    BindManagedObjectToNative(instance, &host);
    if (ManagedMethod* constructor = FindManagedMethodInClass(klass, ".ctor", 0, kMethodLookupInstanceOnly))
    {
        ManagedMethodCall call(instance, constructor);
        call.SetLogInstanceID(host.GetInstanceID());
        System::Object* exception = nullptr;
        call.Invoke(&exception);
    }
    return instance;
}
} // namespace

// A host that was read but never integrated (a load cut short, the persistent manager's queue at
// exit) is deleted without its clean-up: the cache reference it took goes with it.
SerializableManagedRef::~SerializableManagedRef()
{
    MonoScriptCache::Release(m_Cache);
}

void SerializableManagedRef::ReleaseInstance(Object& host)
{
    if (HasInstance(host))
        SetInstance(host, nullptr);
    if (m_Cache != nullptr)
    {
        MonoScriptCache::Release(m_Cache);
        m_Cache = nullptr;
        InvalidateComponentClassAnswers();
    }
}

void SerializableManagedRef::SetScriptCache(MonoScriptCache* cache)
{
    if (cache == m_Cache)
        return;
    if (cache != nullptr)
        MonoScriptCache::Retain(cache);
    MonoScriptCache::Release(m_Cache);
    m_Cache = cache;
    InvalidateComponentClassAnswers();
}

void SerializableManagedRef::RebuildInstance(Object& host, ManagedClass* klass, System::Object* instance)
{
    // Whoever set the script brought it into memory already.
    RebuildInstanceWithScript(host, klass, instance, LoadedScript(m_Script));
}

void SerializableManagedRef::RebuildInstanceWithScript(Object& host, ManagedClass* klass, System::Object* instance, MonoScript* script)
{
    ReleaseInstance(host);
    if (m_Cache == nullptr)
    {
        MonoScriptCache* cache = script != nullptr ? GetOrBuildScriptCache(script->GetClass(), script, script->GetExecutionOrder())
                                                   : GetOrBuildScriptCache(klass, nullptr, 0);
        SetScriptCache(cache);
        MonoScriptCache::Release(cache);
    }
    if (!IsAcceptedScriptType(GetScriptTypeStatus()))
    {
        if (IsWorldPlaying())
            DebugStringToFile(GetScriptErrorMessage().c_str(), "", 0, kScriptingWarning, host.GetInstanceID());
        return;
    }
    ManagedClass* scriptClass = GetClass();
    if (scriptClass == nullptr)
        return;
    if (instance != nullptr)
    {
        BindManagedObjectToNative(instance, &host);
        return;
    }
    if (CreateBoundInstance(host, scriptClass) == nullptr && IsWorldPlaying())
        DebugStringToFile(FormatString("The script '%s' could not be instantiated!", GetScriptFullName().c_str()).c_str(), "", 0, kScriptingWarning,
                          host.GetInstanceID());
}

void SerializableManagedRef::SetScript(Object& host, InstanceID script, System::Object* instance)
{
    if (script == m_Script)
    {
        ReportMissingScript(host);
        return;
    }
    SetLoadedScript(host, script, PPtr<MonoScript>::FromInstanceID(script).Resolve(), instance);
}

void SerializableManagedRef::SetLoadedScript(Object& host, InstanceID script, MonoScript* loaded, System::Object* instance)
{
    if (script == m_Script)
    {
        ReportMissingScript(host);
        return;
    }
    m_Script = CanAssignScript(host, script) ? script : 0;
    MonoScript* resolved = m_Script != 0 ? loaded : nullptr;
    RebuildInstance(host, resolved ? resolved->GetClass() : nullptr, instance);
}

void SerializableManagedRef::SetClass(Object& host, ManagedClass* klass, System::Object* instance)
{
    if (klass == nullptr)
    {
        ReportMissingScript(host);
        return;
    }
    MonoScript* script = FindScriptForClass(klass);
    if (script == nullptr)
        RebuildInstance(host, klass, instance);
    else
        SetScript(host, script->GetInstanceID(), instance);
}

void SerializableManagedRef::SetScriptFrom(Object& host, const SerializableManagedRef& other)
{
    if (other.m_Script == 0)
        SetClass(host, other.GetClass(), nullptr);
    else
        SetScript(host, other.m_Script, nullptr);
}

MonoScript* SerializableManagedRef::FindScriptForClass(ManagedClass* klass) const
{
    if (klass == nullptr)
    {
        DebugStringToFile("Instance couldn't be created because type was null.", "", 0, kError);
        return nullptr;
    }
    MonoScript* script = FindMonoScriptByClass(klass);
    if (script == nullptr || !CanCreateInstance(script, klass))
        return nullptr;
    if (script->GetClass() != nullptr)
        return script;
    DebugStringToFile(FormatString("Instance of %s couldn't be created. All script needs to successfully compile first!", ManagedClassName(klass)).c_str(),
                      "", 0, kError);
    return nullptr;
}

bool SerializableManagedRef::CanCreateInstance(MonoScript* script, ManagedClass* klass) const
{
    MonoScriptCache* cache = script ? script->GetScriptCache() : nullptr;
    const int32_t status = cache ? cache->scriptType : kScriptTypeStatusUnknown;
    if (status == -4)
    {
        DebugStringToFile(FormatString("Can not create instance of abstract class '%s'.", ManagedClassName(klass)).c_str(), "", 0, kError);
        return false;
    }
    if (status == -2 || status >= 0)
        return true;
    DebugStringToFile(FormatString("Incompatible class %s : can't be instantiated.", ManagedClassName(klass)).c_str(), "", 0, kError);
    return false;
}

ManagedClass* SerializableManagedRef::GetClass() const
{
    return m_Cache ? m_Cache->scriptClass : nullptr;
}

core::string SerializableManagedRef::GetScriptFullName() const
{
    if (MonoScript* script = LoadedScript(m_Script))
        return QualifiedName(script->GetNameSpace().c_str(), script->GetScriptClassName().c_str());
    if (ManagedClass* klass = GetClass())
        return QualifiedName(ManagedClassNamespace(klass), ManagedClassName(klass));
    return core::string();
}

core::string SerializableManagedRef::GetScriptClassName() const
{
    if (MonoScript* script = LoadedScript(m_Script))
        return script->GetScriptClassName();
    if (ManagedClass* klass = GetClass())
        return core::string(ManagedClassName(klass));
    return core::string();
}

int32_t SerializableManagedRef::GetExecutionOrder() const
{
    return m_Cache ? m_Cache->executionOrder : 0;
}

int32_t SerializableManagedRef::GetScriptTypeStatus() const
{
    return m_Cache ? m_Cache->scriptType : kScriptTypeStatusUnknown;
}

ManagedMethod* SerializableManagedRef::FindMethod(Object& host, const char* name) const
{
    if (IsInstanceNull(host) || GetClass() == nullptr)
        return nullptr;
    return FindManagedMethodInClass(GetClass(), name, -1, 0);
}

// ---------------------------------------------------------------------------------------------
// Transfer.

void SerializableManagedRef::Transfer(Object& host, BinaryWriteTransfer& transfer, int32_t phase)
{
    if (phase == 1)
        TransferInstanceID(transfer, m_Script, kReferenceMetaFlags);
    else if (HasInstance(host))
        TransferManagedObject(transfer, GetInstance(host), GetClass(), m_Cache);
}

void SerializableManagedRef::Transfer(Object& host, BinaryReadTransfer& transfer, int32_t phase)
{
    if (phase == 1)
    {
        InstanceID id = 0;
        TransferInstanceID(transfer, id, kReferenceMetaFlags);
        SetScript(host, id, nullptr);
    }
    else if (HasInstance(host))
        TransferManagedObject(transfer, GetInstance(host), GetClass(), m_Cache);
}

void SerializableManagedRef::Transfer(Object& host, PPtrRemapTransfer& transfer, int32_t phase)
{
    if (phase == 1)
    {
        InstanceID id = m_Script;
        transfer.RemapInstanceID(id);
        // An unchanged script still reports itself missing, as a read of it would.
        if (transfer.IsWritingBack())
            SetScript(host, id, nullptr);
    }
    else if (HasInstance(host))
        TransferManagedObject(transfer, GetInstance(host), GetClass(), m_Cache);
}

void SerializableManagedRef::Transfer(Object& host, TypeTreeBuildTransfer& transfer, int32_t phase)
{
    if (phase == 1)
    {
        transfer.BeginTransfer("m_Script", "PPtr<MonoScript>", &m_Script, 0);
        TransferInstanceID(transfer, m_Script, kReferenceMetaFlags);
        transfer.EndTransfer();
    }
    else if (HasInstance(host))
        TransferManagedObject(transfer, GetInstance(host), GetClass(), m_Cache);
}

void SerializableManagedRef::Transfer(Object& host, TypeTreeReadTransfer& transfer, int32_t phase)
{
    if (phase == 1)
    {
        InstanceID id = m_Script;
        StoredValueConverter converter = nullptr;
        const StoredFieldMatch match = transfer.BeginTransfer("m_Script", "PPtr<MonoScript>", &converter, true);
        if (match != kStoredFieldAbsent)
        {
            if (match == kStoredFieldConvert)
            {
                if (converter != nullptr)
                    converter(&id, transfer);
            }
            else
                TransferInstanceID(transfer, id, kReferenceMetaFlags);
            transfer.EndTransfer();
        }
        SetScript(host, id, nullptr);
    }
    else if (HasInstance(host))
    {
        // Old names of the script's fields are registered under the script class's name.
        if (ManagedClass* klass = GetClass())
            transfer.SetExpectedTypeName(ManagedClassName(klass));
        TransferManagedObject(transfer, GetInstance(host), GetClass(), m_Cache);
    }
}
