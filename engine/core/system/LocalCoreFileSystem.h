// The local disk through POSIX: the core file system until another one is installed.
#pragma once
#include "engine/core/system/CoreFileSystem.h"
#include "engine/core/threads/Mutex.h"

class LocalCoreFileSystem : public CoreFileSystem
{
public:
    // A path is absolute when it begins with '/'; others are taken relative to the current
    // directory (the process's own when none was set).
    core::string ToAbsolute(const char* path) override;
    bool IsAbsolute(const char* path) override;
    bool Exists(const char* path) override;
    bool IsDirectory(const char* path) override;
    uint64_t Size(const char* path) override;
    bool IsLocked(const char* path) override;
    bool CreateAsDir(const char* path, uint32_t& error) override;   // mode 0755
    bool CreateAsFile(const char* path) override;
    // Recursive: folder contents first; symbolic links are removed, never followed.
    bool Delete(const char* path, bool recursive) override;
    bool SetAttributes(const char* path, uint32_t mask, uint32_t values) override;   // nothing to set: true
    // Options exclude items: 0x02 hidden files, 0x04 hidden folders, 0x08 other files,
    // 0x10 other folders, 0x20 names starting with ".", "cvs" and names ending in "~",
    // 0x40 files ending in ".tmp". Hidden: the name starts with ".".
    bool Enumerate(const char* path, dynamic_array<core::string>& paths, uint32_t options) override;
    core::string LastErrorText() override;   // the local disk keeps no error text: empty
    core::string GetCurrentDirectory() override;
    core::string SetCurrentDirectory(const char* path) override;
    // The folder that holds the running executable.
    core::string ApplicationFolder() override;
    CoreOpenFile* Open(const char* path, int32_t mode, int32_t flags) override;

private:
    Mutex m_Mutex;   // guards the current directory
    core::string m_CurrentDirectory;
};
