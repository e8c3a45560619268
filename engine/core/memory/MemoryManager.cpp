#include "engine/core/memory/MemoryManager.h"
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>
#include "engine/core/commandline/CommandLine.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/DebugAllocator.h"
#include "engine/core/memory/IphoneNewLabelAllocator.h"
#include "engine/core/memory/LeakCheck.h"
#include "engine/core/memory/LowLevelAllocator.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/memory/MemoryLabelUsage.h"
#include "engine/core/memory/RederDefaultAllocator.h"
#include "engine/core/memory/StackAllocator.h"
#include "engine/core/memory/TLSAllocator.h"
#include "engine/core/memory/ThreadsafeLinearAllocator.h"
#include "engine/core/threads/CurrentThread.h"
#include "engine/core/system/HostFacts.h"

// Defined beside the global operator new/delete; calling it links them into every program that
// uses the manager.
void LinkGlobalNewDelete();

// The manager and its allocators live here, built in creation order: the first allocation happens
// during static initialisation, before any heap allocator exists.
static const size_t kStaticRegionSize = 21296;
alignas(64) static constinit unsigned char s_Region[kStaticRegionSize] = {};
static constinit size_t s_RegionUsed = 0;
static constinit size_t s_RegionAfterBootstrap = 0;
static constinit MemoryManager* s_Manager = nullptr;

template<class T, class... Args>
static T* CreateInRegion(Args&&... args)
{
    size_t offset = AlignUp(s_RegionUsed, alignof(T));
    if (offset + sizeof(T) > kStaticRegionSize)
        __builtin_trap();
    s_RegionUsed = offset + sizeof(T);
    return new (s_Region + offset) T(std::forward<Args>(args)...);
}

static MemoryManager* CreateMemoryManager()
{
    s_Manager = CreateInRegion<MemoryManager>();
    return s_Manager;
}

// The entry points below inline this; the exported one could be interposed.
static inline MemoryManager& Manager()
{
    MemoryManager* manager = s_Manager;
    if (__builtin_expect(manager == nullptr, 0))
        manager = CreateMemoryManager();
    return *manager;
}

MemoryManager& GetMemoryManager()
{
    return Manager();
}

static bool IsTemporaryLabel(MemLabelId label)
{
    return label.identifier >= 0 && label.identifier <= kMemTempBackgroundJobAllocId;
}

// True when size plus the alignment slack and the allocators' own overhead would pass 2^64 − 1.
// Written as a subtraction so that the test itself cannot wrap.
static bool SizeOverflows(size_t size, size_t effectiveAlign)
{
    return effectiveAlign == 0 || size > SIZE_MAX - (effectiveAlign - 1) - 65537;
}

static void ReportOverflow(int options)
{
    if (options & kAllocateOptionReturnNullIfOutOfMemory)
        WarningString("Overflow in memory allocator.");
    else
        FatalErrorString("Overflow in memory allocator.");
}

MemoryManager::MemoryManager()
{
    m_BootstrapAllocator = CreateInRegion<IphoneNewLabelAllocator>("IOS new_delete");
    s_RegionAfterBootstrap = s_RegionUsed;
    for (LabelEntry& entry : m_Labels)
        entry = {m_BootstrapAllocator, 0};
    LinkGlobalNewDelete();
}

