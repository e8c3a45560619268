#include "engine/files/CoreFileSystemAdapter.h"

#include "engine/core/memory/Memory.h"
#include "engine/files/FileAccessor.h"
#include "engine/files/FileSystem.h"
#include "engine/files/FileSystemHandler.h"

namespace
{
class AdaptedOpenFile final : public CoreOpenFile
{
public:
    bool Open(const char* path, int32_t mode, int32_t flags) { return m_Accessor.Open(path, uint32_t(mode), uint32_t(flags)); }

    bool Read(uint64_t size, void* buffer, uint64_t& bytesRead) override { return m_Accessor.Read(size, buffer, bytesRead); }
    bool ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead) override
    {
        return m_Accessor.ReadAt(position, size, buffer, bytesRead);
    }
    bool Write(uint64_t size, const void* data, uint64_t& bytesWritten) override { return m_Accessor.Write(size, data, bytesWritten); }
    uint64_t Size() override { return m_Accessor.Size(); }
    bool Lock(uint32_t operation) override
    {
        FileEntry& entry = m_Accessor.GetEntry();
        return entry.handler != nullptr && entry.handler->Lock(entry, operation);
    }
    bool Close() override { return m_Accessor.Close(); }

private:
    FileAccessor m_Accessor;
};

FileSystem& Files()
{
    return *GetFileSystem();
}
}

core::string CoreFileSystemAdapter::ToAbsolute(const char* path)
{
    return Files().ToAbsolute(path);
}

bool CoreFileSystemAdapter::IsAbsolute(const char* path)
{
    return Files().IsAbsolute(path);
}

bool CoreFileSystemAdapter::Exists(const char* path)
{
    return FileEntry(path).Exists();
}

bool CoreFileSystemAdapter::IsDirectory(const char* path)
{
    return FileEntry(path).IsDirectory();
}

uint64_t CoreFileSystemAdapter::Size(const char* path)
{
    return FileEntry(path).Size();
}

bool CoreFileSystemAdapter::IsLocked(const char* path)
{
    return FileEntry(path).IsLocked();
}

bool CoreFileSystemAdapter::CreateAsDir(const char* path, uint32_t& error)
{
    FileEntry entry(path);
    const bool created = entry.CreateAsDir();
    error = entry.error;
    return created;
}

bool CoreFileSystemAdapter::CreateAsFile(const char* path)
{
    return FileEntry(path).CreateAsFile();
}

bool CoreFileSystemAdapter::Delete(const char* path, bool recursive)
{
    return Files().Delete(path, recursive);
}

bool CoreFileSystemAdapter::SetAttributes(const char* path, uint32_t mask, uint32_t values)
{
    return FileEntry(path).SetAttributes(mask, values);
}

bool CoreFileSystemAdapter::Enumerate(const char* path, dynamic_array<core::string>& paths, uint32_t options)
{
    FileEntryInfoList items(kMemTempAlloc);
    if (!Files().Enumerate(path, items, false, options))
        return false;
    for (size_t i = 0; i < items.size(); ++i)
        paths.emplace_back(items[i].path);
    return true;
}

core::string CoreFileSystemAdapter::LastErrorText()
{
    return Files().LastErrorText();
}

core::string CoreFileSystemAdapter::GetCurrentDirectory()
{
    return FileSystem::GetCurrentDirectory();
}

core::string CoreFileSystemAdapter::SetCurrentDirectory(const char* path)
{
    return FileSystem::SetCurrentDirectory(path);
}

core::string CoreFileSystemAdapter::ApplicationFolder()
{
    return Files().ApplicationContentsPath();
}

CoreOpenFile* CoreFileSystemAdapter::Open(const char* path, int32_t mode, int32_t flags)
{
    AdaptedOpenFile* file = REDER_NEW(AdaptedOpenFile, kMemResource)();
    if (file->Open(path, mode, flags))
        return file;
    REDER_DELETE(file, kMemResource);
    return nullptr;
}
