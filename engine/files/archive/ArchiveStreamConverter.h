// Turns an archive that arrives as a byte stream (a download, a managed stream, bytes in memory)
// into an archive file the reader opens in place. Bytes are fed in pieces; once the header is
// in, the listener chooses the output, and the stream is either copied unchanged or decoded
// block by block and written anew (LZ4 or stored blocks, or one plain streamed block). The work
// runs in the feeding thread, or on a worker thread of its own.
//
// Steps answer 0 finished, 1 waiting for more bytes, -1 failed.
#pragma once
#include <atomic>
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/threads/Thread.h"
#include "engine/files/archive/ArchiveFormat.h"

class ArchiveStorageConverter;
class ArchiveStorageReader;
class ArchiveStorageWriter;
class FileAccessor;
class MemoryFile;
class RingBufferMemoryFileData;

class IArchiveStorageConverterListener
{
public:
    virtual ~IArchiveStorageConverterListener() = default;
    // Once, right after the header was read: choose the output by calling BeginWriting. False
    // ends the conversion.
    virtual bool PrepareDestination(ArchiveStorageConverter& converter, ArchiveStorageReader& reader) = 0;
    // Once, as soon as the archive's node list is known. False ends the conversion.
    virtual bool ValidateDirectory(ArchiveStorageConverter& converter, ArchiveStorageReader& reader) = 0;
};

class ArchiveStorageConverter
{
public:
    ArchiveStorageConverter(IArchiveStorageConverterListener* listener, bool convertOnThread);
    ~ArchiveStorageConverter();
    ArchiveStorageConverter(const ArchiveStorageConverter&) = delete;
    ArchiveStorageConverter& operator=(const ArchiveStorageConverter&) = delete;

    void SetPriority(int priority);
    // 0 or 1: accepted; -1: refused (the conversion has failed).
    int Feed(const void* bytes, uint64_t count);
    // Called by the listener from PrepareDestination. Copies the stream unchanged when no block
    // needs recompressing for the target compression type, else writes a new archive of blocks of
    // at most blockSize bytes (target 0: one plain streamed block).
    bool BeginWriting(const char* path, int targetCompression, uint32_t blockSize, int compressionLevel, bool computeChecksum);
    // Some block is compressed and streamed, or of a type that does not match the target (LZ4's
    // two types match each other).
    bool NeedsRecompression(int targetCompression) const;
    // Converts what is left and closes the output; checksum (may be null) receives the new
    // archive's CRC-32, 0 for a copied stream.
    bool Finish(uint32_t* checksum);

    // The node list once the archive's directory is known, else null.
    const dynamic_array<ArchiveNode>* GetDirectory() const;
    // The header's total size once the header is read, else 0.
    uint64_t GetArchiveSize() const;
    // The size of the converted archive if every byte were stored plain; 0 before the header.
    uint64_t GetRecompressedSizeEstimate() const;
    float GetProgress() const;

private:
    static void* WorkerMain(void* converter);
    int Process();
    // Tells the listener about the node list the first time it is known; false: refused.
    bool AnnounceDirectory();
    int ReadHeader();
    int CopyStream();
    int ConvertBlocks();
    // Stream bytes before the position are no longer needed.
    void ReleaseConsumed(uint64_t position);

    IArchiveStorageConverterListener* m_Listener;
    RingBufferMemoryFileData* m_ReceiveBuffer;   // owned by the stream file
    MemoryFile* m_StreamFile;
    ArchiveStorageReader* m_Reader;
    uint64_t m_HeaderBytesNeeded;
    std::atomic<uint64_t> m_BytesProcessed;
    std::atomic<uint64_t> m_BytesToProcess;
    std::atomic<bool> m_HeaderRead;
    bool m_DirectoryAnnounced;
    FileAccessor* m_PlainOutput;
    ArchiveStorageWriter* m_ArchiveOutput;
    dynamic_array<uint8_t> m_TransferBuffer;
    uint32_t m_BlockSize;
    Thread m_Worker;
    bool m_ConvertOnThread;
    std::atomic<bool> m_Failed;   // a step failed: every later one fails too
};
