// A script's stream (System.IO.Stream) read as a file, in chunks through one managed byte
// buffer, so that bundles can load from it. The scripting bridge supplies the stream's calls.
#pragma once
#include <cstdint>
#include "engine/core/memory/MemLabel.h"
#include "engine/files/FileEntry.h"
#include "engine/files/IFile.h"

// What the file needs of the managed stream. The scripting bridge implements it over the
// stream object: it pins the stream and the read buffer with strong handles, attaches the
// calling thread to the runtime for each call and logs a managed exception, which the call then
// reports as a failure.
class ManagedStream
{
public:
    virtual ~ManagedStream() = default;
    // The stream handle is valid.
    virtual bool IsValid() const = 0;
    // Releases the stream and the buffer.
    virtual void Release() = 0;
    // Whether the stream is valid and has the method.
    virtual bool CanRead() const = 0;
    virtual bool CanSeek() const = 0;
    virtual bool CanGetLength() const = 0;
    // Makes the managed byte array that every Read fills; false when it cannot be made.
    virtual bool CreateReadBuffer(int32_t size) = 0;
    virtual const uint8_t* ReadBufferData() const = 0;
    // Stream.Read (buffer, 0, size).
    virtual bool Read(int32_t size, int32_t& count) = 0;
    // Stream.Seek (offset, origin) with the managed origin (0 begin, 1 current, 2 end).
    virtual bool Seek(int64_t offset, int32_t origin, int64_t& position) = 0;
    virtual bool GetLength(int64_t& length) = 0;
};

class ManagedStreamFile : public IFile
{
public:
    static constexpr int32_t kDefaultBufferSize = 32768;

    // Takes over the stream, which was made with the same label. bufferSize 0: the default.
    ManagedStreamFile(MemLabelId label, ManagedStream* stream, int32_t bufferSize);
    ~ManagedStreamFile() override;

    bool IsOpen() const override;
    bool Close() override;
    // True when at least one byte (or everything asked for) was read.
    bool ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead) override;
    bool Read(uint64_t size, void* buffer, uint64_t& bytesRead) override;
    bool WriteAt(uint64_t, uint64_t, const void*, uint64_t& bytesWritten) override;
    bool Write(uint64_t, const void*, uint64_t& bytesWritten) override;
    // kSeekEnd counts from the size; an unknown origin keeps the position; below 0 becomes 0.
    bool Seek(int64_t offset, uint32_t origin) override;
    uint64_t Position() const override { return m_Position; }
    bool SetLength(uint64_t) override { return false; }
    // Asked of the stream once it is known to be non-zero.
    uint64_t Size() const override;

private:
    // Reads the next chunk starting at position; false when nothing more comes.
    bool FillChunk(uint64_t position);
    bool ReadIntoBuffer(int32_t& count);
    bool SeekStream(int64_t offset, uint32_t origin, int64_t& position);

    MemLabelId m_Label;
    ManagedStream* m_Stream;
    bool m_HasBuffer;
    int32_t m_BufferSize;
    const uint8_t* m_ChunkData;   // null until a read succeeded
    uint64_t m_ChunkStart;
    uint64_t m_ChunkLength;
    uint64_t m_Position;
    uint64_t m_NextOffset;        // the stream's own position after the last chunk
    mutable uint64_t m_CachedSize;
};

// An entry over a new ManagedStreamFile (see CreateFileEntryForIFile).
FileEntry CreateManagedStreamFileEntry(MemLabelId label, ManagedStream* stream, int32_t bufferSize);
