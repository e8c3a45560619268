#include "engine/objects/TypeRegistry.h"
#include <atomic>
#include <cstring>
#include "engine/core/containers/HashMap.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/text/StringCompare.h"
#include "engine/core/text/StringFormat.h"
#include "engine/core/threads/ReadWriteLock.h"

namespace
{
// 32-bit FNV-1a over the bytes up to the terminating zero.
struct ClassNameHash
{
    uint32_t operator()(const char* name) const
    {
        uint32_t hash = 2166136261u;
        for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p != 0; ++p)
            hash = (hash ^ *p) * 16777619u;
        return hash;
    }
};

struct ClassNameEqual
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) == 0; }
};

struct TypeCallbacks
{
    int32_t persistentTypeID;
    TypeCallback initialize;
    TypeCallback postInitialize;
    TypeCallback cleanup;
};

struct TypeRegistryState
{
    uint32_t runtimeTypeCount = 0;
    const TypeRecord* runtimeTypes[kMaxRuntimeTypeCount] = {};
    core::hash_map<int32_t, TypeRecord*> byPersistentID{kMemBaseObject};
    core::hash_map<const char*, TypeRecord*, ClassNameHash, ClassNameEqual> byName{kMemBaseObject};
    dynamic_array<TypeCallbacks> callbacks{kMemBaseObject}; // sorted by persistent type ID
    core::hash_map<int32_t, TypeRecord*> placeholders{kMemBaseObject};
    ReadWriteLock placeholderLock;
};

TypeRegistryState* s_Registry = nullptr;
TypeAttributeSet* s_AttributeSets = nullptr;

TypeRecord MakeAttributeType(const char* name)
{
    TypeRecord record;
    record.className = name;
    record.classNamespace = "";
    return record;
}

// Node of the class tree while it is numbered; links are node indices, -1 for none.
struct TreeNode
{
    TypeRecord* record;
    int32_t firstChild;
    int32_t nextSibling;
};

int32_t AddTreeNode(dynamic_array<TreeNode>& nodes, TypeRecord* record)
{
    if (record->runtimeTypeIndex != kRuntimeTypeIndexUnassigned)
        return int32_t(record->runtimeTypeIndex);
    int32_t baseNode = -1;
    if (record->base != nullptr)
        baseNode = AddTreeNode(nodes, const_cast<TypeRecord*>(record->base));

    int32_t index = int32_t(nodes.size());
    nodes.push_back(TreeNode{record, -1, -1});
    record->runtimeTypeIndex = uint32_t(index);
    if (baseNode < 0)
        return index;

    // Children stay sorted by class name, so numbers below a base do not depend on registration order.
    int32_t* link = &nodes[size_t(baseNode)].firstChild;
    while (*link >= 0 && std::strcmp(nodes[size_t(*link)].record->className, record->className) < 0)
        link = &nodes[size_t(*link)].nextSibling;
    nodes[size_t(index)].nextSibling = *link;
    *link = index;
    return index;
}

// Depth-first pre-order numbering; returns the subtree's size.
uint32_t NumberSubtree(dynamic_array<TreeNode>& nodes, int32_t node, uint32_t start)
{
    uint32_t size = 1;
    for (int32_t child = nodes[size_t(node)].firstChild; child >= 0; child = nodes[size_t(child)].nextSibling)
        size += NumberSubtree(nodes, child, start + size);
    nodes[size_t(node)].record->runtimeTypeIndex = start;
    nodes[size_t(node)].record->descendantCount = size;
    return size;
}

// Bases are reset too: a base that is not registered still gets a node of the tree.
void ResetNumbering()
{
    for (auto& entry : s_Registry->byPersistentID)
    {
        for (const TypeRecord* record = entry.second; record != nullptr; record = record->base)
        {
            const_cast<TypeRecord*>(record)->runtimeTypeIndex = kRuntimeTypeIndexUnassigned;
            const_cast<TypeRecord*>(record)->descendantCount = 0;
        }
    }
    s_Registry->runtimeTypeCount = 0;
}

void FillAttributeSets()
{
    for (TypeAttributeSet* set = s_AttributeSets; set != nullptr; set = set->next)
    {
        std::memset(set->bits, 0, sizeof(set->bits));
        set->initialized = true;
    }
    for (uint32_t index = 0; index < s_Registry->runtimeTypeCount; ++index)
    {
        const TypeRecord* record = s_Registry->runtimeTypes[index];
        for (uint64_t i = 0; i < record->attributeCount; ++i)
            for (TypeAttributeSet* set = s_AttributeSets; set != nullptr; set = set->next)
                if (set->attributeType == record->attributes[i].type)
                    set->bits[index / 32] |= 1u << (index % 32);
    }
}
} // namespace

