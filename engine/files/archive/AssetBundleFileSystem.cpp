#include "engine/files/archive/AssetBundleFileSystem.h"

#include <cstring>
#include <string_view>
#include "engine/core/memory/Memory.h"
#include "engine/core/paths/PathUtilities.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/files/FileEntry.h"
#include "engine/files/FileSystem.h"
#include "engine/files/archive/ArchiveFileSystem.h"

namespace
{
// Claims the paths below a root and serves nothing: their entries keep no handler.
class ReservedRootHandler : public FileSystemHandler
{
public:
    explicit ReservedRootHandler(const core::string& root) : m_Root(root) {}

    bool Open(FileEntry&, uint32_t, uint32_t) override { return false; }
    bool ReadAt(FileEntry&, uint64_t, uint64_t, void*, uint64_t& bytesRead) override { return Nothing(bytesRead); }
    bool Read(FileEntry&, uint64_t, void*, uint64_t& bytesRead) override { return Nothing(bytesRead); }
    bool WriteAt(FileEntry&, uint64_t, uint64_t, const void*, uint64_t& bytesWritten) override { return Nothing(bytesWritten); }
    bool Write(FileEntry&, uint64_t, const void*, uint64_t& bytesWritten) override { return Nothing(bytesWritten); }
    bool Close(FileEntry&) override { return false; }
    bool Seek(FileEntry&, int64_t, uint32_t) override { return false; }
    uint64_t Position(FileEntry&) override { return 0; }
    bool SetLength(FileEntry&, uint64_t) override { return false; }
    uint64_t Size(FileEntry&) override { return 0; }
    bool IsHandled(const char* path) override { return std::string_view(path).starts_with(std::string_view(m_Root)); }
    core::string ToAbsolute(const char* path) override { return core::string(path); }
    bool IsAbsolute(const char* path) override { return IsHandled(path); }
    void AttachEntry(FileEntry& entry) override
    {
        entry.handler = nullptr;
        entry.accessor = nullptr;
        entry.error = kFileErrorNotFound;
    }
    void DetachEntry(FileEntry&) override {}
    const char* Name() const override { return "ArchiveRedirect"; }
    bool IsDirectory(FileEntry&) override { return false; }
    bool CreateAsDir(FileEntry&) override { return false; }
    bool Delete(FileEntry&, bool) override { return false; }
    bool Locate(FileEntry&, core::string&, uint64_t&, uint64_t&) override { return false; }
    bool Enumerate(const char*, FileEntryInfoList&, bool, uint64_t&, uint32_t) override { return false; }
    bool Exists(const char*) override { return false; }

private:
    static bool Nothing(uint64_t& count)
    {
        count = 0;
        return false;
    }

    core::string m_Root;
};

AssetBundleFileSystem* s_AssetBundleFileSystem = nullptr;

void DestroyAssetBundleFileSystem(void*)
{
    REDER_DELETE(s_AssetBundleFileSystem, kMemFile);
    s_AssetBundleFileSystem = nullptr;
}

RuntimeInitializeAndCleanup s_AssetBundleFileSystemCleanup(nullptr, DestroyAssetBundleFileSystem);
}

AssetBundleFileSystem::AssetBundleFileSystem(MemLabelId label, const char* root)
    : m_Label(label), m_Archives(nullptr), m_Root(root, std::strlen(root), label), m_Mounted(false), m_Guard(nullptr)
{
    m_Guard = REDER_NEW(ReservedRootHandler, label)(m_Root);
    if (FileSystem* fileSystem = GetFileSystem())
        fileSystem->Mount(m_Guard);
}

AssetBundleFileSystem::~AssetBundleFileSystem()
{
    if (FileSystem* fileSystem = GetFileSystem())
    {
        fileSystem->Unmount(this);
        fileSystem->Unmount(m_Guard);
    }
    REDER_DELETE(m_Guard, m_Label);
    REDER_DELETE(m_Archives, m_Label);
}

bool AssetBundleFileSystem::AddArchive(ArchiveStorageReader* reader)
{
    if (!m_Mounted)
    {
        FileSystem* fileSystem = GetFileSystem();
        m_Mounted = fileSystem != nullptr && fileSystem->Mount(this);
    }
    if (m_Archives == nullptr)
        m_Archives = REDER_NEW(ArchiveFileSystem, m_Label)(m_Label, m_Root.c_str());
    const bool added = m_Archives->AddArchive(reader);
    if (!added)
        UnmountIfUnused();
    return added;
}

bool AssetBundleFileSystem::RemoveArchive(ArchiveStorageReader* reader)
{
    if (m_Archives == nullptr)
        return false;
    m_Archives->RemoveArchive(reader);
    UnmountIfUnused();
    return true;
}

bool AssetBundleFileSystem::HasBundles() const
{
    return m_Archives != nullptr && m_Archives->HasArchives();
}

void AssetBundleFileSystem::UnmountIfUnused()
{
    if (!m_Mounted || HasBundles())
        return;
    if (FileSystem* fileSystem = GetFileSystem())
        fileSystem->Unmount(this);
    m_Mounted = false;
}

bool AssetBundleFileSystem::ReadAt(FileEntry&, uint64_t, uint64_t, void*, uint64_t& bytesRead)
{
    bytesRead = 0;
    return false;
}

bool AssetBundleFileSystem::Read(FileEntry&, uint64_t, void*, uint64_t& bytesRead)
{
    bytesRead = 0;
    return false;
}

bool AssetBundleFileSystem::WriteAt(FileEntry&, uint64_t, uint64_t, const void*, uint64_t& bytesWritten)
{
    bytesWritten = 0;
    return false;
}

bool AssetBundleFileSystem::Write(FileEntry&, uint64_t, const void*, uint64_t& bytesWritten)
{
    bytesWritten = 0;
    return false;
}

bool AssetBundleFileSystem::IsHandled(const char* path)
{
    return std::string_view(path).starts_with(std::string_view(m_Root));
}

core::string AssetBundleFileSystem::ToAbsolute(const char* path)
{
    return IsAbsolute(path) ? core::string(path) : JoinPathNames(m_Root, path);
}

void AssetBundleFileSystem::AttachEntry(FileEntry& entry)
{
    if (HasBundles())
    {
        m_Archives->AttachEntry(entry);
        return;
    }
    entry.handler = nullptr;
    entry.accessor = nullptr;
    entry.error = kFileErrorNotFound;
}

bool AssetBundleFileSystem::Locate(FileEntry& entry, core::string& filePath, uint64_t& offset, uint64_t& size)
{
    return m_Archives != nullptr && m_Archives->Locate(entry, filePath, offset, size);
}

AssetBundleFileSystem& GetAssetBundleFileSystem()
{
    if (s_AssetBundleFileSystem == nullptr)
        s_AssetBundleFileSystem = REDER_NEW(AssetBundleFileSystem, kMemFile)(kMemFile, kAssetBundleRoot);
    return *s_AssetBundleFileSystem;
}
