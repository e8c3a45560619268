#include "engine/files/FileAccessor.h"

#include "engine/files/FileSystemHandler.h"

FileAccessor::~FileAccessor()
{
    Close();
}

bool FileAccessor::Open(FileEntry& entry, uint32_t mode, uint32_t flags)
{
    Close();
    m_Entry = entry;
    if (entry.handler == nullptr)
        entry.accessor = nullptr;
    m_Entry.handle = nullptr;
    m_OpenRequested = true;
    return m_Entry.accessor != nullptr && m_Entry.accessor->Open(m_Entry, mode, flags);
}

bool FileAccessor::Open(const char* path, uint32_t mode, uint32_t flags)
{
    FileEntry entry(path);
    return Open(entry, mode, flags);
}

bool FileAccessor::Close()
{
    if (!m_OpenRequested)
        return true;
    m_OpenRequested = false;
    return m_Entry.accessor == nullptr || m_Entry.accessor->Close(m_Entry);
}

bool FileAccessor::Read(uint64_t size, void* buffer, uint64_t& bytesRead)
{
    bytesRead = 0;
    return m_Entry.accessor != nullptr && m_Entry.accessor->Read(m_Entry, size, buffer, bytesRead);
}

bool FileAccessor::Write(uint64_t size, const void* data, uint64_t& bytesWritten)
{
    bytesWritten = 0;
    return m_Entry.accessor != nullptr && m_Entry.accessor->Write(m_Entry, size, data, bytesWritten);
}

bool FileAccessor::ReadAt(uint64_t offset, uint64_t size, void* buffer, uint64_t& bytesRead)
{
    bytesRead = 0;
    return m_Entry.accessor != nullptr && m_Entry.accessor->ReadAt(m_Entry, offset, size, buffer, bytesRead);
}

bool FileAccessor::WriteAt(uint64_t offset, uint64_t size, const void* data, uint64_t& bytesWritten)
{
    bytesWritten = 0;
    return m_Entry.accessor != nullptr && m_Entry.accessor->WriteAt(m_Entry, offset, size, data, bytesWritten);
}

bool FileAccessor::Seek(int64_t offset, uint32_t origin)
{
    return m_Entry.accessor != nullptr && m_Entry.accessor->Seek(m_Entry, offset, origin);
}

uint64_t FileAccessor::Position()
{
    return m_Entry.accessor != nullptr ? m_Entry.accessor->Position(m_Entry) : 0;
}

bool FileAccessor::SetLength(uint64_t length)
{
    return m_Entry.accessor != nullptr && m_Entry.accessor->SetLength(m_Entry, length);
}

uint64_t FileAccessor::Size()
{
    return m_Entry.accessor != nullptr ? m_Entry.accessor->Size(m_Entry) : 0;
}

bool LockFileEntry(FileEntry& entry, uint32_t operation, FileAccessor* accessor)
{
    if (entry.handler == nullptr || !entry.handler->Lock(entry, operation))
        return false;
    if (accessor != nullptr)
    {
        accessor->Close();
        accessor->m_Entry = entry;
        accessor->m_Entry.handle = entry.handle;
        entry.handle = nullptr;
        accessor->m_OpenRequested = true;
    }
    return true;
}