TypeAttributeSet::TypeAttributeSet(const TypeRecord* type) : bits(), attributeType(type), next(s_AttributeSets), initialized(false)
{
    s_AttributeSets = this;
}

static TypeRecord s_ManagedObjectHostAttribute = MakeAttributeType("ManagedObjectHostAttribute");
static TypeAttributeSet s_ManagedObjectHostAttributeSet(&s_ManagedObjectHostAttribute);

const TypeRecord* GetManagedObjectHostAttributeType()
{
    return &s_ManagedObjectHostAttribute;
}

const TypeAttributeSet& GetManagedObjectHostAttributeSet()
{
    return s_ManagedObjectHostAttributeSet;
}

void CreateTypeRegistry()
{
    if (s_Registry == nullptr)
        s_Registry = REDER_NEW(TypeRegistryState, kMemBaseObject)();
}

void DestroyTypeRegistry()
{
    if (s_Registry == nullptr)
        return;
    for (auto& entry : s_Registry->placeholders)
        REDER_DELETE(entry.second, kMemBaseObject);
    REDER_DELETE(s_Registry, kMemBaseObject);
    s_Registry = nullptr;
}

bool CheckTypeConflict(int32_t persistentTypeID, const char* className)
{
    auto found = s_Registry->byPersistentID.find(persistentTypeID);
    if (found == s_Registry->byPersistentID.end())
        return false;
    core::string message = FormatString("ClassID %d (%s) conflicts with that of another class (%s). Please resolve the conflict.",
                                        persistentTypeID, className, found->second->className);
    DebugStringToFile(message.c_str(), __FILE__, __LINE__, kError | kFatal | kReportBug);
    return true;
}

void RegisterType(const TypeRegistration& registration)
{
    const TypeRecord& description = registration.description;
    if (CheckTypeConflict(description.persistentTypeID, description.className))
        return;
    TypeRecord* record = registration.typeRecord;
    *record = description;
    s_Registry->byPersistentID.insert(record->persistentTypeID, record);

    if (registration.initializeCallback != nullptr || registration.postInitializeCallback != nullptr || registration.cleanupCallback != nullptr)
    {
        dynamic_array<TypeCallbacks>& callbacks = s_Registry->callbacks;
        size_t at = 0;
        while (at < callbacks.size() && callbacks[at].persistentTypeID < record->persistentTypeID)
            ++at;
        callbacks.insert(callbacks.begin() + at, TypeCallbacks{record->persistentTypeID, registration.initializeCallback,
                                                               registration.postInitializeCallback, registration.cleanupCallback});
    }
    if (!record->isStripped)
    {
        auto inserted = s_Registry->byName.insert(record->className, record);
        if (!inserted.second)
            inserted.first->second = record; // the later of two classes with one name wins
    }
}

void RegisterNonObjectType(int32_t persistentTypeID, TypeRecord* typeRecord, const char* className, const char* classNamespace)
{
    TypeRegistration registration = {};
    registration.description.className = className;
    registration.description.classNamespace = classNamespace;
    registration.description.module = "undefined";
    registration.description.persistentTypeID = persistentTypeID;
    registration.description.size = 0;
    registration.typeRecord = typeRecord;
    RegisterType(registration);
}

static std::atomic<uint32_t> s_NumberingGeneration{0};

uint32_t GetTypeNumberingGeneration()
{
    return s_NumberingGeneration.load(std::memory_order_acquire);
}

