// A preload operation that loads a list of objects on the loading thread and integrates them on
// the main thread a few milliseconds per frame. The loading thread hands every loaded object that
// needs integration to a lock-free single-producer single-consumer queue of instance IDs.
#pragma once
#include <atomic>
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/player/scenes/AsyncOperation.h"

class Object;
struct TypeRecord;
typedef int32_t InstanceID;

// An object that waits for its asynchronous device upload: integrated once the upload command no
// longer carries the fence value.
struct PendingUploadEntry
{
    const void* command;
    uint32_t fence;
    InstanceID id;
};

// Linked ring blocks: the first holds 1024 entries, each next one twice as many; a block is freed
// once it has been read to its end and a next block exists. Producer: the loading thread;
// consumer: the main thread. Instantiated for instance IDs and for PendingUploadEntry.
template<class T = InstanceID>
class IntegrationQueue
{
public:
    explicit IntegrationQueue(MemLabelId label);
    ~IntegrationQueue();
    IntegrationQueue(const IntegrationQueue&) = delete;
    IntegrationQueue& operator=(const IntegrationQueue&) = delete;

    void Push(const T& entry);
    // False when empty.
    bool Peek(T& entry);
    void Pop();
    bool IsEmpty() const;
    // Frees every block; no thread may use the queue meanwhile.
    void Clear();

private:
    struct Block;
    Block* NewBlock(uint64_t capacity, uint64_t first);

    MemLabelId m_Label;
    Block* m_ReadBlock;  // consumer
    Block* m_WriteBlock; // producer
    alignas(64) std::atomic<uint64_t> m_Written;
    alignas(64) std::atomic<uint64_t> m_Read;
};

class LoadOperation : public PreloadManagerOperation
{
public:
    explicit LoadOperation(MemLabelId label);
    ~LoadOperation() override;

    void LoadOnThread() override;
    // Integrates queued objects until the budget is spent or the persistent manager's activation
    // lock is busy; true when nothing is left.
    bool IntegrateStep(float budgetMs) override;
    void FinishOnMainThread() override;

    // The objects LoadOnThread loads, in list order.
    dynamic_array<InstanceID>& GetInstanceIDsToLoad() { return m_InstanceIDs; }
    // Per-object callback of a LoadProgress: queues objects that need integration.
    static void OnObjectLoaded(Object& object, void* operation);
    // Queues the loaded objects of the IDs that are not integrated yet, in awake order.
    void QueueForIntegration(const InstanceID* ids, size_t count);

protected:
    // Integrated first: objects whose device upload must end before they are awoken.
    IntegrationQueue<PendingUploadEntry> m_UploadQueue;
    IntegrationQueue<> m_IntegrationQueue;
    dynamic_array<InstanceID> m_InstanceIDs;
};

// True for the asset classes whose objects are integrated one by one (animation clips, textures,
// audio clips, meshes, and their descendants); classes this build lacks never match.
bool IsTimeSlicedIntegrationClass(const TypeRecord* type);
