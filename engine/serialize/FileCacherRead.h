// Blocks of a file on disk for the block cache reader, read through the asynchronous read
// manager into block buffers (two, more while readers nest). With read-ahead on, locking block N
// queues block N + 1 into an unlocked buffer, so its read overlaps the decoding of block N.
// A locked block keeps its buffer until each of its locks is released: a read that starts
// inside another (a reference whose target is read first) never takes the outer read's bytes.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>
#include "engine/core/threads/Semaphore.h"
#include "engine/files/AsyncReadManager.h"
#include "engine/serialize/BlockCacheReader.h"

class FileCacherRead : public CacheReaderBase
{
public:
    // The path as the file system resolves it; its size is taken once, here.
    FileCacherRead(MemLabelId label, const char* path, uint64_t blockSize, bool readAhead);
    ~FileCacherRead() override;
    FileCacherRead(const FileCacherRead&) = delete;
    FileCacherRead& operator=(const FileCacherRead&) = delete;

    // A failed or short read is reported, never handed out as stale bytes: the buffer is zeroed.
    bool ReadDirect(void* destination, uint64_t position, uint64_t size) override;
    bool LockBlock(int32_t block, const uint8_t*& begin, const uint8_t*& end) override;
    void UnlockBlock(int32_t block) override;
    uint64_t GetBlockSize() const override { return m_BlockSize; }
    core::string GetPathName() const override { return m_Path; }
    uint64_t GetFileLength() const override { return m_FileSize; }

private:
    struct Slot
    {
        uint8_t* buffer = nullptr;
        int32_t block = -1;
        int32_t locked = 0; // how many readers hold the block
        bool inFlight = false;
        AsyncReadCommand request;
        Semaphore done;
    };

    int FindOrLoadSlot(int32_t block);
    // An unlocked slot other than the one to keep, preferring one without a read in flight; a
    // new slot when every slot is locked and growing is allowed, else -1.
    int FreeSlot(int keep, bool grow);
    // False when the block lies past the end of the file.
    bool LoadBlock(int32_t block, int slot, bool synchronous);
    void WaitForSlot(int slot);
    static void OnReadDone(AsyncReadCommand* command, int32_t status);

    MemLabelId m_Label;
    uint64_t m_BlockSize;
    uint64_t m_FileSize;
    core::string m_Path;
    bool m_ReadAhead;
    std::vector<std::unique_ptr<Slot>> m_Slots;
    AsyncReadCommand m_DirectRequest;
};
