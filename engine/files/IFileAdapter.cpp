#include "engine/files/IFileAdapter.h"

#include "engine/core/memory/Memory.h"
#include "engine/files/IFile.h"

bool IFileAdapter::Open(FileEntry& entry, uint32_t, uint32_t)
{
    if (!m_File->IsOpen())
        return false;
    entry.handle = m_File;
    return true;
}

bool IFileAdapter::ReadAt(FileEntry& entry, uint64_t offset, uint64_t size, void* buffer, uint64_t& bytesRead)
{
    bytesRead = 0;
    IFile* file = OpenFile(entry);
    return file != nullptr && file->ReadAt(offset, size, buffer, bytesRead);
}

bool IFileAdapter::Read(FileEntry& entry, uint64_t size, void* buffer, uint64_t& bytesRead)
{
    bytesRead = 0;
    IFile* file = OpenFile(entry);
    return file != nullptr && file->Read(size, buffer, bytesRead);
}

bool IFileAdapter::WriteAt(FileEntry& entry, uint64_t offset, uint64_t size, const void* data, uint64_t& bytesWritten)
{
    bytesWritten = 0;
    IFile* file = OpenFile(entry);
    return file != nullptr && file->WriteAt(offset, size, data, bytesWritten);
}

bool IFileAdapter::Write(FileEntry& entry, uint64_t size, const void* data, uint64_t& bytesWritten)
{
    bytesWritten = 0;
    IFile* file = OpenFile(entry);
    return file != nullptr && file->Write(size, data, bytesWritten);
}

bool IFileAdapter::Close(FileEntry& entry)
{
    bool closed = true;
    if (m_OwnsFile)
    {
        closed = m_File->Close();
        REDER_DELETE(m_File, m_Label);
    }
    entry.handle = nullptr;
    entry.accessor = nullptr;
    REDER_DELETE(this, m_Label);
    return closed;
}

bool IFileAdapter::Seek(FileEntry& entry, int64_t offset, uint32_t origin)
{
    IFile* file = OpenFile(entry);
    return file != nullptr && file->Seek(offset, origin);
}

uint64_t IFileAdapter::Position(FileEntry& entry)
{
    IFile* file = OpenFile(entry);
    return file != nullptr ? file->Position() : 0;
}

bool IFileAdapter::SetLength(FileEntry& entry, uint64_t length)
{
    IFile* file = OpenFile(entry);
    return file != nullptr && file->SetLength(length);
}

uint64_t IFileAdapter::Size(FileEntry& entry)
{
    IFile* file = OpenFile(entry);
    return file != nullptr ? file->Size() : 0;
}

FileEntry CreateFileEntryForIFile(MemLabelId label, IFile* file, bool ownsFile)
{
    FileEntry entry;
    entry.accessor = REDER_NEW(IFileAdapter, label)(file, label, ownsFile);
    return entry;
}
