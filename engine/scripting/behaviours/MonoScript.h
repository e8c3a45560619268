// The asset that names a script class by assembly, namespace and class name, with the script's
// execution order. It finds its class when loaded and holds one reference of the class's
// MonoScriptCache. The scripting manager lists every script asset of the player.
#pragma once
#include "engine/core/hash/Hash128.h"
#include "engine/scripting/behaviours/TextAsset.h"

struct ManagedClass;
struct MonoScriptCache;

class MonoScript : public TextAsset
{
    REDER_DECLARE_CLASS(MonoScript, TextAsset)
    REDER_DECLARE_TRANSFER()
public:
    explicit MonoScript(MemLabelId label);

    // Releases the class's cache.
    void CleanupBeforeDestroy() override;
    // Binds the class, unless the threaded step did already (mode bit 2 and a cache held).
    void AwakeAfterLoad(AwakeMode mode) override;
    // Runs on the loading thread.
    void AwakeAfterThreadedLoad() override;
    bool IsSpecialAsset() const override { return true; }

    // Sets the text and the three names and clears the properties hash.
    void Init(const core::string& text, const core::string& className, const core::string& nameSpace, const core::string& assemblyName);
    // Empty text; the nested class name (Outer/Middle/Inner), the outermost class's namespace and
    // the class's assembly name.
    void InitFromClass(ManagedClass* scriptClass);

    const core::string& GetScriptClassName() const { return m_ClassName; }
    const core::string& GetNameSpace() const { return m_Namespace; }
    const core::string& GetAssemblyName() const { return m_AssemblyName; }
    // "Namespace.ClassName", or the class name alone in the global namespace.
    core::string GetScriptFullClassName() const;
    int32_t GetExecutionOrder() const { return m_ExecutionOrder; }
    void SetExecutionOrder(int32_t order) { m_ExecutionOrder = order; }
    const Hash128& GetPropertiesHash() const { return m_PropertiesHash; }

    // Null while unbound and for a missing class.
    ManagedClass* GetClass() const;
    MonoScriptCache* GetScriptCache() const { return m_ScriptCache; }
    // Replaces the held cache with the class's (a missing-class cache for null).
    void SetClass(ManagedClass* scriptClass);
    // Looks the class up again by its names; nothing while the scripting manager lists no
    // assemblies.
    void Rebind();

private:
    int32_t m_ExecutionOrder;
    Hash128 m_PropertiesHash;
    MonoScriptCache* m_ScriptCache;
    core::string m_ClassName;
    core::string m_Namespace;
    core::string m_AssemblyName;
};

// The nested class name of a class: its enclosing classes, outermost first, then its own name,
// separated by "/".
core::string GetNestedClassName(ManagedClass* scriptClass);

// The object as a script asset; also answers for one the loader still holds, which is not
// registered yet and so has no runtime type bits.
MonoScript* AsMonoScript(Object* object);

// A new script asset for a class that has none, listed with the scripting manager and bound.
MonoScript* CreateMonoScriptForClass(ManagedClass* scriptClass);
// The first listed script asset bound to the class; null when there is none.
MonoScript* FindMonoScriptByClass(ManagedClass* scriptClass);
// The same among the scripts in memory: loads nothing, so it may run while an object is read.
MonoScript* FindLoadedMonoScriptByClass(ManagedClass* scriptClass);
// "Player" matches class Player in any namespace; "Game.Player" and "A.B.Player" match the class
// name after the last "." and the namespace before it. Null when nothing matches.
MonoScript* FindMonoScriptByName(const char* name);

template<class TransferFunction>
void MonoScript::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(5);
    // The script text is not part of the stored form: only the named-object fields.
    NamedObject::Transfer(transfer);
    transfer.Transfer(m_ExecutionOrder, "m_ExecutionOrder", 0x10);
    transfer.Transfer(m_PropertiesHash, "m_PropertiesHash", 0x10);
    TransferString(transfer, m_ClassName, "m_ClassName", 0x10);
    TransferString(transfer, m_Namespace, "m_Namespace", 0x10);
    // Written as well as read, so that a written script asset reads back whole.
    TransferString(transfer, m_AssemblyName, "m_AssemblyName");
}
