#include "engine/files/archive/PlayerDataArchive.h"

#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/files/FileEntry.h"
#include "engine/files/FileSystem.h"
#include "engine/files/HandlerChain.h"
#include "engine/files/LocalFileSystemHandler.h"
#include "engine/files/archive/ArchiveFileSystem.h"

namespace
{
// The local disk and the archive, the archive asked first; it claims only what the archive
// claims (the data folder).
class PlayerDataChain : public HandlerChain
{
public:
    PlayerDataChain(FileSystemHandler* local, ArchiveFileSystem* archive) : m_Archive(archive)
    {
        AddHandler(local);
        AddHandler(archive);
    }

    bool IsHandled(const char* path) override { return m_Archive->IsHandled(path); }

private:
    ArchiveFileSystem* m_Archive;
};

ArchiveFileSystem* s_Archive = nullptr;
PlayerDataChain* s_Chain = nullptr;

void CleanUp(void*)
{
    UninstallPlayerDataArchive();
}

RuntimeInitializeAndCleanup s_PlayerDataArchiveCleanup(nullptr, CleanUp);
}

bool InstallPlayerDataArchive(const char* mountPrefix, const char* archivePath)
{
    FileSystem* fileSystem = GetFileSystem();
    FileEntry archive(archivePath);
    if (fileSystem == nullptr || archive.handler == nullptr || !archive.Exists())
        return false;
    PrintConsole("Loading player data from %s\n", archivePath);
    if (s_Archive == nullptr)
    {
        s_Archive = REDER_NEW(ArchiveFileSystem, kMemFile)(kMemFile, mountPrefix);
        s_Chain = REDER_NEW(PlayerDataChain, kMemFile)(fileSystem->GetLocalFileSystem(), s_Archive);
    }
    // Mounted before the chain, so the archive file itself is reopened by the local disk and
    // never through the archive file system that holds it.
    const bool mounted = s_Archive->MountArchive(archivePath, nullptr);
    fileSystem->Mount(s_Chain);
    if (!mounted)
    {
        PrintConsole("Failed to install Player data archive: %s!\n", archivePath);
        return false;
    }
    return true;
}

void UninstallPlayerDataArchive()
{
    if (s_Chain == nullptr)
        return;
    if (FileSystem* fileSystem = GetFileSystem())
        fileSystem->Unmount(s_Chain);
    REDER_DELETE(s_Archive, kMemFile);
    REDER_DELETE(s_Chain, kMemFile);
    s_Chain = nullptr;
    s_Archive = nullptr;
}
