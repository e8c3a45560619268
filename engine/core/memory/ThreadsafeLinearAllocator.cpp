#include "engine/core/memory/ThreadsafeLinearAllocator.h"
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/LowLevelAllocator.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/memory/MemoryManager.h"

// Two 64-bit words precede each allocation: the requested size, then the info word:
// bits 0-7 block index, bit 8 overflow, bits 9-31 distance from the reservation start,
// bits 32-55 marker, bits 56-59 frame (mod 16) at allocation, bits 60-63 permitted lifetime.
static const uint64_t kLiveMarker = 0xD06F0D;
static const uint64_t kFreedMarker = 0xCDCDCD;
static const uint64_t kOverflowBit = 1u << 8;
static const uint64_t kCountOne = (uint64_t)1 << 32;
static const size_t kMaxAlignment = (size_t)1 << 22; // the distance must fit its 23 bits

static uint64_t ReadWord(const void* p, int index)
{
    uint64_t word;
    memcpy(&word, (const char*)p - 16 + 8 * index, 8);
    return word;
}

static void WriteWord(void* p, int index, uint64_t word)
{
    memcpy((char*)p - 16 + 8 * index, &word, 8);
}

static uint64_t MarkerOf(uint64_t info) { return (info >> 32) & 0xFFFFFF; }
static uint32_t FrameSlot(uint32_t frame) { return frame & 15; }

ThreadsafeLinearAllocator::ThreadsafeLinearAllocator(int32_t blockSize, int32_t maxBlockCount, bool frameChecks, const char* name)
    : MutexGuardedAllocator(name),
      m_BlockSize(blockSize > 0 ? blockSize : 1),
      m_MaxRequest((int32_t)std::min<int64_t>((int64_t)m_BlockSize * 8, INT32_MAX)),
      m_MaxBlockCount(std::clamp(maxBlockCount, 0, 256)),
      m_FrameChecks(frameChecks)
{
    m_Blocks = static_cast<Block*>(LowLevelCalloc((size_t)m_MaxBlockCount, sizeof(Block)));
    if (!m_Blocks)
        m_MaxBlockCount = 0;
    for (int32_t i = 0; i < m_MaxBlockCount; i++)
        new (&m_Blocks[i]) Block();
    AllocatorLockGuard<AllocatorMutex> guard(m_Mutex);
    AcquireBlock(0);
}

ThreadsafeLinearAllocator::~ThreadsafeLinearAllocator()
{
    AllocatorLockGuard<AllocatorMutex> guard(m_Mutex);
    for (int64_t i = 0; i < m_BlockCount.load(); i++)
        LowLevelAllocator::Free(m_Blocks[i].memory.load());
    LowLevelAllocator::Free(m_Blocks);
}

bool ThreadsafeLinearAllocator::ResetIfEmpty(Block& block)
{
    uint64_t word = block.offsetAndCount.load();
    if ((word >> 32) != 0 || !block.offsetAndCount.compare_exchange_strong(word, 0))
        return false;
    block.lostBytes = 0;
    return true;
}

// Block mutex held. Makes a block with room for need bytes current: an empty one that is big enough,
// else a new one, else an empty one replaced by a bigger block.
bool ThreadsafeLinearAllocator::AcquireBlock(uint64_t need)
{
    int64_t count = m_BlockCount.load();
    int64_t current = m_CurrentBlock.load();
    int64_t smallestEmpty = -1;
    for (int64_t i = 0; i < count; i++)
    {
        Block& block = m_Blocks[i];
        if (i == current || (block.offsetAndCount.load() >> 32) != 0)
            continue;
        if ((uint64_t)block.size.load() >= need)
        {
            if (!ResetIfEmpty(block))
                continue;
            m_CurrentBlock.store(i);
            return true;
        }
        if (smallestEmpty < 0 || block.size.load() < m_Blocks[smallestEmpty].size.load())
            smallestEmpty = i;
    }

    uint64_t size = (uint64_t)m_BlockSize;
    if (need > size)
        size *= (need + size - 1) / size;
    if (size > INT32_MAX)
        return false;

    if (count < m_MaxBlockCount)
    {
        char* memory = static_cast<char*>(LowLevelAllocator::Malloc(size));
        if (!memory)
            return false;
        Block& block = m_Blocks[count];
        block.memory.store(memory);
        block.size.store((int32_t)size);
        block.lostBytes = 0;
        block.offsetAndCount.store(0);
        m_BlockCount.store(count + 1);
        AddReservedBytes((int64_t)size);
        m_CurrentBlock.store(count);
        return true;
    }
    if (smallestEmpty >= 0 && m_Blocks[smallestEmpty].size.load() < m_MaxRequest)
    {
        Block& block = m_Blocks[smallestEmpty];
        char* memory = static_cast<char*>(LowLevelAllocator::Malloc(size));
        if (!memory)
            return false;
        if (!ResetIfEmpty(block))
        {
            LowLevelAllocator::Free(memory);
            return false;
        }
        int32_t oldSize = block.size.load();
        LowLevelAllocator::Free(block.memory.load());
        block.memory.store(memory);
        block.size.store((int32_t)size);
        AddReservedBytes((int64_t)size - oldSize);
        m_CurrentBlock.store(smallestEmpty);
        return true;
    }
    return false;
}

