// Deleting many objects at once: objects are gathered in batches of at most 256, and each batch
// is unregistered under one hold of the object mutex before the objects are destroyed and freed.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"

class Object;

struct BatchDelete
{
    dynamic_array<Object*> objects{kMemTempAlloc};
    uint32_t batchSize = 0;
};

inline constexpr uint32_t kMaxBatchDeleteCount = 256;

// A batch of min(count, 256) entries.
BatchDelete BeginBatchDelete(uint32_t count);
// A persistent object forgets its file identity; a full batch is deleted at once.
void AddToBatchDelete(Object* object, BatchDelete& batch);
void CommitBatchDelete(BatchDelete& batch);
