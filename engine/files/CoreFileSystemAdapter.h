// Engine core's file functions (engine/core/system) over the handler chain: installed by
// CreateFileSystem, so core's whole-file reads, folder creation and listings reach every mounted
// handler ("mem:/", "res:" ...) and not only the local disk.
#pragma once
#include "engine/core/system/CoreFileSystem.h"

class CoreFileSystemAdapter : public CoreFileSystem
{
public:
    core::string ToAbsolute(const char* path) override;
    bool IsAbsolute(const char* path) override;
    bool Exists(const char* path) override;
    bool IsDirectory(const char* path) override;
    uint64_t Size(const char* path) override;
    bool IsLocked(const char* path) override;
    bool CreateAsDir(const char* path, uint32_t& error) override;
    bool CreateAsFile(const char* path) override;
    bool Delete(const char* path, bool recursive) override;
    bool SetAttributes(const char* path, uint32_t mask, uint32_t values) override;
    bool Enumerate(const char* path, dynamic_array<core::string>& paths, uint32_t options) override;
    core::string LastErrorText() override;
    core::string GetCurrentDirectory() override;
    core::string SetCurrentDirectory(const char* path) override;
    // The application's contents folder.
    core::string ApplicationFolder() override;
    CoreOpenFile* Open(const char* path, int32_t mode, int32_t flags) override;
};
