// The per-class record of a script class: what kind of script it is, the methods that implement
// the engine's script messages (one slot per message of the fixed table, then one per message
// identifier that scripts receive) and its execution order. Built once per class, shared by
// every script asset and script component of the class, counted by its holders.
//
// The scripting manager keeps a registry of the caches by class. Caches are acquired and
// released on the main thread and on the loading thread, so the registry takes one lock across
// a lookup and the reference it hands out, and across the last-holder check and the erase.
#pragma once
#include <atomic>
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"

class Object;
struct ManagedClass;
struct ManagedMethod;

// Slots of the script message table. Slots 21-27 are filled by modules (RegisterScriptMessage);
// message identifier i has slot kScriptMessageSlotCount + i.
enum ScriptMessageSlot : int32_t
{
    kScriptUpdate = 0,
    kScriptLateUpdate = 1,
    kScriptFixedUpdate = 2,
    kScriptAwake = 3,
    kScriptInternalAwake = 4,
    kScriptStart = 5,
    kScriptMain = 6,
    kScriptOnRenderObject = 7,
    kScriptOnEnable = 8,
    kScriptOnEnableInternal = 9,
    kScriptOnDisable = 10,
    kScriptOnDisableInternal = 11,
    kScriptCoroutineStart = 12, // Start, enumerator-returning allowed
    kScriptCoroutineMain = 13,
    kScriptOnRenderImage = 14,
    kScriptOnDrawGizmos = 15,
    kScriptOnGUI = 16,
    kScriptOnValidate = 17,
    kScriptOnDestroy = 18,
    kScriptOnAudioFilterRead = 19,
    kScriptOnDidApplyAnimationProperties = 20,
    kScriptFirstModuleSlot = 21,
    kScriptMessageSlotCount = 28,
};

// What a class is as a script (scriptType).
enum ScriptType : int32_t
{
    kScriptTypeMonoBehaviour = 0,
    kScriptTypeScriptableObject = 1,
    kScriptTypeEditorScriptableObject = 2, // accepted, never built here
    kScriptTypeNotInitialized = -1,
    kScriptTypeNotDerived = -2,
    kScriptTypeClassNotFound = -3,
    kScriptTypeAbstract = -4,
    kScriptTypeInterface = -5,
    kScriptTypeGeneric = -6,
    kScriptTypeMissing = -7,
};

// A module's check of a message method: given the method found by name, the class and the script
// being built (or null), answers the method to keep or null.
typedef ManagedMethod* (*ScriptMessageLookup)(ManagedMethod* method, ManagedClass* scriptClass, Object* script);

// Module start-up only, before any cache is built; slots 21-27.
void RegisterScriptMessage(int32_t slot, ScriptMessageLookup lookup, const char* name);
const char* GetScriptMessageName(int32_t slot);

struct MonoScriptCache
{
    std::atomic<int32_t> refCount;
    ManagedClass* scriptClass; // null: the script's class is missing
    dynamic_array<ManagedMethod*> methods; // empty unless scriptType is 0 or 1
    int32_t scriptType;
    uint64_t registryKey; // ~address of scriptClass
    uint8_t isStateMachineBehaviour;
    uint8_t isSharedBetweenAnimators;
    int32_t executionOrder;
    // The field serializer's per-class layout, published by compare-and-swap; its owner frees it.
    std::atomic<void*> serializationLayout;

    // A new, unregistered cache with one reference. script: the object log entries point at.
    // executionOrder 0 asks the class for its default.
    static MonoScriptCache* Build(ManagedClass* scriptClass, Object* script, int32_t executionOrder);
    // One more reference.
    static void Retain(MonoScriptCache* cache);
    // Drops one reference; the last holder's release (the registry's entry included) frees it.
    // Null does nothing.
    static void Release(MonoScriptCache* cache);

    ManagedMethod* GetMethod(int32_t slot) const { return size_t(slot) < methods.size() ? methods[size_t(slot)] : nullptr; }
};

// The registry's cache for the class (a non-zero order overwrites its execution order), else a
// new one, registered; a null class gives a missing-class cache. The lookup and the reference
// are taken under the registry's lock, so the answer comes with one reference that the caller
// owns: a holder that keeps it through its own Retain (SetScriptCache) releases the answer afterwards.
// Without a scripting manager the cache is not shared.
MonoScriptCache* GetOrBuildScriptCache(ManagedClass* scriptClass, Object* script, int32_t executionOrder);

// Frees a cache that no one references any more (the registry's clean-up).
void FreeScriptCache(MonoScriptCache* cache);

// Checks a module message method against the expected parameter classes (a parameter may also
// be System.Object or a base of the expected class); logs and answers false when it does not fit.
bool CheckScriptMethodParameters(ManagedMethod* method, ManagedClass* scriptClass, ManagedClass* const* expected, int32_t count, Object* script);
// The fixed-count forms the message lookups use.
bool CheckScriptMethodParameters(ManagedMethod* method, ManagedClass* scriptClass, ManagedClass* first, ManagedClass* second, Object* script);
bool CheckScriptMethodParameters(ManagedMethod* method, ManagedClass* scriptClass, ManagedClass* first, ManagedClass* second, ManagedClass* third,
                                 Object* script);
bool CheckScriptMethodParameters(ManagedMethod* method, ManagedClass* scriptClass, ManagedClass* first, ManagedClass* second, ManagedClass* third,
                                 ManagedClass* fourth, Object* script);
// The method returns exactly System.Collections.IEnumerator.
bool IsCoroutineMethod(ManagedMethod* method);
// The warning text of a script type ("%s" for the class name); empty for 0, 1 and 2.
const char* GetScriptTypeErrorFormat(int32_t scriptType);