void* ThreadsafeLinearAllocator::Allocate(size_t size, size_t align)
{
    align = EffectiveAlignment(align);
    size_t need;
    if (align == 0 || align > kMaxAlignment || __builtin_add_overflow(size, align + 15, &need))
        return nullptr;

    char* start = nullptr;
    int64_t index = m_CurrentBlock.load();
    if (need <= (size_t)m_MaxRequest)
    {
        while (index >= 0)
        {
            Block& block = m_Blocks[index];
            uint64_t added = kCountOne + need;
            uint64_t old = block.offsetAndCount.fetch_add(added);
            uint64_t oldOffset = (uint32_t)old;
            if (oldOffset + need <= (uint64_t)block.size.load())
            {
                start = block.memory.load() + oldOffset;
                break;
            }
            // It did not fit: take the reservation back, or count it as lost when another thread
            // moved the offset meanwhile, then move on to another block.
            AllocatorLockGuard<AllocatorMutex> guard(m_Mutex);
            uint64_t expected = old + added;
            if (!block.offsetAndCount.compare_exchange_strong(expected, old))
            {
                block.offsetAndCount.fetch_sub(kCountOne);
                block.lostBytes += (int32_t)need;
            }
            if (m_CurrentBlock.load() == index && !AcquireBlock(need))
                m_CurrentBlock.store(-1);
            index = m_CurrentBlock.load();
        }
    }

    bool overflow = start == nullptr;
    if (overflow)
    {
        m_OverflowAllocations.fetch_add(1);
        start = static_cast<char*>(AllocateOverflow(need, 16));
        if (!start)
        {
            m_OverflowAllocations.fetch_sub(1);
            return nullptr;
        }
    }

    char* p = (char*)AlignDown((uintptr_t)start + align + 15, align);
    uint32_t frame = FrameSlot((uint32_t)m_FrameCounter.load());
    uint64_t info = ((uint64_t)(p - start) << 9) | (kLiveMarker << 32) | ((uint64_t)frame << 56) |
                    ((uint64_t)kLifetimeFrames << 60) | (overflow ? kOverflowBit : (uint64_t)index);
    WriteWord(p, 0, size);
    WriteWord(p, 1, info);
    m_FrameAllocations[frame].fetch_add(1);
    return p;
}

void ThreadsafeLinearAllocator::Deallocate(void* p)
{
    if (!p)
        return;
    uint64_t info = ReadWord(p, 1);
    if (MarkerOf(info) != kLiveMarker)
    {
        ErrorString("Invalid memory pointer was detected in ThreadsafeLinearAllocator::Deallocate!");
        return;
    }
    uint32_t allocationFrame = (uint32_t)(info >> 56) & 15;
    uint32_t lifetime = (uint32_t)(info >> 60);
    if (m_FrameChecks)
    {
        uint32_t age = FrameSlot((uint32_t)m_FrameCounter.load());
        if (age < allocationFrame)
            age += 16;
        if (age > allocationFrame + lifetime)
        {
            char message[160];
            snprintf(message, sizeof(message), "Internal: deleting an allocation that is older than its permitted lifetime of %d frames (age = %d)",
                     (int)lifetime, (int)(age - allocationFrame));
            WarningString(message);
        }
    }
    WriteWord(p, 1, (info & ~((uint64_t)0xFFFFFF << 32)) | (kFreedMarker << 32));
    m_FrameAllocations[allocationFrame].fetch_sub(1);

    if (info & kOverflowBit)
    {
        DeallocateOverflow((char*)p - ((info >> 9) & 0x7FFFFF));
        m_OverflowAllocations.fetch_sub(1);
        return;
    }
    Block& block = m_Blocks[info & 0xFF];
    uint64_t word = block.offsetAndCount.fetch_sub(kCountOne) - kCountOne;
    if ((word >> 32) == 0 && m_CurrentBlock.load() < 0)
    {
        // Every block was full: the one that just emptied takes over.
        AllocatorLockGuard<AllocatorMutex> guard(m_Mutex);
        if (m_CurrentBlock.load() < 0 && ResetIfEmpty(block))
            m_CurrentBlock.store(&block - m_Blocks);
    }
}

