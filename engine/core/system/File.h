// A file opened for streamed reading or writing through the core file system.
#pragma once
#include <cstdint>
#include "engine/core/string/CoreString.h"

class CoreFileSystem;
class CoreOpenFile;

// Open flag: retry a failing open, up to 5 attempts 0.2 seconds apart.
constexpr int32_t kFileFlagRetryOpen = 2;

class File
{
public:
    File() = default;
    ~File() { Close(); }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Closes any open file first. mode: FileOpenMode.
    bool Open(const char* path, int32_t mode, int32_t flags = 0);
    // Logs "Closing file <path>" when the file system fails to close it; the file is released
    // in every case.
    bool Close();
    bool IsOpen() const { return m_File != nullptr; }

    // Bytes moved; Read and Write advance the position, ReadAt sets it after what it read.
    uint64_t Read(void* buffer, uint64_t count);
    uint64_t ReadAt(uint64_t position, void* buffer, uint64_t count);
    // True when every byte was written.
    bool Write(const void* buffer, uint64_t count);
    bool Lock(uint32_t operation);
    uint64_t GetLength();
    uint64_t GetPosition() const { return m_Position; }
    const core::string& GetPath() const { return m_Path; }

private:
    CoreFileSystem* m_FileSystem = nullptr;
    CoreOpenFile* m_File = nullptr;
    uint64_t m_Position = 0;
    core::string m_Path;
};

