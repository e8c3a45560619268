// The reference a script-hosting native object (a MonoBehaviour) keeps to its script: the
// MonoScript asset and the script class's shared MonoScriptCache. Setting the script or the class
// creates the managed instance of the class and binds it to the host at once, before any field is
// read; the fields pass of a later transfer fills it.
//
// The base is abstract: the host's own reference type (ManagedMonoBehaviourRef) says how its
// managed instance is asked for, fetched and released, and which texts it logs.
#pragma once
#include <cstdint>
#include "engine/core/string/CoreString.h"
#include "engine/objects/Object.h"

class MonoScript;
struct MonoScriptCache;
struct ManagedClass;
struct ManagedMethod;
namespace System { class Object; }

// Script type status of a MonoScriptCache without a cache.
inline constexpr int32_t kScriptTypeStatusUnknown = -1;

class SerializableManagedRef
{
public:
    SerializableManagedRef() : m_Script(0), m_Cache(nullptr) {}
    virtual ~SerializableManagedRef();
    SerializableManagedRef(const SerializableManagedRef&) = delete;
    SerializableManagedRef& operator=(const SerializableManagedRef&) = delete;

    // --- What the host's reference type answers (slots 0 to 3 have no base behaviour).
    virtual bool IsInstanceNull(Object& host) const = 0;
    virtual bool HasInstance(Object& host) const = 0;
    virtual System::Object* GetInstance(Object& host) const = 0;
    // The host's managed object; null releases its handle.
    virtual void SetInstance(Object& host, System::Object* instance) = 0;
    // The script's name as messages show it; the base gives GetScriptFullName.
    virtual core::string GetDebugName() const { return GetScriptFullName(); }
    // Runs the host's disable notices before its instance goes; false when that destroyed it.
    virtual bool DisableBeforeRelease(Object& host)
    {
        (void)host;
        return true;
    }
    // Releases the instance (when there is one) and the cache reference.
    virtual void ReleaseInstance(Object& host);
    // Releases what the reference holds and creates the instance for the class (or binds the
    // given one). The base resolves the script from the stored script ID.
    virtual void RebuildInstance(Object& host, ManagedClass* klass, System::Object* instance);
    // Called when a SetScript keeps the same script, or SetClass gets no class.
    virtual void ReportMissingScript(Object& host) { (void)host; }
    // The warning text for a refused script type status.
    virtual core::string GetScriptErrorMessage() const = 0;
    virtual bool CanAssignScript(Object& host, InstanceID newScript) const
    {
        (void)host;
        (void)newScript;
        return true;
    }
    // A query whose meaning belongs to the derived type.
    virtual int32_t QueryValue() const { return 0; }
    // Refuses abstract and incompatible classes, logging why.
    virtual bool CanCreateInstance(MonoScript* script, ManagedClass* klass) const;
    virtual bool IsAcceptedScriptType(int32_t status) const { return status == -2 || status >= 0; }
    virtual SerializableManagedRef* GetSelf() { return this; }
    // Takes one reference on the cache (null clears).
    virtual void SetScriptCache(MonoScriptCache* cache);

    // --- Setting the script.
    void SetScript(Object& host, InstanceID script, System::Object* instance);
    // The same with the script object already at hand (loading hands over the queued or live
    // script, which must not be loaded again through its reference); null means no script class.
    void SetLoadedScript(Object& host, InstanceID script, MonoScript* loaded, System::Object* instance);
    void SetClass(Object& host, ManagedClass* klass, System::Object* instance);
    // Object cloning: the other reference's script, or its class when it has no script.
    void SetScriptFrom(Object& host, const SerializableManagedRef& other);
    MonoScript* FindScriptForClass(ManagedClass* klass) const;

    // --- Queries.
    InstanceID GetScriptInstanceID() const { return m_Script; }
    MonoScriptCache* GetCache() const { return m_Cache; }
    ManagedClass* GetClass() const;
    // "Namespace.Name", or the name alone without a namespace; "" when unknown.
    core::string GetScriptFullName() const;
    core::string GetScriptClassName() const;
    int32_t GetExecutionOrder() const;
    int32_t GetScriptTypeStatus() const;
    // Null when the host lacks an instance; else the method of that name in the class or its bases.
    ManagedMethod* FindMethod(Object& host, const char* name) const;

    // --- Transfer: phase 1 is "m_Script", phase 0 the script's fields. The host's transfer calls
    // phase 1 after its Behaviour fields and before "m_Name", and phase 0 last.
    void Transfer(Object& host, BinaryWriteTransfer& transfer, int32_t phase);
    void Transfer(Object& host, BinaryReadTransfer& transfer, int32_t phase);
    void Transfer(Object& host, PPtrRemapTransfer& transfer, int32_t phase);
    void Transfer(Object& host, TypeTreeBuildTransfer& transfer, int32_t phase);
    void Transfer(Object& host, TypeTreeReadTransfer& transfer, int32_t phase);

protected:
    // The base rebuild with the script it was resolved from (null without one).
    void RebuildInstanceWithScript(Object& host, ManagedClass* klass, System::Object* instance, MonoScript* script);

private:
    InstanceID m_Script;
    MonoScriptCache* m_Cache;
};