void* MemoryManager::AllocateWithLabel(size_t size, size_t align, MemLabelId label, int options, const char* file, int line)
{
    if (size == 0)
        size = 1;
    size_t effectiveAlign = EffectiveAlignment(align);
    if (SizeOverflows(size, effectiveAlign))
    {
        ReportOverflow(options);
        return nullptr;
    }

    void* p;
    if (!m_Initialized)
    {
        p = m_BootstrapAllocator->Allocate(size, effectiveAlign);
        if (p && IsTemporaryLabel(label))
            m_PreInitializationTempCount.fetch_add(1);
    }
    else if (label.identifier == kMemTempAllocId)
    {
        // A thread without a stack, or a stack whose fallback failed too: temporary overflow.
        p = m_ThreadAllocator->Allocate(size, effectiveAlign);
        if (!p)
            return AllocateWithLabel(size, align, kMemTempOverflow, options, file, line);
    }
    else
    {
        BaseAllocator* allocator = GetAllocator(label);
        p = allocator ? allocator->Allocate(size, effectiveAlign) : nullptr;
    }

    if (!p && !(options & kAllocateOptionReturnNullIfOutOfMemory))
        ReportOutOfMemory(size, effectiveAlign, label, line, file);
    return p;
}

void MemoryManager::Deallocate(void* ptr, MemLabelId label)
{
    if (!ptr)
        return;
    if (!m_Initialized)
    {
        if (IsTemporaryLabel(label))
            m_PreInitializationTempCount.fetch_sub(1);
        DeallocateUnknown(ptr);
        return;
    }
    if (label.identifier == kMemTempAllocId)
    {
        if (m_ThreadAllocator->IsActive())
        {
            m_ThreadAllocator->Deallocate(ptr);
            return;
        }
        label = kMemTempOverflow;
    }
    // Every label asks its allocator whether it owns the block, so a block handed to another
    // allocator (before initialisation, or by a fallback) still reaches its owner.
    BaseAllocator* allocator = GetAllocator(label);
    if (!allocator || !allocator->TryDeallocate(ptr))
        DeallocateUnknown(ptr);
}

void MemoryManager::DeallocateUnknown(void* ptr)
{
    if (BaseAllocator* owner = FindOwner(ptr))
    {
        owner->Deallocate(ptr);
        return;
    }
    // Nobody owns it: it may be an interior or foreign pointer, so it must not reach free().
    if (m_Initialized)
    {
        char message[128];
        snprintf(message, sizeof(message), "Could not free memory at %p: no allocator owns it. It is left alone.", ptr);
        ErrorString(message);
        return;
    }
#if defined(REDER_LEAK_CHECKED)
    // After shutdown this is a block of an allocator already destroyed (a static freed at exit):
    // it is left to the process on purpose.
    __lsan_ignore_object(ptr);
#endif
}

BaseAllocator* MemoryManager::FindOwner(const void* ptr) const
{
    for (int32_t i = 0; i < m_AllocatorCount; i++)
        if (m_Allocators[i]->IsActive() && m_Allocators[i]->Contains(ptr))
            return m_Allocators[i];
    if (m_BootstrapAllocator->Contains(ptr))
        return m_BootstrapAllocator;
    return nullptr;
}

void* MemoryManager::Reallocate(void* ptr, size_t size, size_t align, MemLabelId label, int options, const char* file, int line)
{
    if (!ptr)
        return AllocateWithLabel(size, align, label, options, file, line);
    if (size == 0)
    {
        Deallocate(ptr, label);
        return nullptr;
    }
    size_t effectiveAlign = EffectiveAlignment(align);
    if (SizeOverflows(size, effectiveAlign))
    {
        ReportOverflow(options);
        return nullptr;
    }

    BaseAllocator* allocator;
    if (!m_Initialized)
        allocator = m_BootstrapAllocator;
    else if (label.identifier == kMemTempAllocId)
        allocator = m_ThreadAllocator->IsActive() ? m_ThreadAllocator : nullptr;
    else
        allocator = GetAllocator(label);

    void* p;
    if (allocator && allocator->Contains(ptr))
        p = allocator->Reallocate(ptr, size, effectiveAlign);
    else
    {
        BaseAllocator* owner = FindOwner(ptr);
        if (!owner)
        {
            char message[128];
            snprintf(message, sizeof(message), "Could not reallocate memory at %p: no allocator owns it. It is left alone.", ptr);
            ErrorString(message);
            return nullptr;
        }
        p = ReallocateIntoNewBlock(ptr, owner, size, align, label, file, line);
    }
    if (!p && m_Initialized && IsTemporaryLabel(label) && label.identifier != kMemTempOverflowId)
        return Reallocate(ptr, size, align, kMemTempOverflow, options, file, line);

    if (!p && !(options & kAllocateOptionReturnNullIfOutOfMemory))
        ReportOutOfMemory(size, effectiveAlign, label, line, file);
    return p;
}

