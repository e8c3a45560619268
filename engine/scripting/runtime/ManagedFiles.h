// File and folder access of managed code, limited to the folders the host allows (its data,
// persistent-data and cache folders). A path is made absolute and resolved through symbolic links
// before the test, so "..", and links that lead outside, are refused like any other outside path.
#pragma once
#include <string>
#include "engine/scripting/runtime/ManagedDateTime.h"
#include "engine/scripting/runtime/ManagedStreams.h"

// Folders managed code may read and write below; the host adds them at start-up.
void RuntimeAllowFileFolder(const std::string& folder);
void RuntimeClearAllowedFileFolders();
// The resolved path, or System.UnauthorizedAccessException ("Access to the path \"...\" is
// denied.") when it lies outside every allowed folder; ArgumentException for an empty path.
std::string ResolveManagedFilePath(const Ref<System::String>& path);

namespace System
{
REDER_EXCEPTION_CLASS(UnauthorizedAccessException, SystemException);
}

namespace System::IO
{
class File final : public Object
{
    REDER_CLASS(File, Object);
    static bool Exists(const Ref<String>& path);
    static Ref<FileStream> OpenRead(const Ref<String>& path);
    static Ref<Array<uint8_t>> ReadAllBytes(const Ref<String>& path);
    static void WriteAllBytes(const Ref<String>& path, const Ref<Array<uint8_t>>& bytes);
    static void Delete(const Ref<String>& path);
    // Renames in one step; with overwrite an existing destination is replaced (IOException
    // otherwise). FileNotFoundException when the source is missing.
    static void Move(const Ref<String>& source, const Ref<String>& destination, bool overwrite);
    // FileNotFoundException for a missing file.
    static DateTime GetLastWriteTimeUtc(const Ref<String>& path);
    static void SetLastWriteTimeUtc(const Ref<String>& path, DateTime time);
};

class Directory final : public Object
{
    REDER_CLASS(Directory, Object);
    static bool Exists(const Ref<String>& path);
    // Creates the folder and any missing parents.
    static void CreateDirectory(const Ref<String>& path);
    // The paths of the regular files directly in the folder, ordered by name;
    // DirectoryNotFoundException when the folder is missing.
    static Ref<Array<String>> GetFiles(const Ref<String>& path);
};

class Path final : public Object
{
    REDER_CLASS(Path, Object);
    // The text before the last separator; "" for a path without one, null for null.
    static Ref<String> GetDirectoryName(const Ref<String>& path);
    static Ref<String> Combine(const Ref<String>& first, const Ref<String>& second);
    // The text after the last separator; null for null.
    static Ref<String> GetFileName(const Ref<String>& path);
};
} // namespace System::IO
