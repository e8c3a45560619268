// The memory manager: maps every label to its allocator, forwards allocation, reallocation and free,
// checks sizes for overflow, gives temporary labels their fallbacks and each thread its temporary
// stack. It is built by the first allocation, during static initialisation, in a static region.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include "engine/core/memory/MemLabel.h"

class BaseAllocator;
class StackAllocator;
template<class Allocator> class TLSAllocator;

class MemoryManager
{
public:
    MemoryManager();
    MemoryManager(const MemoryManager&) = delete;
    MemoryManager& operator=(const MemoryManager&) = delete;

    void* AllocateWithLabel(size_t size, size_t align, MemLabelId label, int options, const char* file, int line);
    void* Reallocate(void* ptr, size_t size, size_t align, MemLabelId label, int options, const char* file, int line);
    void Deallocate(void* ptr, MemLabelId label);
    // Frees ptr through whichever allocator owns it; a pointer that none owns is reported, not freed.
    void DeallocateUnknown(void* ptr);
    BaseAllocator* FindOwner(const void* ptr) const;

    // The allocator that serves label; null for a label outside the built-in table.
    BaseAllocator* GetAllocator(MemLabelId label) const
    {
        if (label.identifier < 0 || label.identifier >= kMemLabelCount)
            return nullptr;
        return m_DebugAllocatorInUse ? m_Allocators[0] : m_Labels[label.identifier].allocator;
    }
    BaseAllocator* GetAllocatorByIndex(int index) const;
    int GetAllocatorCount() const { return m_AllocatorCount; }
    BaseAllocator* GetBootstrapAllocator() const { return m_BootstrapAllocator; }
    TLSAllocator<StackAllocator>* GetThreadAllocator() const { return m_ThreadAllocator; }
    MemLabelId RemapLabel(MemLabelId label) const;

    // On the main thread the first call builds every allocator. Then gives the calling thread a
    // temporary stack of tempSize bytes (none while the debug allocator is in use).
    void ThreadInitialize(size_t tempSize);
    // Ends the calling thread's temporary stack. On the main thread it also destroys every allocator:
    // afterwards the bootstrap allocator serves everything again.
    void ThreadCleanup();
    // Every allocator's lock, taken in order and let go in reverse: held around suspending other
    // threads, so that none is suspended holding one the suspending thread then needs.
    void LockAllocators();
    void UnlockAllocators();
    void FrameMaintenance(bool finalFrame);
    // Frame maintenance of the calling thread's temporary stack only.
    void ThreadTempFrameMaintenance();

    // Stops the process with the out-of-memory report and a memory overview.
    void ReportOutOfMemory(size_t size, size_t align, MemLabelId label, int line, const char* file);

    bool IsInitialized() const { return m_Initialized; }
    bool IsDebugAllocatorInUse() const { return m_DebugAllocatorInUse; }
    // Temporary-label blocks served before initialisation and not yet freed.
    int32_t GetPreInitializationTempCount() const { return m_PreInitializationTempCount.load(); }

    static constexpr int kMaxAllocators = 16;
    static constexpr size_t kMainThreadTempSize = 1048576;

private:
    struct LabelEntry
    {
        BaseAllocator* allocator;
        int32_t remap; // 0 = none
    };

    void InitializeAllocators();
    void InitializeDebugAllocator(int guardMode);
    void InitializeMemoryManager();
    void AddAllocator(BaseAllocator* allocator);
    void* ReallocateIntoNewBlock(void* ptr, BaseAllocator* owner, size_t size, size_t align, MemLabelId label, const char* file, int line);

    bool m_AllocatorsInitialized = false;
    bool m_Initialized = false;
    bool m_DebugAllocatorInUse = false;
    TLSAllocator<StackAllocator>* m_ThreadAllocator = nullptr;
    BaseAllocator* m_BootstrapAllocator;
    std::atomic<int32_t> m_PreInitializationTempCount{0};
    BaseAllocator* m_Allocators[kMaxAllocators] = {};
    int32_t m_AllocatorCount = 0;
    LabelEntry m_Labels[kMemLabelCount];
};

MemoryManager& GetMemoryManager();

// Engine start-up: builds every allocator and gives the main thread its 1 MB temporary stack.
void InitializeMainThreadMemory();
// Engine shut-down: destroys the allocators; the bootstrap allocator serves what comes after.
void ShutdownMainThreadMemory();
