#include "engine/files/archive/ArchiveFileSystem.h"

#include <cstring>
#include <xxhash.h>
#include "engine/core/memory/Memory.h"
#include "engine/core/paths/PathUtilities.h"
#include "engine/files/FileEntry.h"
#include "engine/files/archive/ArchiveReadFile.h"
#include "engine/files/archive/ArchiveStorageReader.h"

namespace
{
constexpr uint32_t kArchivePathHashSeed = 0x8F37154B;

ArchiveReadFile* FileOf(FileEntry& entry)
{
    return static_cast<ArchiveReadFile*>(entry.handle);
}

bool StartsWith(std::string_view path, std::string_view prefix)
{
    return !prefix.empty() && path.starts_with(prefix);
}
}

uint32_t ArchivePathHash::operator()(std::string_view path) const
{
    return XXH32(path.data(), path.size(), kArchivePathHashSeed);
}

ArchiveFileSystem::ArchiveFileSystem(MemLabelId label, const char* root)
    : m_Label(label), m_Root(root, std::strlen(root), label), m_Archives(label), m_ArchivesByPath(label)
{
    if (!m_Root.empty() && m_Root.back() == '/')
        m_Root.erase(m_Root.size() - 1);
}

ArchiveFileSystem::~ArchiveFileSystem()
{
    for (auto& mounted : m_ArchivesByPath)
        mounted.second->Release();
}

bool ArchiveFileSystem::MountArchive(const char* path, const char* prefix)
{
    ArchiveStorageReader* reader = ArchiveStorageReader::Create(kMemFile);
    FileEntry entry(path);
    if (reader->OpenArchive(entry, 0, true, true) != kArchiveReadDone)
    {
        reader->Release();
        return false;
    }
    if (!reader->ReadDirectory())
    {
        reader->CloseFile();
        reader->Release();
        return false;
    }
    reader->SetMountPrefix(prefix != nullptr ? std::string_view(prefix) : std::string_view());
    {
        Mutex::AutoLock lock(m_Mutex);
        const core::string key(path, std::strlen(path), m_Label);
        if (!m_ArchivesByPath.insert(key, reader).second)
        {
            reader->CloseFile();
            reader->Release();
            return false;
        }
        reader->SetMountDirectory(GetParentPath(path));
        AddFiles(reader);
    }
    // The file stays closed until one of the archive's files is opened.
    reader->CloseFile();
    return true;
}

bool ArchiveFileSystem::AddArchive(ArchiveStorageReader* reader)
{
    if (reader == nullptr || !reader->IsDirectoryRead())
        return false;
    Mutex::AutoLock lock(m_Mutex);
    if (IsMounted(reader))
        return false;
    AddFiles(reader);
    return true;
}

void ArchiveFileSystem::AddFiles(ArchiveStorageReader* reader)
{
    m_Archives.push_back(reader);
    for (const ArchiveNode& node : reader->GetNodes())
    {
        core::string key = reader->GetMountPrefix() + std::string_view(node.path);
        m_Files.insert_or_assign(std::move(key), ArchiveFile{reader, &node});
    }
}

bool ArchiveFileSystem::IsMounted(const ArchiveStorageReader* reader) const
{
    for (const ArchiveStorageReader* mounted : m_Archives)
    {
        if (mounted == reader)
            return true;
    }
    return false;
}

bool ArchiveFileSystem::RemoveArchive(ArchiveStorageReader* reader)
{
    Mutex::AutoLock lock(m_Mutex);
    for (ArchiveStorageReader*& mounted : m_Archives)
    {
        if (mounted != reader)
            continue;
        m_Archives.erase(&mounted);
        // Built again from the archives left, so a file the removed archive hid comes back
        // and nothing of theirs is lost.
        dynamic_array<ArchiveStorageReader*> remaining(m_Archives);
        m_Archives.clear();
        m_Files.clear();
        for (ArchiveStorageReader* other : remaining)
            AddFiles(other);
        break;
    }
    return true;
}

bool ArchiveFileSystem::HasArchives()
{
    Mutex::AutoLock lock(m_Mutex);
    return !m_Archives.empty();
}

std::string_view ArchiveFileSystem::FileKey(std::string_view path) const
{
    if (StartsWith(path, m_Root))
        path.remove_prefix(m_Root.size());
    else
    {
        for (const ArchiveStorageReader* reader : m_Archives)
        {
            if (StartsWith(path, reader->GetMountDirectory()))
            {
                path.remove_prefix(reader->GetMountDirectory().size());
                break;
            }
        }
    }
    if (!path.empty() && path.front() == '/')
        path.remove_prefix(1);
    return path;
}

const ArchiveFileSystem::ArchiveFile* ArchiveFileSystem::FindFile(const char* path) const
{
    const auto found = m_Files.find(FileKey(path));
    return found != m_Files.end() ? &found->second : nullptr;
}

bool ArchiveFileSystem::Open(FileEntry& entry, uint32_t mode, uint32_t)
{
    if (mode != kFileRead)
        return false;
    Mutex::AutoLock lock(m_Mutex);
    const ArchiveFile* file = FindFile(entry.path);
    if (file == nullptr)
        return false;
    ArchiveReadFile* readFile = REDER_NEW(ArchiveReadFile, m_Label)(file->reader, *file->node);
    if (!file->reader->OpenFile(true))
    {
        // A file that cannot be read is not reported as open.
        REDER_DELETE(readFile, m_Label);
        entry.error = kFileErrorOther;
        return false;
    }
    entry.handler = this;
    entry.accessor = this;
    entry.handle = readFile;
    return true;
}

