// The unused-asset collection: a mark-and-sweep over every live engine object. Scene objects,
// game managers, other subsystems' roots and (optionally) what managed code still reaches decide
// what stays; every other unprotected object is deleted in batches of at most 256, with the
// destructors run on the deletion worker "BatchDeleteObjects". Deleted assets of serialized files
// stay known to their file and load again when referenced later.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/containers/HashMap.h"
#include "engine/serialize/PPtrRemapTransfer.h"

class Object;
struct ManagedReachability;
struct TypeRecord;
namespace System
{
class Object;
}
typedef int32_t InstanceID;

// Hide flag that protects an object from the collection.
inline constexpr uint32_t kHideFlagDontUnloadUnusedAsset = 32;

// The marking state of one collection; also the reference functor of the objects' reference walk
// (a visited reference is marked and answered unchanged).
class GenericSlowGarbageCollector : public GenerateIDFunctor
{
public:
    struct Entry
    {
        Object* object;
        uint32_t bits; // 0-28 runtime type index, 29 marked, 30 persistent, 31 root
    };
    static constexpr uint32_t kTypeIndexMask = (1u << 29) - 1;
    static constexpr uint32_t kMarkedBit = 1u << 29;
    static constexpr uint32_t kPersistentBit = 1u << 30;
    static constexpr uint32_t kRootBit = 1u << 31;

    GenericSlowGarbageCollector(bool includeManagedReferences, bool keepRuntimeObjects);

    int32_t MapInstanceID(int32_t instanceID, uint32_t metaFlags) override;
    // For subsystems that keep objects alive (the collectUnusedAssetRoots list).
    void MarkInstanceIDAsRoot(InstanceID id);

    // The phases, in order.
    void FindLiveObjects();
    void FilterCandidates();
    void CreateObjectMapping();
    void MarkObjects();
    // The instance IDs of every unmarked candidate.
    void CollectUnmarked(dynamic_array<InstanceID>& ids) const;

private:
    void MarkEntry(uint32_t index, bool root);
    void VisitEntry(uint32_t index);
    void ProcessWorkStack();
    void ProcessPendingRoots();
    void VisitManagedObject(Object& object);
    static void ReportManagedObjects(System::Object** objects, int32_t count, void* collector);

    bool m_IncludeManagedReferences;
    bool m_KeepRuntimeObjects;
    ManagedReachability* m_Reachability;
    dynamic_array<Entry> m_Entries;
    dynamic_array<bool> m_NoTraversal; // by runtime type index
    core::hash_map<int32_t, uint32_t> m_Map;
    dynamic_array<uint32_t> m_PendingRoots;
    std::atomic<uint32_t> m_PendingRootCount;
    dynamic_array<uint32_t> m_WorkStack;
    PPtrRemapTransfer m_Transfer;
};

// The class (with its descendants) whose objects the collection marks without visiting their
// references: one that holds none, chosen at class registration. Null: every marked object is visited.
void SetUnusedAssetNoTraversalClass(const TypeRecord* type);

// The whole collection, under the collection lock, with the two printed summary lines.
void CollectAndUnloadUnusedAssets(bool includeManagedReferences, bool keepRuntimeObjects);
// Asset-bundle loads take the same lock so the two never overlap.
void LockUnusedAssetCollection();
void UnlockUnusedAssetCollection();

// Deletes the live objects of the IDs: all leave the registry, then they are freed in batches of
// at most 256; IDs without a live object are skipped. Persistent objects keep their file identity.
void BatchDeleteObjects(const InstanceID* ids, size_t count);

// The deletion worker "BatchDeleteObjects": from engine start to engine clean-up, committed
// batches are destroyed and freed on it.
void StartBatchDeleteThread();
void StopBatchDeleteThread();