// The label's allocator does not own ptr: a new block under the label, the smaller size copied.
void* MemoryManager::ReallocateIntoNewBlock(void* ptr, BaseAllocator* owner, size_t size, size_t align, MemLabelId label, const char* file, int line)
{
    void* p = AllocateWithLabel(size, align, label, kAllocateOptionReturnNullIfOutOfMemory, file, line);
    if (!p)
        return nullptr;
    size_t oldSize = owner->GetPtrSize(ptr);
    memcpy(p, ptr, oldSize < size ? oldSize : size);
    owner->Deallocate(ptr);
    return p;
}

BaseAllocator* MemoryManager::GetAllocatorByIndex(int index) const
{
    return index >= 0 && index < m_AllocatorCount ? m_Allocators[index] : nullptr;
}

MemLabelId MemoryManager::RemapLabel(MemLabelId label) const
{
    if (label.identifier >= 0 && label.identifier < kMemLabelCount && m_Labels[label.identifier].remap != 0)
        return MemLabelId{m_Labels[label.identifier].remap};
    return label;
}

// The bootstrap allocator too: every owner search ends in its Contains, which takes its lock.
void MemoryManager::LockAllocators()
{
    for (int i = 0; i < m_AllocatorCount; ++i)
        m_Allocators[i]->LockAllocations();
    m_BootstrapAllocator->LockAllocations();
}

void MemoryManager::UnlockAllocators()
{
    m_BootstrapAllocator->UnlockAllocations();
    for (int i = m_AllocatorCount - 1; i >= 0; --i)
        m_Allocators[i]->UnlockAllocations();
}

void MemoryManager::AddAllocator(BaseAllocator* allocator)
{
    if (m_AllocatorCount == kMaxAllocators)
        __builtin_trap();
    m_Allocators[m_AllocatorCount++] = allocator;
}

void MemoryManager::ThreadInitialize(size_t tempSize)
{
    bool mainThread = CurrentThread::IsMainThread();
    if (mainThread && !m_AllocatorsInitialized)
        InitializeAllocators();
    if (m_DebugAllocatorInUse || !m_ThreadAllocator || m_ThreadAllocator->IsActive())
        return;
    void* memory = AllocateWithLabel(sizeof(StackAllocator), 64, kMemManager, kAllocateOptionNone, __FILE__, __LINE__);
    if (!memory)
        return;
    StackAllocator* stack = new (memory) StackAllocator(tempSize, mainThread ? kMemTempJobAlloc : kMemTempOverflow, "ALLOC_TEMP_THREAD");
    m_ThreadAllocator->ThreadInitialize(stack);
}

void MemoryManager::InitializeAllocators()
{
    int guardMode = -1;
    if (HasCommandLineSwitch(core::string("debugallocator")))
    {
        core::string value = GetFirstCommandLineValue(core::string("debugallocator"));
        guardMode = value.empty() ? 2 : value[0] == '0' ? 0 : value[0] == '1' ? 1 : 2;
    }
    if (guardMode >= 0)
        InitializeDebugAllocator(guardMode);
    else if (!m_DebugAllocatorInUse)
        InitializeMemoryManager();

    m_ThreadAllocator = CreateInRegion<TLSAllocator<StackAllocator>>("ALLOC_TEMP_THREAD");
    m_Labels[kMemTempAllocId] = {m_ThreadAllocator, kMemTempJobAllocId};
    AddAllocator(m_ThreadAllocator);
    m_AllocatorsInitialized = true;
    m_Initialized = true;
}

