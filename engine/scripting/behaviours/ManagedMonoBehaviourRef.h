// The reference from a script object (MonoBehaviour) to its script: the script asset, the class's
// MonoScriptCache and a direct pointer to the cache's message methods. It decides whether a
// script may be assigned to its host, reports missing and unusable scripts, and keeps the
// managed instance in the host's own managed-object handle.
#pragma once
#include "engine/scripting/fields/ObjectStoredSerializableManagedRef.h"

class ManagedMonoBehaviourRef;

// What an engine object that hosts a script instance offers to the rest of the engine.
class IManagedObjectHost
{
public:
    virtual ManagedMonoBehaviourRef& GetManagedReference() = 0;
    virtual void ReleaseManagedInstance() = 0;

protected:
    ~IManagedObjectHost() = default;
};

// The data of a script-hosting class's managed-host type attribute
// (GetManagedObjectHostAttributeType).
struct ManagedObjectHostAccessor
{
    IManagedObjectHost* (*get)(Object* object);
};

// The object's host interface; null for null and for classes that host no script.
IManagedObjectHost* GetManagedObjectHost(Object* object);
// The script type of a script asset's cache; -1 without a cache.
int32_t GetMonoScriptType(Object* script);

class ManagedMonoBehaviourRef : public ObjectStoredSerializableManagedRef
{
public:
    ManagedMonoBehaviourRef() : scriptMethods(nullptr) {}

    // The script's name as warnings show it: the host's name, "(null)" when it has none.
    core::string GetDebugName() const override;
    // Takes the host out of its update managers around the rebuild when it is in them.
    void RebuildInstance(Object& host, ManagedClass* klass, System::Object* instance) override;
    // "The referenced script on this Behaviour (Game Object '%s') is missing!" when there is no
    // usable class, while the world plays (always, in the player).
    void ReportMissingScript(Object& host) override;
    // OnDisable and OnDisableINTERNAL of a ScriptableObject-kind host.
    bool DisableBeforeRelease(Object& host) override;
    core::string GetScriptErrorMessage() const override;
    // A component host refuses ScriptableObject scripts.
    bool CanAssignScript(Object& host, InstanceID newScript) const override;
    bool CanCreateInstance(MonoScript* script, ManagedClass* klass) const override;
    bool IsAcceptedScriptType(int32_t status) const override { return status >= 0 && status <= 2; }
    void SetScriptCache(MonoScriptCache* cache) override;

    // The host records its address here when it embeds the reference.
    void SetHost(Object* host) { m_Host = host; }
    // The cache's message methods by slot (ScriptMessageSlot); null without a cache.
    ManagedMethod* const* GetMethods() const { return scriptMethods; }
    ManagedMethod* GetMethod(int32_t slot) const;

private:
    ManagedMethod* const* scriptMethods;
    size_t m_MethodCount = 0;
    Object* m_Host = nullptr;
};
