#include "engine/files/ManagedStreamFile.h"

#include <algorithm>
#include <cstring>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/text/StringFormat.h"
#include "engine/files/FileSystemHandler.h"
#include "engine/files/IFileAdapter.h"

ManagedStreamFile::ManagedStreamFile(MemLabelId label, ManagedStream* stream, int32_t bufferSize)
    : m_Label(label)
    , m_Stream(stream)
    , m_HasBuffer(false)
    , m_BufferSize(bufferSize > 0 ? bufferSize : kDefaultBufferSize)
    , m_ChunkData(nullptr)
    , m_ChunkStart(0)
    , m_ChunkLength(0)
    , m_Position(0)
    , m_NextOffset(0)
    , m_CachedSize(0)
{
}

ManagedStreamFile::~ManagedStreamFile()
{
    Close();
    REDER_DELETE(m_Stream, m_Label);
}

bool ManagedStreamFile::IsOpen() const
{
    return m_Stream->IsValid();
}

bool ManagedStreamFile::Close()
{
    m_Stream->Release();
    m_HasBuffer = false;
    m_ChunkData = nullptr;
    return true;
}

bool ManagedStreamFile::ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead)
{
    uint8_t* out = static_cast<uint8_t*>(buffer);
    bytesRead = 0;
    while (bytesRead < size)
    {
        const uint64_t at = position + bytesRead;
        if (m_ChunkData != nullptr && at >= m_ChunkStart && at < m_ChunkStart + m_ChunkLength)
        {
            const uint64_t piece = std::min(size - bytesRead, m_ChunkStart + m_ChunkLength - at);
            std::memcpy(out + bytesRead, m_ChunkData + (at - m_ChunkStart), size_t(piece));
            bytesRead += piece;
            m_Position = at + piece;
            continue;
        }
        if (!FillChunk(at))
            return bytesRead > 0;
    }
    return true;
}

bool ManagedStreamFile::FillChunk(uint64_t position)
{
    if (m_ChunkData == nullptr || position != m_NextOffset)
    {
        int64_t landed = 0;
        // A stream that lands elsewhere could never give the byte asked for.
        if (!SeekStream(int64_t(position), kSeekBegin, landed) || uint64_t(landed) != position)
            return false;
        m_NextOffset = position;
    }
    int32_t count = 0;
    if (!ReadIntoBuffer(count))
        return false;
    m_ChunkData = m_Stream->ReadBufferData();
    m_ChunkStart = m_NextOffset;
    m_ChunkLength = uint64_t(count);
    m_NextOffset += uint64_t(count);
    return true;
}

bool ManagedStreamFile::ReadIntoBuffer(int32_t& count)
{
    count = 0;
    if (!m_Stream->CanRead())
    {
        ErrorString("ManagedStreamFile: Stream Read method is not valid");
        return false;
    }
    if (!m_HasBuffer)
    {
        if (!m_Stream->CreateReadBuffer(m_BufferSize))
        {
            ErrorString(FormatString("ManagedStreamFile: failed to allocate managed read buffer %dKB %dB", m_BufferSize / 1024, m_BufferSize).c_str());
            return false;
        }
        m_HasBuffer = true;
    }
    if (!m_Stream->Read(m_BufferSize, count))
    {
        count = 0;
        return false;
    }
    if (count > m_BufferSize)
    {
        ErrorString(FormatString("ManagedStreamFile: stream Read returned more bytes read %d than requested %d", count, m_BufferSize).c_str());
        count = 0;
        return false;
    }
    return count > 0;
}

bool ManagedStreamFile::SeekStream(int64_t offset, uint32_t origin, int64_t& position)
{
    if (!m_Stream->CanSeek())
    {
        ErrorString("ManagedStreamFile: Stream Seek method is not valid");
        return false;
    }
    const int32_t managedOrigin = origin >= kSeekBegin && origin <= kSeekEnd ? int32_t(origin) - 1 : 0;
    return m_Stream->Seek(offset, managedOrigin, position);
}

bool ManagedStreamFile::Read(uint64_t size, void* buffer, uint64_t& bytesRead)
{
    return ReadAt(m_Position, size, buffer, bytesRead);
}

bool ManagedStreamFile::WriteAt(uint64_t, uint64_t, const void*, uint64_t& bytesWritten)
{
    bytesWritten = 0;
    return false;
}

bool ManagedStreamFile::Write(uint64_t, const void*, uint64_t& bytesWritten)
{
    bytesWritten = 0;
    return false;
}

bool ManagedStreamFile::Seek(int64_t offset, uint32_t origin)
{
    int64_t target;
    switch (origin)
    {
        case kSeekBegin: target = offset; break;
        case kSeekCurrent: target = int64_t(m_Position + uint64_t(offset)); break;
        case kSeekEnd: target = int64_t(Size() + uint64_t(offset)); break;
        default: return true;
    }
    m_Position = target < 0 ? 0 : uint64_t(target);
    return true;
}

uint64_t ManagedStreamFile::Size() const
{
    if (m_CachedSize != 0)
        return m_CachedSize;
    if (!m_Stream->CanGetLength())
    {
        ErrorString("ManagedStreamFile: Stream Size method is not valid");
        return 0;
    }
    int64_t length = 0;
    if (m_Stream->GetLength(length) && length > 0)
        m_CachedSize = uint64_t(length);
    return m_CachedSize;
}

FileEntry CreateManagedStreamFileEntry(MemLabelId label, ManagedStream* stream, int32_t bufferSize)
{
    ManagedStreamFile* file = REDER_NEW(ManagedStreamFile, label)(label, stream, bufferSize);
    return CreateFileEntryForIFile(label, file, true);
}
