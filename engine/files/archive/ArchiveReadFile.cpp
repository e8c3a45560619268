#include "engine/files/archive/ArchiveReadFile.h"

#include <algorithm>
#include "engine/files/FileSystemHandler.h"
#include "engine/files/archive/ArchiveStorageReader.h"

ArchiveReadFile::ArchiveReadFile(ArchiveStorageReader* reader, const ArchiveNode& node)
    : m_Reader(reader), m_NodeOffset(node.offset), m_NodeSize(node.size), m_Position(0)
{
    m_Reader->Retain();
}

ArchiveReadFile::~ArchiveReadFile()
{
    Close();
}

bool ArchiveReadFile::Close()
{
    if (m_Reader != nullptr)
    {
        m_Reader->CloseFile();
        m_Reader->Release();
        m_Reader = nullptr;
    }
    return true;
}

bool ArchiveReadFile::ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead)
{
    bytesRead = 0;
    if (m_Reader == nullptr || position > m_NodeSize)
        return false;
    const uint64_t wanted = std::min(size, m_NodeSize - position);
    // At the node's end: nothing to read, which is not a failure (whichever node follows).
    if (wanted == 0)
    {
        m_Position = position;
        return true;
    }
    const bool read = m_Reader->ReadData(m_NodeOffset + position, wanted, buffer, bytesRead);
    m_Position = position + bytesRead;
    return read;
}

bool ArchiveReadFile::Read(uint64_t size, void* buffer, uint64_t& bytesRead)
{
    return ReadAt(m_Position, size, buffer, bytesRead);
}

bool ArchiveReadFile::WriteAt(uint64_t, uint64_t, const void*, uint64_t& bytesWritten)
{
    bytesWritten = 0;
    return false;
}

bool ArchiveReadFile::Write(uint64_t, const void*, uint64_t& bytesWritten)
{
    bytesWritten = 0;
    return false;
}

bool ArchiveReadFile::Seek(int64_t offset, uint32_t origin)
{
    uint64_t target;
    switch (origin)
    {
        case kSeekBegin: target = uint64_t(offset); break;
        case kSeekCurrent: target = m_Position + uint64_t(offset); break;
        case kSeekEnd: target = m_NodeSize - uint64_t(offset); break;
        default: return false;
    }
    // Unsigned: a target before the start wraps above the size and is refused with it.
    if (target >= m_NodeSize)
        return false;
    m_Position = target;
    return true;
}
