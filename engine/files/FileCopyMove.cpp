#include "engine/files/FileCopyMove.h"

#include <algorithm>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/paths/PathUtilities.h"
#include "engine/core/text/StringFormat.h"
#include "engine/files/FileAccessor.h"
#include "engine/files/FileEntry.h"
#include "engine/files/FileSystemHandler.h"

namespace
{
constexpr uint64_t kCopyBufferSize = 65536;
// Attribute bits 0 and 3 set: keep the backup out of device backups.
constexpr uint32_t kBackupAttributeMask = 11;
constexpr uint32_t kBackupAttributeValues = 3;

bool SameHandler(const FileEntry& a, const FileEntry& b)
{
    return a.handler == b.handler && a.accessor == b.accessor;
}

void LogCleanupFailure(const FileEntry& source, const FileEntry& destination)
{
    ErrorString(FormatString("Unable to cleanup copied data after failed file move operation from '%s' to '%s'.", source.path, destination.path).c_str());
}

// The data is safe at the backup path, and the caller is told by the result, so this is an
// error and not a fatal one.
void LogRollbackFailure(const FileEntry& source, const FileEntry& destination, const char* backupPath)
{
    ErrorString(FormatString("Error while rolling data back after failed file move operation from '%s' to '%s'. Backup is located at '%s'",
        source.path, destination.path, backupPath).c_str());
}

bool CopyFolder(FileEntry& source, FileEntry& destination, uint32_t flags)
{
    FileEntryInfoList items(kMemTempAlloc);
    uint64_t totalSize = 0;
    source.handler->Enumerate(source.path, items, false, totalSize, 0);
    destination.CreateAsDir();
    for (size_t i = 0; i < items.size(); ++i)
    {
        const core::string name = GetLastPathComponent(items[i].path);
        if (!IsPlainPathComponent(name))
        {
            ErrorString(FormatString("Not copying '%s': its name is not a plain file name", items[i].path).c_str());
            return false;
        }
        FileEntry item(items[i].path);
        FileEntry target(JoinPathNames(destination.path, name).c_str());
        if (!CopyFileOrDirectory(item, target, flags))
            return false;
    }
    return true;
}

bool StreamFile(FileEntry& source, FileEntry& destination)
{
    FileAccessor reader;
    FileAccessor writer;
    if (!reader.Open(source, kFileRead, 0) || !writer.Open(destination, kFileWrite, 0))
        return false;
    const uint64_t size = reader.Size();
    if (size == 0)
        return true;

    const uint64_t bufferSize = std::min(size, kCopyBufferSize);
    void* buffer = REDER_MALLOC(kMemTempAlloc, bufferSize);
    uint64_t copied = 0;
    bool failed = false;
    while (copied < size && !failed)
    {
        uint64_t bytesRead = 0;
        uint64_t bytesWritten = 0;
        failed = !reader.Read(bufferSize, buffer, bytesRead) || !writer.Write(bytesRead, buffer, bytesWritten);
        copied += bytesWritten;
    }
    REDER_FREE(kMemTempAlloc, buffer);
    return !failed && writer.Close();
}
}

bool CopyFileOrDirectory(FileEntry& source, FileEntry& destination, uint32_t flags)
{
    if (source.handler == nullptr || destination.handler == nullptr)
        return false;
    if (flags & kCopyDeleteDestinationFirst)
        destination.handler->Delete(destination, true);
    if (source.IsDirectory())
        return CopyFolder(source, destination, flags);
    if ((flags & kCopyNoOverwrite) && destination.Exists())
        return true;
    if (SameHandler(source, destination))
        return source.handler->Copy(source, destination);
    return StreamFile(source, destination);
}

bool MoveByCopying(FileEntry& source, FileEntry& destination, uint32_t flags)
{
    if (!CopyFileOrDirectory(source, destination, flags))
    {
        if (destination.handler == nullptr || !destination.Delete(true))
            LogCleanupFailure(source, destination);
        return false;
    }

    if (source.handler != nullptr && source.IsDirectory())
    {
        // Renamed aside before it is deleted, so a delete that stops half-way never leaves a
        // partial tree under the source's name.
        FileEntry aside(AppendPathExtension(source.path, "tmp").c_str());
        FileEntry* folder = &source;
        if (!SameHandler(aside, source))
            source.error = kFileErrorDifferentDevice;
        else if (source.handler->Move(source, aside))
            folder = &aside;
        else if (source.error != kFileErrorDifferentDevice && source.error != kFileErrorNotSupported)
        {
            if (!destination.Delete(true))
                LogCleanupFailure(source, destination);
            return false;
        }
        if (folder->Delete(true))
            return true;
        // Put back what is missing from the copy, without overwriting what is left.
        source.error = folder->error;
        if (!CopyFileOrDirectory(destination, source, kCopyNoOverwrite))
            LogRollbackFailure(source, destination, destination.path);
        return false;
    }

    if (source.handler != nullptr && source.Delete(false))
        return true;
    if (destination.handler == nullptr || !destination.Delete(false))
        LogCleanupFailure(source, destination);
    return false;
}

bool MoveFileOrDirectory(FileEntry& source, FileEntry& destination, uint32_t flags)
{
    if (source.handler != nullptr && SameHandler(source, destination))
    {
        if (source.handler->Move(source, destination))
            return true;
        if (source.error != kFileErrorNotSupported && source.error != kFileErrorDifferentDevice)
            return false;
    }
    else
        source.error = kFileErrorDifferentDevice;

    FileEntry backup;
    const bool keepBackup = (flags & (kCopyDeleteDestinationFirst | kMoveKeepBackup)) == kMoveKeepBackup
        && destination.handler != nullptr && destination.Exists();
    if (keepBackup)
    {
        backup.Set(AppendPathExtension(destination.path, "bak").c_str());
        if (!SameHandler(backup, destination))
        {
            destination.error = kFileErrorDifferentDevice;
            return false;
        }
        if (!destination.handler->Move(destination, backup))
            return false;
        backup.SetAttributes(kBackupAttributeMask, kBackupAttributeValues);
    }

    if (MoveByCopying(source, destination, flags))
    {
        if (keepBackup && !backup.Delete(true))
            ErrorString(FormatString("Unable to delete backup after file move operation from '%s' to '%s'.", source.path, destination.path).c_str());
        return true;
    }
    if (keepBackup && !backup.handler->Move(backup, destination))
        LogRollbackFailure(source, destination, backup.path);
    return false;
}