void MemoryManager::InitializeDebugAllocator(int guardMode)
{
    DebugAllocator* debug = CreateInRegion<DebugAllocator>("ALLOC_DEBUG", guardMode);
    AddAllocator(debug);
    for (LabelEntry& entry : m_Labels)
        entry = {debug, entry.remap};
    m_DebugAllocatorInUse = true;
}

void MemoryManager::InitializeMemoryManager()
{
    using DefaultAllocator = RederDefaultAllocator<LowLevelAllocator>;
    // Job-temp blocks: 256 KB on devices with less than 2 GB, else 1 MB; at most 64 of them.
    const int32_t jobBlockSize = HostPhysicalMemoryMB() < 2048 ? 262144 : 1048576;
    const int32_t jobMaxBlocks = 64;

    BaseAllocator* defaultAllocator = CreateInRegion<DefaultAllocator>("ALLOC_DEFAULT");
    AddAllocator(defaultAllocator);
    for (LabelEntry& entry : m_Labels)
        entry = {defaultAllocator, 0};

    BaseAllocator* jobTemp = CreateInRegion<ThreadsafeLinearAllocator>(jobBlockSize, jobMaxBlocks, true, "ALLOC_TEMP_JOB");
    AddAllocator(jobTemp);
    m_Labels[kMemTempJobAllocId] = {jobTemp, 0};

    BaseAllocator* backgroundJobTemp = CreateInRegion<ThreadsafeLinearAllocator>(jobBlockSize, jobMaxBlocks, false, "ALLOC_TEMP_BACKGROUND_JOB");
    AddAllocator(backgroundJobTemp);
    m_Labels[kMemTempBackgroundJobAllocId] = {backgroundJobTemp, 0};

    // A second system-heap allocator, beside the bootstrap one.
    BaseAllocator* newDelete = CreateInRegion<IphoneNewLabelAllocator>("IOS new_delete");
    AddAllocator(newDelete);
    m_Labels[kMemNewDeleteId] = {newDelete, 0};

    BaseAllocator* gameObject = CreateInRegion<DefaultAllocator>("ALLOC_GAMEOBJECT");
    AddAllocator(gameObject);
    m_Labels[kMemBaseObjectId] = {gameObject, 0};

    BaseAllocator* gfx = CreateInRegion<DefaultAllocator>("ALLOC_GFX");
    AddAllocator(gfx);
    for (MemLabelIdentifier id : {kMemDynamicGeometryId, kMemVertexDataId, kMemImmediateGeometryId, kMemGeometryId, kMemBatchedGeometryId, kMemTextureId})
        m_Labels[id] = {gfx, 0};

    m_Labels[kMemBootstrapId] = {m_BootstrapAllocator, 0};
}

void MemoryManager::ThreadCleanup()
{
    for (int32_t i = 0; i < m_AllocatorCount; i++)
        m_Allocators[i]->ThreadCleanup();
    if (!CurrentThread::IsMainThread() || !m_Initialized)
        return;

    m_ThreadAllocator = nullptr;
    m_Initialized = false;
    for (LabelEntry& entry : m_Labels)
        entry = {m_BootstrapAllocator, 0};
    // Take each allocator off the list before destroying it, so the frees its destructor makes
    // find their owners among the ones still alive.
    while (m_AllocatorCount > 0)
    {
        BaseAllocator* allocator = m_Allocators[--m_AllocatorCount];
        m_Allocators[m_AllocatorCount] = nullptr;
        allocator->~BaseAllocator();
    }
    m_AllocatorsInitialized = false;
    m_DebugAllocatorInUse = false;
    s_RegionUsed = s_RegionAfterBootstrap;
}

void MemoryManager::FrameMaintenance(bool finalFrame)
{
    for (int32_t i = 0; i < m_AllocatorCount; i++)
        m_Allocators[i]->FrameMaintenance(finalFrame);
}