bool ArchiveFileSystem::ReadAt(FileEntry& entry, uint64_t offset, uint64_t size, void* buffer, uint64_t& bytesRead)
{
    bytesRead = 0;
    ArchiveReadFile* file = FileOf(entry);
    return file != nullptr && file->ReadAt(offset, size, buffer, bytesRead);
}

bool ArchiveFileSystem::Read(FileEntry& entry, uint64_t size, void* buffer, uint64_t& bytesRead)
{
    bytesRead = 0;
    ArchiveReadFile* file = FileOf(entry);
    return file != nullptr && file->Read(size, buffer, bytesRead);
}

bool ArchiveFileSystem::WriteAt(FileEntry& entry, uint64_t offset, uint64_t size, const void* data, uint64_t& bytesWritten)
{
    bytesWritten = 0;
    ArchiveReadFile* file = FileOf(entry);
    return file != nullptr && file->WriteAt(offset, size, data, bytesWritten);
}

bool ArchiveFileSystem::Write(FileEntry& entry, uint64_t size, const void* data, uint64_t& bytesWritten)
{
    bytesWritten = 0;
    ArchiveReadFile* file = FileOf(entry);
    return file != nullptr && file->Write(size, data, bytesWritten);
}

bool ArchiveFileSystem::Close(FileEntry& entry)
{
    ArchiveReadFile* file = FileOf(entry);
    if (file == nullptr)
        return false;
    REDER_DELETE(file, m_Label);
    entry.error = kFileErrorNone;
    entry.handle = nullptr;
    return true;
}

bool ArchiveFileSystem::Seek(FileEntry& entry, int64_t offset, uint32_t origin)
{
    ArchiveReadFile* file = FileOf(entry);
    return file != nullptr && file->Seek(offset, origin);
}

uint64_t ArchiveFileSystem::Position(FileEntry& entry)
{
    ArchiveReadFile* file = FileOf(entry);
    return file != nullptr ? file->Position() : 0;
}

uint64_t ArchiveFileSystem::Size(FileEntry& entry)
{
    if (ArchiveReadFile* file = FileOf(entry))
        return file->Size();
    Mutex::AutoLock lock(m_Mutex);
    const ArchiveFile* found = FindFile(entry.path);
    return found != nullptr ? found->node->size : 0;
}

bool ArchiveFileSystem::IsHandled(const char* path)
{
    const std::string_view text(path);
    if (StartsWith(text, m_Root))
        return true;
    Mutex::AutoLock lock(m_Mutex);
    for (const ArchiveStorageReader* reader : m_Archives)
    {
        if (StartsWith(text, reader->GetMountDirectory()))
            return true;
    }
    return false;
}

core::string ArchiveFileSystem::ToAbsolute(const char* path)
{
    return JoinPathNames(m_Root, path);
}

void ArchiveFileSystem::AttachEntry(FileEntry& entry)
{
    entry.handler = this;
    entry.accessor = this;
}

bool ArchiveFileSystem::GetParent(const char* path, core::string& parent)
{
    parent = GetParentPath(path);
    Mutex::AutoLock lock(m_Mutex);
    return FindFile(parent.c_str()) != nullptr;
}

bool ArchiveFileSystem::IsDirectory(FileEntry& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    const ArchiveFile* file = FindFile(entry.path);
    return file != nullptr && (file->node->flags & kArchiveNodeDirectory) != 0;
}

bool ArchiveFileSystem::Locate(FileEntry& entry, core::string& filePath, uint64_t& offset, uint64_t& size)
{
    Mutex::AutoLock lock(m_Mutex);
    const ArchiveFile* file = FindFile(entry.path);
    return file != nullptr && file->reader->GetNodeFileRange(*file->node, filePath, offset, size);
}

bool ArchiveFileSystem::Enumerate(const char* path, FileEntryInfoList& list, bool recursive, uint64_t&, uint32_t flags)
{
    const bool absolute = IsAbsolute(path);
    Mutex::AutoLock lock(m_Mutex);
    std::string_view key = FileKey(path);
    if (!key.empty() && key.back() == '/')
        key.remove_suffix(1);
    FileMap::const_iterator it = m_Files.begin();
    core::string below(m_Label);   // what every listed key starts with
    if (!key.empty())
    {
        if (m_Files.find(key) == m_Files.end())
            return false;
        below.append(key).append("/");
        it = m_Files.lower_bound(std::string_view(below));
    }
    for (; it != m_Files.end() && std::string_view(it->first).starts_with(std::string_view(below)); ++it)
    {
        const std::string_view fileKey(it->first);
        if (!recursive && fileKey.find('/', below.size()) != std::string_view::npos)
            continue;
        const bool isDirectory = (it->second.node->flags & kArchiveNodeDirectory) != 0;
        if (flags != 0 && IsExcludedFromListing(GetLastPathComponent(fileKey), isDirectory, false, flags))
            continue;
        const core::string reported = absolute ? JoinPathNames(it->second.reader->GetMountDirectory(), fileKey) : core::string(fileKey);
        if (reported.size() > kMaxFilePathLength)
            continue;   // a cut path would name another file
        FileEntryInfo& info = list.EmplaceBack();
        std::memcpy(info.path, reported.c_str(), reported.size() + 1);
        info.lastModified = 0;
        info.isDirectory = isDirectory;
        info.isSymLink = 0;
        info.isHidden = 0;
    }
    return true;
}

bool ArchiveFileSystem::Exists(const char* path)
{
    Mutex::AutoLock lock(m_Mutex);
    return FindFile(path) != nullptr;
}
