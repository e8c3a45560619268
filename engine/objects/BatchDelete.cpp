#include "engine/objects/BatchDelete.h"
#include <algorithm>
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

BatchDelete BeginWholeBatchDelete(uint32_t count)
{
    BatchDelete batch;
    batch.batchSize = count;
    batch.objects.reserve(count);
    return batch;
}

namespace
{
BatchDeleter s_Deleter = nullptr;
}

void SetBatchDeleter(BatchDeleter deleter)
{
    s_Deleter = deleter;
}

void AddToBatchDelete(Object* object, BatchDelete& batch)
{
    IPersistentManager* manager = GetPersistentManagerInterface();
    if (object->IsPersistent() && manager != nullptr)
        manager->MakeObjectUnpersistent(object->GetInstanceID(), true);
    if (batch.objects.size() >= batch.batchSize)
    {
        CommitBatchDelete(batch);
        batch = BeginBatchDelete(kMaxBatchDeleteCount);
    }
    batch.objects.push_back(object);
}

void CommitBatchDelete(BatchDelete& batch)
{
    {
        Mutex::AutoLock lock(GetObjectMutex());
        for (Object* object : batch.objects)
        {
            if (object != nullptr)
                UnregisterObject(object);
        }
    }
    if (s_Deleter != nullptr)
    {
        for (size_t first = 0; first < batch.objects.size(); first += kMaxBatchDeleteCount)
            s_Deleter(batch.objects.data() + first, std::min<size_t>(kMaxBatchDeleteCount, batch.objects.size() - first));
    }
    else
    {
        for (Object* object : batch.objects)
        {
            if (object != nullptr)
                DeleteUnregisteredObject(object);
        }
    }
    batch.objects.clear();
}