void MemoryManager::ThreadTempFrameMaintenance()
{
    if (m_ThreadAllocator)
        m_ThreadAllocator->FrameMaintenance(false);
}

void MemoryManager::ReportOutOfMemory(size_t size, size_t align, MemLabelId label, int line, const char* file)
{
    const size_t kBufferSize = 32768;
    const char* kShortText = "Could not allocate memory: System out of memory!\n";
    const int32_t kMode = kReportBug | kFatal | kError;

    char local[512];
    char* buffer = static_cast<char*>(AllocateWithLabel(kBufferSize, 16, kMemTempAlloc, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    char* text = buffer ? buffer : local;
    size_t capacity = buffer ? kBufferSize : sizeof(local);

    int length = snprintf(text, capacity,
                          "Could not allocate memory: System out of memory!\nTrying to allocate: %zuB with %zu alignment. MemoryLabel: %s\nAllocation happened at: Line:%d in %s\n",
                          size, align, GetMemLabelName(label), line, file ? file : "");
    if (length < 0 || (size_t)length >= capacity)
    {
        PrintConsole("%s", kShortText);
        DebugStringToFile(kShortText, __FILE__, __LINE__, kMode);
    }
    else
    {
        size_t used = (size_t)length;
        if (buffer && capacity - used > 16)
        {
            used += (size_t)snprintf(text + used, capacity - used, "Memory overview\n\n");
            for (int32_t i = 0; i < m_AllocatorCount; i++)
            {
                const BaseAllocator* allocator = m_Allocators[i];
                char lineText[256];
                int lineLength = snprintf(lineText, sizeof(lineText), "[ %s ] used: %zuB | peak: %zuB | reserved: %zuB \n", allocator->GetName(),
                                          (size_t)allocator->GetUsedBytes(), (size_t)allocator->GetPeakUsedBytes(), (size_t)allocator->GetReservedBytes());
                if (lineLength < 0 || lineLength > 255)
                    continue;
                if ((size_t)lineLength >= capacity - used)
                    break;
                memcpy(text + used, lineText, (size_t)lineLength + 1);
                used += (size_t)lineLength;
            }
        }
        PrintConsole("%s", text);
        DebugStringToFile(text, __FILE__, __LINE__, kMode);
    }
    if (buffer)
        Deallocate(buffer, kMemTempAlloc);
}

void InitializeMainThreadMemory()
{
    GetMemoryManager().ThreadInitialize(MemoryManager::kMainThreadTempSize);
}

void ShutdownMainThreadMemory()
{
    GetMemoryManager().ThreadCleanup();
}

void* MallocWithLabel(size_t size, size_t align, MemLabelId label, int options, const char* file, int line)
{
    void* p = Manager().AllocateWithLabel(size, align, label, options, file, line);
    if (IsMemoryLabelUsageOn())
        CountLabelAllocation(label, p);
    return p;
}

void* NewWithLabel(size_t size, MemLabelId label, size_t align, const char* file, int line)
{
    return MallocWithLabel(size, align, label, kAllocateOptionNone, file, line);
}

void* ReallocWithLabel(void* ptr, size_t size, size_t align, MemLabelId label, int options, const char* file, int line)
{
    const bool counted = IsMemoryLabelUsageOn();
    if (counted)
        CountLabelFree(label, ptr);
    void* p = GetMemoryManager().Reallocate(ptr, size, align, label, options, file, line);
    // A failed reallocation keeps the old block.
    if (counted)
        CountLabelAllocation(label, p != nullptr || size == 0 ? p : ptr);
    return p;
}

void FreeWithLabel(void* ptr, MemLabelId label)
{
    if (IsMemoryLabelUsageOn())
        CountLabelFree(label, ptr);
    Manager().Deallocate(ptr, label);
}

void DeleteWithLabel(void* ptr, MemLabelId label)
{
    FreeWithLabel(ptr, label);
}
