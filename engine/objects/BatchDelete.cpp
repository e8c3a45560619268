#include "engine/objects/BatchDelete.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/threads/Mutex.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/PersistentManagerInterface.h"

BatchDelete BeginBatchDelete(uint32_t count)
{
    BatchDelete batch;
    batch.batchSize = count < kMaxBatchDeleteCount ? count : kMaxBatchDeleteCount;
    batch.objects.reserve(batch.batchSize);
    return batch;
}

void AddToBatchDelete(Object* object, BatchDelete& batch)
{
    IPersistentManager* manager = GetPersistentManagerInterface();
    if (object->IsPersistent() && manager != nullptr)
        manager->MakeObjectUnpersistent(object->GetInstanceID(), true);
    batch.objects.push_back(object);
    if (batch.objects.size() < kMaxBatchDeleteCount)
        return;
    CommitBatchDelete(batch);
    batch.batchSize = kMaxBatchDeleteCount;
}

void CommitBatchDelete(BatchDelete& batch)
{
    {
        Mutex::AutoLock lock(GetObjectMutex());
        for (Object* object : batch.objects)
            UnregisterObject(object);
    }
    for (Object* object : batch.objects)
        DeleteUnregisteredObject(object);
    batch.objects.clear();
}
