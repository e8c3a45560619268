// Tells up to 31 systems at once when the shape of a tree changes (reparenting, sibling order,
// destruction, blocks moving), with the affected entries they are interested in.
#pragma once
#include <cstdint>
#include "engine/core/containers/HashMap.h"
#include "engine/core/string/CoreString.h"
#include "engine/objects/TransformHierarchy.h"

struct TypeRecord;

// What happened to the reported entries. A system hears an event when its kinds share a bit
// with the event's kind.
enum HierarchyChangeKind : uint32_t
{
    kHierarchyChangeReallocated = 1,     // entries got new indices: every entry of the tree
    kHierarchyChangeChildren = 2,        // a transform's children changed: it and its ancestors
    kHierarchyChangeParent = 4,          // reparented inside one block: the subtree
    kHierarchyChangeParentAndBlock = 5,  // reparented into another block: the subtree
    kHierarchyChangeDestroyed = 8,       // the destroyed subtree, or every entry of a root's block
    kHierarchyChangeTransformReplaced = 16,
    kHierarchyChangeCleared = 32,        // values go back to the components: every entry
};
inline constexpr int kMaxTransformHierarchySystems = 31;

class TransformHierarchyChangeDispatch
{
public:
    // Runs on the main thread, inside the operation that caused the event.
    typedef void (*SystemCallback)(const TransformAccess* accesses, uint32_t count);

    TransformHierarchyChangeDispatch();
    TransformHierarchyChangeDispatch(const TransformHierarchyChangeDispatch&) = delete;
    TransformHierarchyChangeDispatch& operator=(const TransformHierarchyChangeDispatch&) = delete;

    // Id 0-30, or -1 (with an error) when every slot is taken.
    int32_t RegisterSystem(const char* name, uint32_t kinds, SystemCallback callback);
    int32_t RegisterSystemForTypes(const char* name, const TypeRecord* type, uint32_t kinds, SystemCallback callback);
    // Nothing for -1; id becomes -1.
    void UnregisterSystem(int32_t& id);
    uint32_t GetTypeFilteredSystems() const { return m_TypeFilteredSystems; }

    void SetSystemInterested(TransformHierarchy& hierarchy, uint32_t index, int32_t system, bool interested);
    bool IsSystemInterested(const TransformHierarchy& hierarchy, uint32_t index, int32_t system) const;
    void InitializeInterest(TransformHierarchy& hierarchy, uint32_t index);
    void OnComponentAdded(TransformHierarchy& hierarchy, uint32_t index, const TypeRecord* type);
    void OnComponentRemoved(TransformHierarchy& hierarchy, uint32_t index, const TypeRecord* type);

    // The subtree of index (m_SubtreeSizes[index] entries along m_Next).
    void NotifySubtree(TransformHierarchy& hierarchy, int32_t index, uint32_t kind);
    // Index and every ancestor; nothing for -1.
    void NotifyAncestors(TransformHierarchy& hierarchy, int32_t index, uint32_t kind);
    void NotifyEntry(TransformHierarchy& hierarchy, int32_t index, uint32_t kind);

private:
    struct System
    {
        uint32_t kinds = 0; // 0: free slot
        SystemCallback callback = nullptr;
        core::string name;
    };
    template<class NextEntry>
    void Notify(TransformHierarchy& hierarchy, int32_t first, uint32_t count, uint32_t kind, NextEntry next);
    uint32_t CalculateTypeInterest(const TransformHierarchy& hierarchy, uint32_t index) const;

    uint32_t m_RegisteredSystems;
    System m_Systems[kMaxTransformHierarchySystems];
    uint32_t m_TypeFilteredSystems;
    core::hash_map<uint32_t, uint32_t> m_TypeInterest; // runtime type index -> systems
};

// Made at run-time initialisation (priority -2), before every system registers.
TransformHierarchyChangeDispatch& GetTransformHierarchyChangeDispatch();
