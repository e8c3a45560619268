// Native type registry: one static TypeRecord per class, numbered into one class tree so that
// every class and its descendants occupy one contiguous range of runtime type indices. "Is X of
// class T" is then one subtraction and one unsigned comparison.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/memory/MemLabel.h"

class Object;
struct TypeRecord;

// How ProduceObject registers a new object (see ObjectRegistry.h).
enum ObjectCreationMode : int32_t
{
    kCreateObjectDefault = 0,       // registered under the object mutex
    kCreateObjectUnregistered = 1,  // an object with a given ID is left unregistered (loading thread)
    kCreateObjectNoLock = 2,        // registered without the object mutex (the caller holds it)
};

typedef Object* (*ObjectFactory)(MemLabelId label, ObjectCreationMode mode);
typedef void (*TypeCallback)();

struct TypeAttribute
{
    const TypeRecord* type;
    const void* data;
};

inline constexpr uint32_t kRuntimeTypeIndexUnassigned = 0x80000000u;
inline constexpr uint32_t kMaxRuntimeTypeCount = 1024;

// Before registration a record holds the placeholder values below.
struct TypeRecord
{
    const TypeRecord* base = nullptr;
    ObjectFactory factory = nullptr;
    const char* className = "[UNREGISTERED]";
    const char* classNamespace = nullptr;
    const char* module = "undefined";
    int32_t persistentTypeID = -1;
    int32_t size = -1;
    uint32_t runtimeTypeIndex = kRuntimeTypeIndexUnassigned;
    uint32_t descendantCount = 0;
    bool isAbstract = false;
    bool isSealed = false;
    bool isEditorOnly = false;
    bool isStripped = false;
    const TypeAttribute* attributes = nullptr;
    uint64_t attributeCount = 0;

    // Range test: true for the type itself and its descendants. Unnumbered indices lie in no range.
    bool IsDerivedFrom(const TypeRecord* type) const { return runtimeTypeIndex - type->runtimeTypeIndex < type->descendantCount; }
};

struct TypeRegistration
{
    TypeRecord description;  // copied into typeRecord
    TypeRecord* typeRecord;
    TypeCallback initializeCallback;
    TypeCallback postInitializeCallback;
    TypeCallback cleanupCallback;
};

// One bit per runtime type index for an attribute that hot code tests. A set enters the global
// list when constructed (static initialisation); numbering sets the bits of the classes that
// carry the attribute.
struct TypeAttributeSet
{
    explicit TypeAttributeSet(const TypeRecord* attributeType);
    TypeAttributeSet(const TypeAttributeSet&) = delete;
    TypeAttributeSet& operator=(const TypeAttributeSet&) = delete;

    uint32_t bits[kMaxRuntimeTypeCount / 32];
    const TypeRecord* attributeType;
    TypeAttributeSet* next;
    bool initialized;
};

// Made and destroyed by the object registry's start-up and clean-up.
void CreateTypeRegistry();
void DestroyTypeRegistry();

// A second class with an existing persistent type ID is fatal and is not registered.
void RegisterType(const TypeRegistration& registration);
// Message parameter types and other roots without base, factory or module.
void RegisterNonObjectType(int32_t persistentTypeID, TypeRecord* typeRecord, const char* className, const char* classNamespace);
// Logs the fatal conflict and returns true when the ID is already registered.
bool CheckTypeConflict(int32_t persistentTypeID, const char* className);

// Numbers the class tree; runs once, after every class registered.
void InitializeTypeRegistry();
// Counts the numberings: tables kept by runtime type index know from it when the indices moved.
uint32_t GetTypeNumberingGeneration();

const TypeRecord* FindTypeByPersistentTypeID(int32_t persistentTypeID);
// The placeholder of an ID that no class registered; one record per ID, from any thread.
const TypeRecord* GetOrCreateUnregisteredType(int32_t persistentTypeID);
const TypeRecord* FindTypeByName(const char* name, bool caseInsensitive = false);
// The type and every descendant in runtime-type-index order.
void FindAllDerivedClasses(const TypeRecord* type, dynamic_array<const TypeRecord*>& out, bool onlyNonAbstract);
const TypeRecord* GetTypeByRuntimeTypeIndex(uint32_t index);
uint32_t GetRuntimeTypeCount();
inline bool IsDerivedFrom(uint32_t runtimeTypeIndex, const TypeRecord* type)
{
    return runtimeTypeIndex - type->runtimeTypeIndex < type->descendantCount;
}

// Ascending persistent type ID for initialise and post-initialise, descending for clean-up.
void CallTypeInitializeCallbacks();
void CallTypePostInitializeCallbacks();
void CallTypeCleanupCallbacks();

bool HasTypeAttribute(const TypeAttributeSet& set, const TypeRecord* type);

// The attribute of classes that host a managed object (script components); the persistent
// manager orders loading by it.
const TypeRecord* GetManagedObjectHostAttributeType();
const TypeAttributeSet& GetManagedObjectHostAttributeSet();
