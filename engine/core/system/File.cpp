#include "engine/core/system/File.h"

#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/system/CoreFileSystem.h"
#include "engine/core/time/Clock.h"

namespace
{
constexpr int32_t kRetryOpenAttempts = 5;
constexpr double kRetryOpenDelaySeconds = 0.2;
constexpr int32_t kCloseErrorLine = 483;
}

bool File::Open(const char* path, int32_t mode, int32_t flags)
{
    Close();
    m_FileSystem = &GetCoreFileSystem();
    m_Path = m_FileSystem->ToAbsolute(path);
    m_Position = 0;
    const int32_t attempts = (flags & kFileFlagRetryOpen) ? kRetryOpenAttempts : 1;
    for (int32_t attempt = 0; attempt < attempts && m_File == nullptr; ++attempt)
    {
        if (attempt > 0)
            GetClock().Wait(kRetryOpenDelaySeconds);
        m_File = m_FileSystem->Open(m_Path.c_str(), mode, flags);
    }
    if (m_File == nullptr)
    {
        Close();
        return false;
    }
    return true;
}

bool File::Close()
{
    bool closed = true;
    if (m_File != nullptr)
    {
        if (!m_File->Close())
        {
            core::string message("Closing file ");
            message.append(m_Path);
            DebugStringToFile(message.c_str(), __FILE__, kCloseErrorLine, kError);
            closed = false;
        }
        REDER_DELETE(m_File, kMemResource);
        m_File = nullptr;
    }
    m_FileSystem = nullptr;
    m_Position = 0;
    return closed;
}

uint64_t File::Read(void* buffer, uint64_t count)
{
    uint64_t bytesRead = 0;
    if (m_File != nullptr)
        m_File->Read(count, buffer, bytesRead);
    m_Position += bytesRead;
    return bytesRead;
}

uint64_t File::ReadAt(uint64_t position, void* buffer, uint64_t count)
{
    uint64_t bytesRead = 0;
    if (m_File == nullptr)
        return 0;
    m_File->ReadAt(position, count, buffer, bytesRead);
    m_Position = position + bytesRead;
    return bytesRead;
}

bool File::Write(const void* buffer, uint64_t count)
{
    uint64_t bytesWritten = 0;
    const bool written = m_File != nullptr && m_File->Write(count, buffer, bytesWritten);
    m_Position += bytesWritten;
    return written && bytesWritten == count;
}

bool File::Lock(uint32_t operation)
{
    return m_File != nullptr && m_File->Lock(operation);
}

uint64_t File::GetLength()
{
    return m_File != nullptr ? m_File->Size() : 0;
}
