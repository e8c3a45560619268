#include "engine/scripting/runtime/ManagedHandles.h"

#define GC_THREADS
#define GC_NO_THREAD_REDIRECTS
#include <gc/gc.h>

#include <mutex>
#include <vector>
#include "engine/core/logging/LogAssert.h"

namespace
{
// Handle number: slot index << 2 | kind. Slots live in fixed chunks that never move, so the
// collector can keep pointers to weak slots.
enum HandleKind : uint32_t
{
    kWeakHandle = 1,
    kStrongHandle = 2,
};
constexpr uint32_t kChunkSize = 1024;
constexpr uint32_t kMaxChunks = 1 << 14;

struct HandleTable
{
    explicit HandleTable(HandleKind k) : kind(k) {}

    HandleKind kind;
    // Strong: collector-scanned, uncollectable chunks. Weak: native chunks holding hidden pointers
    // that the collector clears.
    void** chunks[kMaxChunks] = {};
    std::vector<bool> used;
    std::vector<uint32_t> freeSlots;
    uint32_t slotCount = 0;
    uint32_t liveCount = 0;

    void*& Slot(uint32_t index) { return chunks[index / kChunkSize][index % kChunkSize]; }
};

// The tables are never destroyed: the finaliser thread may still make and free handles while the
// process runs its exit handlers.
std::mutex s_HandleMutex;
HandleTable& s_Weak = *new HandleTable(kWeakHandle);
HandleTable& s_Strong = *new HandleTable(kStrongHandle);

uint32_t AllocateSlot(HandleTable& table)
{
    if (!table.freeSlots.empty())
    {
        const uint32_t index = table.freeSlots.back();
        table.freeSlots.pop_back();
        return index;
    }
    const uint32_t index = table.slotCount;
    if (index % kChunkSize == 0)
    {
        if (index / kChunkSize >= kMaxChunks)
        {
            FatalErrorString("Out of managed object handles");
            abort();
        }
        const size_t bytes = kChunkSize * sizeof(void*);
        void** chunk = static_cast<void**>(table.kind == kStrongHandle ? GC_MALLOC_UNCOLLECTABLE(bytes) : calloc(1, bytes));
        table.chunks[index / kChunkSize] = chunk;
    }
    table.slotCount++;
    table.used.push_back(false);
    return index;
}

uint32_t NewHandle(HandleTable& table, System::Object* object, bool trackResurrection)
{
    if (object == nullptr)
        return 0;
    std::lock_guard<std::mutex> lock(s_HandleMutex);
    const uint32_t index = AllocateSlot(table);
    table.used[index] = true;
    table.liveCount++;
    void*& slot = table.Slot(index);
    if (table.kind == kStrongHandle)
        slot = object;
    else
    {
        slot = reinterpret_cast<void*>(GC_HIDE_POINTER(object));
        if (trackResurrection)
            GC_register_long_link(&slot, object);
        else
            GC_general_register_disappearing_link(&slot, object);
    }
    return (index + 1) << 2 | table.kind;
}

HandleTable* TableOf(uint32_t handle)
{
    switch (handle & 3)
    {
        case kWeakHandle: return &s_Weak;
        case kStrongHandle: return &s_Strong;
        default: return nullptr;
    }
}

void* RevealWeak(void* slot)
{
    void* hidden = *static_cast<void**>(slot);
    return hidden ? GC_REVEAL_POINTER(reinterpret_cast<GC_hidden_pointer>(hidden)) : nullptr;
}
} // namespace

uint32_t NewStrongHandle(System::Object* object, bool)
{
    // The collector never moves objects: every strong handle is pinned.
    return NewHandle(s_Strong, object, false);
}

uint32_t NewWeakHandle(System::Object* object, bool trackResurrection)
{
    return NewHandle(s_Weak, object, trackResurrection);
}

System::Object* HandleTarget(uint32_t handle)
{
    HandleTable* table = TableOf(handle);
    if (table == nullptr)
        return nullptr;
    const uint32_t index = (handle >> 2) - 1;
    void** slot;
    {
        std::lock_guard<std::mutex> lock(s_HandleMutex);
        if (index >= table->slotCount || !table->used[index])
            return nullptr;
        slot = &table->Slot(index);
    }
    if (table->kind == kStrongHandle)
        return static_cast<System::Object*>(*slot);
    // Under the allocation lock, so a collection cannot clear the link between reading and use.
    return static_cast<System::Object*>(GC_call_with_alloc_lock(RevealWeak, slot));
}

void FreeHandle(uint32_t handle)
{
    HandleTable* table = TableOf(handle);
    if (table == nullptr)
        return;
    const uint32_t index = (handle >> 2) - 1;
    std::lock_guard<std::mutex> lock(s_HandleMutex);
    if (index >= table->slotCount || !table->used[index])
        return;
    void*& slot = table->Slot(index);
    if (table->kind == kWeakHandle)
    {
        GC_unregister_long_link(&slot);
        GC_unregister_disappearing_link(&slot);
    }
    slot = nullptr;
    table->used[index] = false;
    table->liveCount--;
    table->freeSlots.push_back(index);
}

uint32_t GetStrongHandleCount()
{
    std::lock_guard<std::mutex> lock(s_HandleMutex);
    return s_Strong.liveCount;
}

uint32_t GetWeakHandleCount()
{
    std::lock_guard<std::mutex> lock(s_HandleMutex);
    return s_Weak.liveCount;
}