void* ThreadsafeLinearAllocator::Reallocate(void* p, size_t size, size_t align)
{
    if (!p)
        return Allocate(size, align);
    if (MarkerOf(ReadWord(p, 1)) != kLiveMarker)
    {
        ErrorString("Invalid memory pointer was detected in ThreadsafeLinearAllocator::Reallocate!");
        return nullptr;
    }
    size_t oldSize = ReadWord(p, 0);
    align = EffectiveAlignment(align);
    if (align && oldSize >= size && ((uintptr_t)p & (align - 1)) == 0)
        return p;
    void* block = Allocate(size, align);
    if (!block)
        return nullptr;
    memcpy(block, p, oldSize < size ? oldSize : size);
    Deallocate(p);
    return block;
}

bool ThreadsafeLinearAllocator::Contains(const void* p) const
{
    int64_t count = m_BlockCount.load();
    for (int64_t i = 0; i < count; i++)
    {
        const char* memory = m_Blocks[i].memory.load();
        if ((const char*)p >= memory && (const char*)p < memory + m_Blocks[i].size.load())
            return true;
    }
    if (m_OverflowAllocations.load() == 0 || !p)
        return false;
    // The overflow label knows the reservation, which starts before the returned pointer.
    uint64_t info = ReadWord(p, 1);
    return MarkerOf(info) == kLiveMarker && (info & kOverflowBit) && OverflowContains((const char*)p - ((info >> 9) & 0x7FFFFF));
}

bool ThreadsafeLinearAllocator::TryDeallocate(void* p)
{
    // A pointer from elsewhere is left to the caller; a stale one inside a block is reported.
    if (p && MarkerOf(ReadWord(p, 1)) != kLiveMarker && !Contains(p))
        return false;
    Deallocate(p);
    return true;
}

size_t ThreadsafeLinearAllocator::GetPtrSize(const void* p) const
{
    return ReadWord(p, 0);
}

uint64_t ThreadsafeLinearAllocator::GetUsedBytes() const
{
    AllocatorLockGuard<AllocatorMutex> guard(m_Mutex);
    uint64_t used = 0;
    for (int64_t i = 0; i < m_BlockCount.load(); i++)
    {
        uint64_t word = m_Blocks[i].offsetAndCount.load();
        if ((word >> 32) != 0)
            used += (uint32_t)word - (uint64_t)m_Blocks[i].lostBytes;
    }
    return used;
}

void ThreadsafeLinearAllocator::FrameMaintenance(bool finalFrame)
{
    const int32_t kMode = kDontExtractStacktrace | kScriptingWarning;
    const char* kDebugHint = "To Debug, enable the define: TLA_DEBUG_STACK_LEAK in ThreadsafeLinearAllocator. This will output the callstacks of the leaked allocations";
    int32_t frame = m_FrameCounter.load();
    if (m_FrameChecks && frame >= kLifetimeFrames && m_FrameAllocations[FrameSlot((uint32_t)frame + 12)].load() != 0)
    {
        DebugStringToFile("Internal: JobTempAlloc has allocations that are more than 4 frames old - this is not allowed and likely a leak", __FILE__, __LINE__, kMode);
        DebugStringToFile(kDebugHint, __FILE__, __LINE__, kMode);
    }
    m_FrameCounter.store((int32_t)((uint32_t)frame + 1));

    if (!finalFrame || m_ReportedFinalLeak)
        return;
    for (int64_t i = 0; i < m_BlockCount.load(); i++)
    {
        if ((m_Blocks[i].offsetAndCount.load() >> 32) != 0)
        {
            DebugStringToFile("Internal: There are remaining Allocations on the JobTempAlloc. This is a leak, and will impact performance", __FILE__, __LINE__, kMode);
            DebugStringToFile(kDebugHint, __FILE__, __LINE__, kMode);
            m_ReportedFinalLeak = true;
            return;
        }
    }
}

void* ThreadsafeLinearAllocator::AllocateOverflow(size_t size, size_t align)
{
    return MallocWithLabel(size, align, kMemTempOverflow, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
}

void ThreadsafeLinearAllocator::DeallocateOverflow(void* p)
{
    FreeWithLabel(p, kMemTempOverflow);
}

bool ThreadsafeLinearAllocator::OverflowContains(const void* p) const
{
    BaseAllocator* overflow = GetMemoryManager().GetAllocator(kMemTempOverflow);
    return overflow && overflow->Contains(p);
}
