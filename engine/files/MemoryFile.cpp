#include "engine/files/MemoryFile.h"

#include "engine/core/memory/Memory.h"
#include "engine/core/system/CoreFileSystem.h"
#include "engine/files/FileSystemHandler.h"
#include "engine/files/MultiBlocksMemoryFileData.h"

MemoryFile::MemoryFile(MemLabelId label, MemoryFileData* data, uint32_t mode) : m_Data(data), m_Mode(mode), m_Position(0)
{
    if (m_Data != nullptr)
        m_Data->Retain();
    else
        m_Data = REDER_NEW(MultiBlocksMemoryFileData, label)(label);
}

MemoryFile::~MemoryFile()
{
    Close();
}

bool MemoryFile::Close()
{
    if (m_Data != nullptr)
        m_Data->Release();
    m_Data = nullptr;
    return true;
}

bool MemoryFile::ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead)
{
    bytesRead = 0;
    if (m_Data == nullptr || m_Mode == kFileWrite || m_Mode == kFileAppend)
        return false;
    bytesRead = m_Data->ReadData(position, size, buffer);
    if (bytesRead == 0)
        return position <= m_Data->GetDataSize();
    m_Position = position + bytesRead;
    return true;
}

bool MemoryFile::Read(uint64_t size, void* buffer, uint64_t& bytesRead)
{
    return ReadAt(m_Position, size, buffer, bytesRead);
}

bool MemoryFile::WriteAt(uint64_t position, uint64_t size, const void* data, uint64_t& bytesWritten)
{
    bytesWritten = 0;
    if (m_Data == nullptr || m_Mode == kFileRead)
        return false;
    bytesWritten = m_Data->WriteData(position, size, data);
    m_Position = position + bytesWritten;
    return true;
}

bool MemoryFile::Write(uint64_t size, const void* data, uint64_t& bytesWritten)
{
    return WriteAt(m_Position, size, data, bytesWritten);
}

bool MemoryFile::Seek(int64_t offset, uint32_t origin)
{
    const uint64_t size = Size();
    uint64_t target;
    switch (origin)
    {
        case kSeekBegin: target = uint64_t(offset); break;
        case kSeekCurrent: target = m_Position + uint64_t(offset); break;
        case kSeekEnd: target = size - uint64_t(offset); break;
        default: return false;
    }
    // Unsigned: a target before the start wraps above the size and is refused with it.
    if (target > size)
        return false;
    m_Position = target;
    return true;
}

bool MemoryFile::SetLength(uint64_t length)
{
    if (m_Data == nullptr || m_Mode == kFileRead)
        return false;
    m_Data->SetDataSize(length);
    return true;
}

uint64_t MemoryFile::Size() const
{
    return m_Data != nullptr ? m_Data->GetDataSize() : 0;
}
