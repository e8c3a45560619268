#include "engine/serialize/FileCacherRead.h"
#include <algorithm>
#include <cstring>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/files/FileEntry.h"
#include "engine/files/FileSystem.h"

namespace
{
core::string ResolvePath(const char* path)
{
    FileSystem* fileSystem = GetFileSystem();
    return fileSystem != nullptr ? fileSystem->ToAbsolute(path) : core::string(path);
}

bool IsInProgress(const AsyncReadCommand& request)
{
    return request.status.load(std::memory_order_acquire) == kAsyncReadQueued;
}
} // namespace

FileCacherRead::FileCacherRead(MemLabelId label, const char* path, uint64_t blockSize, bool readAhead)
    : m_Label(label), m_BlockSize(blockSize), m_FileSize(0), m_Path(ResolvePath(path)), m_ReadAhead(readAhead)
{
    FileEntry entry(m_Path.c_str());
    m_FileSize = entry.Size();
    for (int i = 0; i < 2; ++i)
        FreeSlot(-1, true);
}

FileCacherRead::~FileCacherRead()
{
    for (size_t i = 0; i < m_Slots.size(); ++i)
    {
        WaitForSlot(int(i));
        FreeWithLabel(m_Slots[i]->buffer, m_Label);
    }
    if (AsyncReadManager* manager = GetAsyncReadManager())
        manager->CloseCachedFile(m_Path.c_str());
}

void FileCacherRead::WaitForSlot(int slot)
{
    Slot& waited = *m_Slots[size_t(slot)];
    if (waited.inFlight)
    {
        waited.done.WaitForSignal();
        waited.inFlight = false;
    }
}

void FileCacherRead::OnReadDone(AsyncReadCommand* command, int32_t status)
{
    command->status.store(status, std::memory_order_release);
    static_cast<Semaphore*>(command->userData)->Signal();
}

int FileCacherRead::FindOrLoadSlot(int32_t block)
{
    for (size_t i = 0; i < m_Slots.size(); ++i)
    {
        if (m_Slots[i]->block == block)
            return int(i);
    }
    int slot = FreeSlot(-1, true);
    WaitForSlot(slot);
    LoadBlock(block, slot, true);
    return slot;
}

int FileCacherRead::FreeSlot(int keep, bool grow)
{
    int found = -1;
    for (int i = int(m_Slots.size()) - 1; i >= 0; --i)
    {
        const Slot& slot = *m_Slots[size_t(i)];
        if (i == keep || slot.locked > 0)
            continue;
        if (!IsInProgress(slot.request))
            return i;
        found = i;
    }
    if (found != -1 || !grow)
        return found;
    std::unique_ptr<Slot> slot = std::make_unique<Slot>();
    slot->buffer = static_cast<uint8_t*>(REDER_MALLOC_ALIGNED(m_Label, m_BlockSize, 16));
    m_Slots.push_back(std::move(slot));
    return int(m_Slots.size()) - 1;
}

bool FileCacherRead::LoadBlock(int32_t block, int slotIndex, bool synchronous)
{
    uint64_t offset = m_BlockSize * uint64_t(block);
    if (offset >= m_FileSize)
        return false;
    Slot& slot = *m_Slots[size_t(slotIndex)];
    WaitForSlot(slotIndex);
    AsyncReadCommand& request = slot.request;
    request.path = m_Path;
    request.buffer = slot.buffer;
    request.size = std::min(m_BlockSize, m_FileSize - offset);
    request.offset = offset;
    request.highPriority = 1;
    request.userData = &slot.done;
    request.callback = synchronous ? nullptr : &FileCacherRead::OnReadDone;
    slot.block = block;
    slot.inFlight = !synchronous;
    AsyncReadManager* manager = GetAsyncReadManager();
    if (manager == nullptr)
    {
        request.status.store(kAsyncReadFailed, std::memory_order_release);
        slot.inFlight = false;
        return false;
    }
    if (synchronous)
    {
        manager->SyncRequest(&request);
        return request.status.load(std::memory_order_acquire) == kAsyncReadDone;
    }
    manager->Request(&request);
    return true;
}

bool FileCacherRead::LockBlock(int32_t block, const uint8_t*& begin, const uint8_t*& end)
{
    if (uint64_t(block) * m_BlockSize >= m_FileSize)
    {
        // At or past the end: an empty block, nothing to read.
        begin = end = m_Slots[0]->buffer;
        return true;
    }
    int index = FindOrLoadSlot(block);
    Slot& slot = *m_Slots[size_t(index)];
    WaitForSlot(index);
    ++slot.locked;
    begin = slot.buffer;
    end = begin + slot.request.size;
    bool read = slot.request.status.load(std::memory_order_acquire) == kAsyncReadDone;
    if (!read)
    {
        // Never hand out what an earlier block left in the buffer; forget the block so that a
        // later lock tries again.
        std::memset(slot.buffer, 0, size_t(slot.request.size));
        slot.block = -1;
    }

    if (!m_ReadAhead || uint64_t(block + 1) * m_BlockSize >= m_FileSize)
        return read;
    for (const std::unique_ptr<Slot>& held : m_Slots)
        if (held->block == block + 1)
            return read;
    int other = FreeSlot(index, false);
    if (other != -1 && !IsInProgress(m_Slots[size_t(other)]->request))
    {
        WaitForSlot(other);
        LoadBlock(block + 1, other, false);
    }
    return read;
}

void FileCacherRead::UnlockBlock(int32_t block)
{
    // A block at or past the end was never locked. A block whose read failed was forgotten while
    // locked: its lock is the one without a block.
    if (uint64_t(block) * m_BlockSize >= m_FileSize)
        return;
    for (int32_t held : {block, -1})
        for (const std::unique_ptr<Slot>& slot : m_Slots)
            if (slot->block == held && slot->locked > 0)
            {
                --slot->locked;
                return;
            }
}

bool FileCacherRead::ReadDirect(void* destination, uint64_t position, uint64_t size)
{
    // Past the file's end the request still reads what exists; the rest is zeros.
    uint64_t existing = size;
    if (position > m_FileSize || m_FileSize - position < size)
    {
        AssertString("m_FileSize - position < size");
        existing = position < m_FileSize ? m_FileSize - position : 0;
        std::memset(static_cast<uint8_t*>(destination) + existing, 0, size_t(size - existing));
    }
    AsyncReadManager* manager = GetAsyncReadManager();
    bool read = false;
    if (manager != nullptr && existing != 0)
    {
        m_DirectRequest.path = m_Path;
        m_DirectRequest.buffer = destination;
        m_DirectRequest.size = existing;
        m_DirectRequest.offset = position;
        m_DirectRequest.callback = nullptr;
        manager->SyncRequest(&m_DirectRequest);
        read = m_DirectRequest.status.load(std::memory_order_acquire) == kAsyncReadDone;
    }
    if (!read)
        std::memset(destination, 0, size_t(existing));
    return read && existing == size;
}