void InitializeTypeRegistry()
{
    s_NumberingGeneration.fetch_add(1, std::memory_order_acq_rel);
    ResetNumbering();
    dynamic_array<TreeNode> nodes(kMemTempAlloc);
    nodes.reserve(s_Registry->byPersistentID.size());
    auto object = s_Registry->byPersistentID.find(0);
    if (object != s_Registry->byPersistentID.end())
        AddTreeNode(nodes, object->second);
    for (auto& entry : s_Registry->byPersistentID)
        if (!entry.second->isStripped)
            AddTreeNode(nodes, entry.second);

    for (TreeNode& node : nodes)
        node.record->runtimeTypeIndex = kRuntimeTypeIndexUnassigned;

    uint32_t total = 0;
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        // A base is always added before its children, so an unnumbered node here is a root.
        TypeRecord* record = nodes[i].record;
        if (!record->isStripped && record->runtimeTypeIndex == kRuntimeTypeIndexUnassigned)
            total += NumberSubtree(nodes, int32_t(i), total);
    }

    if (total > kMaxRuntimeTypeCount)
    {
        core::string message = FormatString("The native type registry can number at most %u classes, but %u are registered.",
                                            kMaxRuntimeTypeCount, total);
        DebugStringToFile(message.c_str(), __FILE__, __LINE__, kError | kFatal);
        for (TreeNode& node : nodes)
        {
            node.record->runtimeTypeIndex = kRuntimeTypeIndexUnassigned;
            node.record->descendantCount = 0;
        }
        return;
    }

    s_Registry->runtimeTypeCount = total;
    for (TreeNode& node : nodes)
        if (node.record->runtimeTypeIndex < total)
            s_Registry->runtimeTypes[node.record->runtimeTypeIndex] = node.record;
    FillAttributeSets();
}

const TypeRecord* FindTypeByPersistentTypeID(int32_t persistentTypeID)
{
    auto found = s_Registry->byPersistentID.find(persistentTypeID);
    return found != s_Registry->byPersistentID.end() ? found->second : nullptr;
}

const TypeRecord* GetOrCreateUnregisteredType(int32_t persistentTypeID)
{
    {
        ReadWriteLock::AutoReadLock lock(s_Registry->placeholderLock);
        auto found = s_Registry->placeholders.find(persistentTypeID);
        if (found != s_Registry->placeholders.end())
            return found->second;
    }
    ReadWriteLock::AutoWriteLock lock(s_Registry->placeholderLock);
    TypeRecord* record = REDER_NEW(TypeRecord, kMemBaseObject)();
    record->classNamespace = "";
    record->persistentTypeID = persistentTypeID;
    auto inserted = s_Registry->placeholders.insert(persistentTypeID, record);
    if (!inserted.second)
        REDER_DELETE(record, kMemBaseObject); // another thread made it meanwhile
    return inserted.first->second;
}

const TypeRecord* FindTypeByName(const char* name, bool caseInsensitive)
{
    if (!caseInsensitive)
    {
        auto found = s_Registry->byName.find(name);
        return found != s_Registry->byName.end() ? found->second : nullptr;
    }
    for (auto& entry : s_Registry->byName)
        if (CompareCaseInsensitive(entry.first, name) == 0)
            return entry.second;
    return nullptr;
}

void FindAllDerivedClasses(const TypeRecord* type, dynamic_array<const TypeRecord*>& out, bool onlyNonAbstract)
{
    out.reserve(out.size() + type->descendantCount);
    uint32_t end = type->runtimeTypeIndex + type->descendantCount;
    for (uint32_t index = type->runtimeTypeIndex; index < end && index < s_Registry->runtimeTypeCount; ++index)
    {
        const TypeRecord* record = s_Registry->runtimeTypes[index];
        if (!onlyNonAbstract || !record->isAbstract)
            out.push_back(record);
    }
}

const TypeRecord* GetTypeByRuntimeTypeIndex(uint32_t index)
{
    return index < s_Registry->runtimeTypeCount ? s_Registry->runtimeTypes[index] : nullptr;
}

uint32_t GetRuntimeTypeCount()
{
    return s_Registry != nullptr ? s_Registry->runtimeTypeCount : 0;
}

void CallTypeInitializeCallbacks()
{
    for (const TypeCallbacks& entry : s_Registry->callbacks)
        if (entry.initialize != nullptr)
            entry.initialize();
}

void CallTypePostInitializeCallbacks()
{
    for (const TypeCallbacks& entry : s_Registry->callbacks)
        if (entry.postInitialize != nullptr)
            entry.postInitialize();
}

void CallTypeCleanupCallbacks()
{
    for (size_t i = s_Registry->callbacks.size(); i-- > 0;)
        if (s_Registry->callbacks[i].cleanup != nullptr)
            s_Registry->callbacks[i].cleanup();
}

bool HasTypeAttribute(const TypeAttributeSet& set, const TypeRecord* type)
{
    uint32_t index = type->runtimeTypeIndex;
    if (index >= kMaxRuntimeTypeCount)
        return false;
    return (set.bits[index / 32] >> (index % 32)) & 1u;
}
