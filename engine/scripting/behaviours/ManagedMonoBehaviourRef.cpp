#include "engine/scripting/behaviours/ManagedMonoBehaviourRef.h"

#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/behaviours/MonoScript.h"
#include "engine/scripting/behaviours/MonoScriptCache.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace
{
bool IsScriptableType(int32_t scriptType)
{
    return scriptType == kScriptTypeScriptableObject || scriptType == kScriptTypeEditorScriptableObject;
}
} // namespace

IManagedObjectHost* GetManagedObjectHost(Object* object)
{
    if (object == nullptr)
        return nullptr;
    const TypeRecord* type = object->GetType();
    for (uint64_t i = 0; i < type->attributeCount; ++i)
    {
        if (type->attributes[i].type != GetManagedObjectHostAttributeType())
            continue;
        const auto* accessor = static_cast<const ManagedObjectHostAccessor*>(type->attributes[i].data);
        return accessor && accessor->get ? accessor->get(object) : nullptr;
    }
    return nullptr;
}

int32_t GetMonoScriptType(Object* script)
{
    MonoScript* monoScript = AsMonoScript(script);
    MonoScriptCache* cache = monoScript ? monoScript->GetScriptCache() : nullptr;
    return cache ? cache->scriptType : -1;
}

core::string ManagedMonoBehaviourRef::GetDebugName() const
{
    const char* name = m_Host ? m_Host->GetName() : nullptr;
    return core::string(name != nullptr && name[0] != '\0' ? name : "(null)");
}

bool ManagedMonoBehaviourRef::DisableBeforeRelease(Object& host)
{
    MonoBehaviour* behaviour = ObjectCast<MonoBehaviour>(&host);
    return behaviour == nullptr || behaviour->CallDisableForScriptableKind();
}

void ManagedMonoBehaviourRef::RebuildInstance(Object& host, ManagedClass* klass, System::Object* instance)
{
    Behaviour* behaviour = ObjectCast<Behaviour>(&host);
    const bool wasAdded = behaviour != nullptr && behaviour->IsAddedToManager();
    if (wasAdded)
        behaviour->RemoveFromManager();
    SerializableManagedRef::RebuildInstance(host, klass, instance);
    if (wasAdded)
        behaviour->AddToManager();
}

void ManagedMonoBehaviourRef::ReportMissingScript(Object& host)
{
    if (!IsWorldPlaying() || (GetCache() != nullptr && GetCache()->scriptClass != nullptr))
        return;
    Reder::Component* component = ObjectCast<Reder::Component>(&host);
    GameObject* gameObject = component ? component->GetGameObjectPtr() : nullptr;
    const char* name = gameObject ? gameObject->GetName() : nullptr;
    const core::string message = FormatString("The referenced script on this Behaviour (Game Object '%s') is missing!",
                                              name != nullptr && name[0] != '\0' ? name : "<null>");
    DebugStringToFile(message.c_str(), "", 0, kScriptingWarning, host.GetInstanceID());
}

core::string ManagedMonoBehaviourRef::GetScriptErrorMessage() const
{
    const MonoScriptCache* cache = GetCache();
    const char* format = GetScriptTypeErrorFormat(cache ? cache->scriptType : kScriptTypeMissing);
    if (format[0] == '\0')
        return core::string();
    const core::string name = GetScriptFullName();
    return FormatString(format, name.empty() ? "Unknown" : name.c_str());
}

bool ManagedMonoBehaviourRef::CanAssignScript(Object& host, InstanceID newScript) const
{
    // Never loads: the caller has the script in memory, and loading hands over a queued one.
    Object* script = FindObjectThreadSafe(newScript, true);
    if (script == nullptr)
        return true;
    const int32_t scriptType = GetMonoScriptType(script);
    Reder::Component* component = ObjectCast<Reder::Component>(&host);
    if (component != nullptr && component->GetGameObjectPtr() != nullptr)
        return !IsScriptableType(scriptType);
    if (GetScriptInstanceID() == 0)
        return true;
    const MonoScriptCache* current = GetCache();
    if (current != nullptr && IsScriptableType(current->scriptType))
        return scriptType != kScriptTypeMonoBehaviour;
    return !IsScriptableType(scriptType);
}

bool ManagedMonoBehaviourRef::CanCreateInstance(MonoScript* script, ManagedClass* klass) const
{
    const MonoScriptCache* cache = script ? script->GetScriptCache() : nullptr;
    const char* className = klass ? ManagedClassName(klass) : "";
    if (cache != nullptr && cache->scriptType == kScriptTypeAbstract)
    {
        DebugStringToFile(FormatString("Can not create instance of abstract class '%s'.", className).c_str(), "", 0, kError);
        return false;
    }
    if (cache != nullptr && cache->scriptType >= 0 && cache->scriptType <= 2)
        return true;
    DebugStringToFile(
        FormatString("Instance of %s couldn't be created. The the script class needs to derive from ScriptableObject.", className).c_str(), "", 0,
        kError);
    return false;
}

void ManagedMonoBehaviourRef::SetScriptCache(MonoScriptCache* cache)
{
    SerializableManagedRef::SetScriptCache(cache);
    MonoScriptCache* held = GetCache();
    scriptMethods = held && !held->methods.empty() ? held->methods.data() : nullptr;
    m_MethodCount = held ? held->methods.size() : 0;
}

ManagedMethod* ManagedMonoBehaviourRef::GetMethod(int32_t slot) const
{
    return size_t(slot) < m_MethodCount ? scriptMethods[slot] : nullptr;
}
