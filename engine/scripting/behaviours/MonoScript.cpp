#include "engine/serialize/TransferImplement.h"
#include "engine/scripting/behaviours/MonoScript.h"

#include <cstring>
#include "engine/objects/ObjectRegistry.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/behaviours/MonoScriptCache.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

REDER_IMPLEMENT_CLASS(MonoScript, "MonoScript", "", 115, kTypeConcrete)
REDER_IMPLEMENT_TRANSFER(MonoScript)

namespace
{
// The awake mode bit telling that the threaded load step already ran.
constexpr int32_t kAwakeAfterThreadedStep = 2;

// With loadedOnly, a listed script that is not in memory is passed over instead of loaded.
template<class Match>
MonoScript* FindListedScript(Match match, bool loadedOnly = false)
{
    MonoManager* manager = FindMonoManager();
    if (manager == nullptr)
        return nullptr;
    for (const PPtr<MonoScript>& listed : manager->GetScripts())
    {
        MonoScript* script = loadedOnly ? ObjectCast<MonoScript>(FindRegisteredObject(listed.GetInstanceID())) : listed.Resolve();
        if (script != nullptr && match(*script))
            return script;
    }
    return nullptr;
}
} // namespace

MonoScript::MonoScript(MemLabelId label)
    : TextAsset(label), m_ExecutionOrder(0), m_ScriptCache(nullptr), m_ClassName(kMemScriptManager), m_Namespace(kMemScriptManager),
      m_AssemblyName(kMemString)
{
}

void MonoScript::CleanupBeforeDestroy()
{
    MonoScriptCache::Release(m_ScriptCache);
    m_ScriptCache = nullptr;
    Super::CleanupBeforeDestroy();
}

void MonoScript::AwakeAfterLoad(AwakeMode mode)
{
    Super::AwakeAfterLoad(mode);
    // The load mode carries the threaded-step bit; a script that no threaded step bound binds here.
    if ((mode & kAwakeAfterThreadedStep) == 0 || m_ScriptCache == nullptr)
        Rebind();
}

void MonoScript::AwakeAfterThreadedLoad()
{
    Super::AwakeAfterThreadedLoad();
    Rebind();
}

void MonoScript::Init(const core::string& text, const core::string& className, const core::string& nameSpace, const core::string& assemblyName)
{
    SetText(text);
    m_ClassName = className;
    m_Namespace = nameSpace;
    m_AssemblyName = assemblyName;
    m_PropertiesHash = Hash128();
}

core::string GetNestedClassName(ManagedClass* scriptClass)
{
    core::string name(kMemTempAlloc);
    if (ManagedClass* outer = ManagedClassDeclaringType(scriptClass))
    {
        name = GetNestedClassName(outer);
        name += "/";
    }
    name += ManagedClassName(scriptClass);
    return name;
}

void MonoScript::InitFromClass(ManagedClass* scriptClass)
{
    ManagedClass* outermost = scriptClass;
    while (ManagedClass* outer = ManagedClassDeclaringType(outermost))
        outermost = outer;
    Init(core::string(kMemTempAlloc), GetNestedClassName(scriptClass), core::string(ManagedClassNamespace(outermost)),
         core::string(ManagedClassAssemblyName(scriptClass)));
}

core::string MonoScript::GetScriptFullClassName() const
{
    if (m_Namespace.empty())
        return m_ClassName;
    core::string name(m_Namespace);
    name += ".";
    name += m_ClassName;
    return name;
}

ManagedClass* MonoScript::GetClass() const
{
    return m_ScriptCache ? m_ScriptCache->scriptClass : nullptr;
}

void MonoScript::SetClass(ManagedClass* scriptClass)
{
    MonoScriptCache::Release(m_ScriptCache);
    m_ScriptCache = GetOrBuildScriptCache(scriptClass, this, m_ExecutionOrder);
}

void MonoScript::Rebind()
{
    MonoManager* manager = FindMonoManager();
    if (manager == nullptr || !manager->HasAssemblyNames())
        return;
    SetClass(manager->FindClassInAssembly(m_AssemblyName.c_str(), m_Namespace.c_str(), m_ClassName.c_str()));
}

MonoScript* AsMonoScript(Object* object)
{
    return object != nullptr && object->GetType()->IsDerivedFrom(TypeOf<MonoScript>()) ? static_cast<MonoScript*>(object) : nullptr;
}

MonoScript* CreateMonoScriptForClass(ManagedClass* scriptClass)
{
    MonoScript* script = NewObject<MonoScript>(kMemBaseObject);
    script->ResetToDefaults();
    script->InitFromClass(scriptClass);
    if (MonoManager* manager = FindMonoManager())
        manager->AddScript(*script);
    script->AwakeAfterLoad(kAwakeAfterCreation);
    return script;
}

MonoScript* FindMonoScriptByClass(ManagedClass* scriptClass)
{
    return FindListedScript([scriptClass](MonoScript& script) { return script.GetClass() == scriptClass; });
}

MonoScript* FindLoadedMonoScriptByClass(ManagedClass* scriptClass)
{
    return FindListedScript([scriptClass](MonoScript& script) { return script.GetClass() == scriptClass; }, true);
}

MonoScript* FindMonoScriptByName(const char* name)
{
    const char* dot = strrchr(name, '.');
    if (dot == nullptr)
        return FindListedScript([name](MonoScript& script) { return strcmp(script.GetScriptClassName().c_str(), name) == 0; });
    const std::string_view nameSpace(name, size_t(dot - name));
    const char* className = dot + 1;
    return FindListedScript([nameSpace, className](MonoScript& script) {
        return strcmp(script.GetScriptClassName().c_str(), className) == 0 && std::string_view(script.GetNameSpace()) == nameSpace;
    });
}
