#include "engine/files/archive/AssetBundleFileSystem.h"

#include <cstring>
#include <string_view>
#include "engine/core/memory/Memory.h"
#include "engine/core/paths/PathUtilities.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/files/FileEntry.h"
#include "engine/files/FileSystem.h"
#include "engine/files/LocalFileSystemHandler.h"
#include "engine/files/archive/ArchiveFileSystem.h"

namespace
{
AssetBundleFileSystem* s_AssetBundleFileSystem = nullptr;

void DestroyAssetBundleFileSystem(void*)
{
    REDER_DELETE(s_AssetBundleFileSystem, kMemFile);
    s_AssetBundleFileSystem = nullptr;
}

RuntimeInitializeAndCleanup s_AssetBundleFileSystemCleanup(nullptr, DestroyAssetBundleFileSystem);
}

AssetBundleFileSystem::AssetBundleFileSystem(MemLabelId label, const char* root)
    : m_Label(label), m_Archives(nullptr), m_Root(root, std::strlen(root), label), m_Mounted(false)
{
}

AssetBundleFileSystem::~AssetBundleFileSystem()
{
    if (FileSystem* fileSystem = GetFileSystem())
        fileSystem->Unmount(this);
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
    return UnmountIfUnused();
}

bool AssetBundleFileSystem::UnmountIfUnused()
{
    if (!m_Mounted || m_Archives == nullptr || m_Archives->HasArchives())
        return false;
    if (FileSystem* fileSystem = GetFileSystem())
        fileSystem->Unmount(this);
    m_Mounted = false;
    return true;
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
    if (m_Archives != nullptr)
        m_Archives->AttachEntry(entry);
    else if (FileSystem* fileSystem = GetFileSystem())
        fileSystem->GetLocalFileSystem()->AttachEntry(entry);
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
