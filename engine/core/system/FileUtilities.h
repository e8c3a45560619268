// Everyday file work: existence and type tests, folders, whole-file reads and writes and folder
// listings. Paths are made absolute first (MakeAbsolutePath) and go through the core file
// system (CoreFileSystem.h), so they work the same on every file system handler.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/string/CoreString.h"

core::string MakeAbsolutePath(const char* path);
bool PathIsAbsolute(const char* path);
bool DirectoryExists(const char* path);
bool FileExists(const char* path);          // exists and is not a folder
bool PathExists(const char* path);          // false for an empty path
uint64_t QueryFileSize(const char* path);
bool IsPathLocked(const char* path);        // the path is passed on as it is
core::string CurrentDirectory();
void ChangeCurrentDirectory(const char* path);
core::string ApplicationParentFolder();

// An existing path answers whether it is a folder. A failure other than "already exists"
// prints "CreateDirectory '%s' failed: %s (current dir: %s)".
bool CreateDirectory(const char* path);
// Creates the missing parents first.
bool CreateDirectoryRecursive(const char* path);
bool CreateDirectoryAt(const char* path, bool recursive);
// An existing path answers whether it is not a folder.
bool CreateEmptyFile(const char* path);
bool DeletePath(const char* path, bool recursive);   // false when the path does not exist
bool DeletePathRecursively(const char* path);
bool SetPathFlags(const char* path, uint32_t mask, uint32_t values);

// False (and an empty string) unless every byte of the file was read.
bool ReadFileIntoString(core::string& output, const char* path);
bool WriteBufferToFile(const void* bytes, uint64_t count, const char* path);
// True only when all count bytes at the position were read.
bool ReadFromFile(const char* path, void* buffer, uint64_t position, uint64_t count);

// How ListFolder writes the items it finds.
enum ListFolderForm : int32_t
{
    kListRelativeToCurrentDirectory = 0,
    kListRelativeToRoot = 1,
    kListAbsolute = 2,
};
// Adds the items of the folder to entries, which is kept sorted without duplicates. The
// relative forms drop the prefix (and the '/' after it) from items below it; other items are
// kept as they are. Options are the file system's listing filter, passed on.
bool ListFolder(const char* path, dynamic_array<core::string>& entries, int32_t form, const char* root, int32_t options);

// basePath followed directly by 32 hexadecimal digits of a fresh GUID, created; tries up to
// attempts times and returns an empty string when every attempt failed.
core::string CreateTemporaryCacheDirectory(const char* basePath, int32_t attempts);
