// Deleting many objects at once: objects are gathered in batches of at most 256 (a destroyed
// hierarchy in one batch of its size), and each batch is unregistered under one hold of the object
// mutex before the objects are destroyed and freed, at once or by a deletion worker that the
// player installs.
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
// One batch of count entries, committed whole: every object leaves the registry before any is
// freed, so a clean-up may still walk the objects of the batch it belongs with (a hierarchy).
BatchDelete BeginWholeBatchDelete(uint32_t count);
// A persistent object forgets its file identity first. A full batch is committed before the
// object is added, which then starts a new batch of 256.
void AddToBatchDelete(Object* object, BatchDelete& batch);
// Unregisters the batch's objects (null entries are skipped) and hands them to the deleter, at
// most 256 at a time.
void CommitBatchDelete(BatchDelete& batch);

// Runs the destructors of unregistered objects and frees them; null entries are skipped. The
// deleter must not touch the object registry. Null restores deletion on the calling thread.
typedef void (*BatchDeleter)(Object* const* objects, size_t count);
void SetBatchDeleter(BatchDeleter deleter);
