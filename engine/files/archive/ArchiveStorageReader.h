// One archive inside a file reached through the file system, serving reads of any byte range
// of its uncompressed data stream. Only the blocks a read touches are decoded. Partial reads go
// through a small cache of decoded blocks that several threads share: a block being decoded is
// waited for, not decoded twice; a streamed block (decoded front to back in chunks) serves one
// reader at a time. Whole-block reads decode straight into the caller's buffer.
//
// Reference counted: created with one reference; the last Release destroys it.
// Lock order: an archive file system's mutex, a decoding entry's mutex, the reader's cache
// mutex, then its file mutex. The cache mutex is never held while the file is read or a block
// decoded.
#pragma once
#include <atomic>
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/memory/MemLabel.h"
#include "engine/core/memory/ThreadSharedObject.h"
#include "engine/core/string/CoreString.h"
#include "engine/core/threads/Mutex.h"
#include "engine/files/FileAccessor.h"
#include "engine/files/FileEntry.h"
#include "engine/files/archive/ArchiveFormat.h"
#include "engine/files/archive/Compression.h"

class ArchiveStorageReader : public ThreadSharedObject<ArchiveStorageReader>
{
    friend class ThreadSharedObject<ArchiveStorageReader>;

public:
    static ArchiveStorageReader* Create(MemLabelId label);
    // Reads the structure of the archive at archiveOffset of the entry's file: kArchiveReadDone,
    // kArchiveReadShort (silent) or kArchiveReadInvalid. On success the file stays open once,
    // to be balanced by CloseFile.
    int OpenArchive(const FileEntry& entry, uint64_t archiveOffset, bool closeWhenUnused, bool logErrors);
    // Counted. Every OpenFile, also a failed one, is balanced by a CloseFile; a later OpenFile
    // tries to open the file again.
    bool OpenFile(bool logErrors);
    // With close-when-unused, the last close closes the file and empties the block cache.
    void CloseFile();

    // Reads from the uncompressed data stream; fewer bytes than asked when the archive ends
    // early. An offset at or past the end of the data fails.
    bool ReadData(uint64_t offset, uint64_t size, void* destination, uint64_t& bytesRead);
    // A node that lies only in stored blocks: the plain file and byte range holding its bytes.
    // For archives that keep the node list in the data stream: reads the data from its start
    // until the list is complete. True when it is.
    bool ReadDirectory();
    bool GetNodeFileRange(const ArchiveNode& node, core::string& path, uint64_t& offset, uint64_t& size);
    bool HasCompressedStreamedBlocks() const;

    const ArchiveHeader& GetHeader() const { return m_Header; }
    const dynamic_array<ArchiveStorageBlock>& GetBlocks() const { return m_BlockInfo.blocks; }
    // Complete only once IsDirectoryRead is true.
    const dynamic_array<ArchiveNode>& GetNodes() const { return m_Nodes; }
    // Block k covers [offsets[k], offsets[k + 1]); N + 1 entries each.
    const dynamic_array<uint64_t>& GetUncompressedOffsets() const { return m_UncompressedOffsets; }
    const dynamic_array<uint64_t>& GetStoredOffsets() const { return m_StoredOffsets; }
    bool IsDirectoryRead() const { return m_DirectoryRead.load(std::memory_order_acquire); }
    uint32_t GetChunkSizeHint() const { return m_ChunkSizeHint; }
    const FileEntry& GetFileEntry() const { return m_Entry; }

    // Prepended to node paths when mounted.
    const core::string& GetMountPrefix() const { return m_MountPrefix; }
    void SetMountPrefix(std::string_view prefix) { m_MountPrefix = prefix; }
    // The folder under which the archive's files are also reachable.
    const core::string& GetMountDirectory() const { return m_MountDirectory; }
    void SetMountDirectory(std::string_view directory) { m_MountDirectory = directory; }

    // Readers now copying from cache entries that hold the block; -1 when no entry holds it.
    int GetCachedBlockUsers(uint32_t blockIndex) const;

private:
    struct CachedBlock;

    explicit ArchiveStorageReader(MemLabelId label);
    ~ArchiveStorageReader();

    const ArchiveStorageBlock& Block(uint32_t index) const { return m_BlockInfo.blocks[index]; }
    bool FindBlockIndex(uint64_t offset, uint32_t& index) const;
    IDecompressor* GetDecompressor(int type);

    bool ReadWholeBlock(uint32_t index, uint8_t* destination, uint64_t& bytesRead);
    bool ReadBlockRange(uint32_t index, uint64_t offsetInBlock, uint64_t length, uint8_t* destination, uint64_t& bytesRead);
    CachedBlock* FindCachedBlock(uint32_t index, uint64_t offsetInBlock);
    CachedBlock* AcquireCachedBlock(uint32_t index, int& status);
    void RetargetCachedBlock(CachedBlock& entry, uint32_t index);
    void ReleaseCachedBlock(CachedBlock& entry);
    void DestroyCachedBlocks();
    int DecodeBlock(CachedBlock& entry);
    int DecodeStreamChunk(CachedBlock& entry, uint64_t chunkSize);
    int ReadStoredBytes(uint64_t storedOffset, uint64_t length, uint8_t* destination, uint64_t& bytesRead);
    void FeedDirectoryData(uint64_t offset, const uint8_t* bytes, uint64_t size);
    bool TryParseDirectory(const uint8_t* bytes, uint64_t size);


    ArchiveHeader m_Header;
    ArchiveBlockInfo m_BlockInfo;
    dynamic_array<ArchiveNode> m_Nodes;
    dynamic_array<uint64_t> m_UncompressedOffsets;
    dynamic_array<uint64_t> m_StoredOffsets;
    uint32_t m_ChunkSizeHint;

    Mutex m_DirectoryMutex;                  // the collector and the node list while incomplete
    dynamic_array<uint8_t> m_DirectoryBytes; // data from offset 0 on, until the node list parses
    std::atomic<bool> m_DirectoryRead;
    std::atomic<bool> m_DirectoryUnreadable;   // the collected node list is broken: stop collecting

    FileEntry m_Entry;
    FileAccessor m_File;
    bool m_CloseWhenUnused;
    uint64_t m_DataOffset;   // position of the data area in the file
    int m_OpenCount;
    bool m_FileOpen;
    mutable Mutex m_FileMutex;   // accessor, its position, the open count

    core::string m_MountPrefix;
    core::string m_MountDirectory;
    bool m_SkipLzmaSizeField;

    dynamic_array<CachedBlock*> m_Cache;
    mutable Mutex m_CacheMutex;              // the cache array, retargeting, decompressor creation
    std::atomic<int> m_NextStamp;
    std::atomic<IDecompressor*> m_Decompressors[kCompressionTypeCount];
};
