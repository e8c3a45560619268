#include "engine/audio/banks/BankReader.h"
#include <algorithm>
#include <cmath>
#include <cstring>

using namespace AK;

BankReader::~BankReader()
{
    Close();
    Terminate();
}

AKRESULT BankReader::Initialise()
{
    if (m_Initialised)
        return ResultFail;
    Reset();
    m_BufferSize = 0;
    m_Throughput = 1048.576f;
    m_Priority = 50;
    m_Initialised = true;
    return ResultSuccess;
}

AKRESULT BankReader::Terminate()
{
    Reset();
    ReleaseFetch();
    Free(kMemBanks, m_BufferBlock);
    m_BufferBlock = nullptr;
    m_BufferSize = 0;
    m_Initialised = false;
    return ResultSuccess;
}

void BankReader::Reset()
{
    m_Buffer[0] = m_Buffer[1] = nullptr;
    m_Pointer = nullptr;
    m_Remaining[0] = m_Remaining[1] = 0;
    m_Current = 0;
    m_Position = 0;
}

AKRESULT BankReader::SetIOSettings(float throughput, int priority)
{
    if (!(throughput >= 0.0f) || priority > 100)
        return ResultInvalidParameter;
    m_Throughput = throughput;
    m_Priority = priority;
    return ResultSuccess;
}

AKRESULT BankReader::SetMemorySource(const void* address, uint32_t size)
{
    m_Memory = static_cast<const uint8_t*>(address);
    m_Pointer = m_Memory;
    m_Remaining[0] = size;
    m_Current = 0;
    return ResultSuccess;
}

AKRESULT BankReader::Open(const char* name, uint32_t fileID, const FileOpenFlags& flags)
{
    StreamManager* manager = GetStreamManager();
    if (manager == nullptr)
        return ResultFail;
    return name != nullptr ? manager->Open(name, flags, &m_Stream) : manager->Open(fileID, flags, &m_Stream);
}

AKRESULT BankReader::OpenByName(const char* name, uint32_t startOffset, void* cookie)
{
    FileOpenFlags flags;
    flags.customParam = cookie;
    flags.languageSpecific = true;
    AKRESULT result = Open(name, 0, flags);
    if (result != ResultSuccess)
    {
        flags.languageSpecific = false;
        result = Open(name, 0, flags);
    }
    if (result != ResultSuccess)
        return result;
    return PrepareBuffers(startOffset);
}

AKRESULT BankReader::OpenByFileID(uint32_t fileID, uint32_t startOffset, uint32_t codec, void* cookie, bool languageSpecific)
{
    FileOpenFlags flags;
    flags.codecID = codec;
    flags.customParam = cookie;
    flags.languageSpecific = languageSpecific;
    AKRESULT result = Open(nullptr, fileID, flags);
    if (result != ResultSuccess && languageSpecific)
    {
        flags.languageSpecific = false;
        result = Open(nullptr, fileID, flags);
    }
    if (result != ResultSuccess)
        return result;
    return PrepareBuffers(startOffset);
}

AKRESULT BankReader::PrepareBuffers(uint32_t startOffset)
{
    m_BlockSize = m_Stream->BlockSize();
    if (m_BlockSize == 0)
        return ResultFail;
    m_FileSize = m_Stream->FileSize();
    if (m_BufferSize < m_BlockSize)
    {
        Free(kMemBanks, m_BufferBlock);
        m_BufferSize = std::max(m_BlockSize, m_ReadBufferSetting);
        m_BufferBlock = static_cast<uint8_t*>(Malloc(kMemBanks, size_t(m_BufferSize) * 2, 32));
        if (m_BufferBlock == nullptr)
        {
            m_BufferSize = 0;
            return ResultNoMemory;
        }
    }
    m_Buffer[0] = m_BufferBlock;
    m_Buffer[1] = m_BufferBlock + m_BufferSize;
    m_Pointer = m_Buffer[0];
    if (startOffset != 0)
    {
        int64_t moved = 0;
        if (m_Stream->SetPosition(startOffset, false, &moved) != ResultSuccess)
            return ResultFail;
        m_Position = static_cast<uint64_t>(moved);
        uint32_t skipped = 0;
        uint32_t rest = startOffset - static_cast<uint32_t>(moved);
        if (Skip(rest, &skipped) != ResultSuccess || skipped != rest)
            return ResultFail;
    }
    return ResultSuccess;
}

void BankReader::Close()
{
    if (m_Stream != nullptr)
    {
        m_Stream->Cancel();
        m_Stream->Destroy();
        m_Stream = nullptr;
    }
    ReleaseFetch();
    m_Memory = nullptr;
    Reset();
}

uint64_t BankReader::BytesLeft() const
{
    if (m_Stream == nullptr)
        return m_Remaining[m_Current];
    return m_FileSize > m_Position ? m_FileSize - m_Position : 0;
}

AKRESULT BankReader::FillOtherBuffer(uint32_t* transferred)
{
    int other = 1 - m_Current;
    uint32_t size = m_BufferSize / m_BlockSize * m_BlockSize;
    float deadline = m_Throughput > 0.0f ? static_cast<float>(size) / m_Throughput : 0.0f;
    if (m_Stream->Read(m_Buffer[other], size, false, static_cast<int8_t>(m_Priority), deadline, transferred) != ResultSuccess)
        return ResultReadError;
    m_Remaining[other] = *transferred;
    return ResultSuccess;
}

AKRESULT BankReader::Read(void* destination, uint32_t n, uint32_t* delivered)
{
    uint8_t* out = static_cast<uint8_t*>(destination);
    *delivered = 0;
    while (*delivered < n)
    {
        uint32_t& unread = m_Remaining[m_Current];
        uint32_t wanted = n - *delivered;
        if (unread > 0)
        {
            uint32_t count = std::min(unread, wanted);
            std::memcpy(out + *delivered, m_Pointer, count);
            m_Pointer += count;
            unread -= count;
            *delivered += count;
            m_Position += count;
            continue;
        }
        if (m_Stream == nullptr)
            break;
        int other = 1 - m_Current;
        if (m_Remaining[other] > 0)
        {
            if (m_Stream->WaitForPendingOperation() == kStreamError)
                return ResultReadError;
            m_Current = other;
            m_Pointer = m_Buffer[other];
            continue;
        }
        uint32_t transferred = 0;
        if (wanted < m_BufferSize)
        {
            AKRESULT result = FillOtherBuffer(&transferred);
            if (result != ResultSuccess)
                return result;
        }
        else
        {
            uint32_t size = wanted / m_BlockSize * m_BlockSize;
            if (m_Stream->Read(out + *delivered, size, true, static_cast<int8_t>(m_Priority), 0.0f, &transferred) != ResultSuccess
                || m_Stream->Status() != kStreamCompleted)
                return ResultReadError;
            *delivered += transferred;
            m_Position += transferred;
        }
        if (transferred == 0)
            break;
    }
    return ResultSuccess;
}

AKRESULT BankReader::ReadExact(void* destination, uint32_t n)
{
    uint32_t delivered = 0;
    AKRESULT result = Read(destination, n, &delivered);
    if (result != ResultSuccess)
        return result;
    return delivered == n ? ResultSuccess : ResultReadError;
}

AKRESULT BankReader::Skip(uint32_t n, uint32_t* skipped)
{
    *skipped = 0;
    while (*skipped < n)
    {
        uint32_t& unread = m_Remaining[m_Current];
        if (unread > 0)
        {
            uint32_t count = std::min(unread, n - *skipped);
            m_Pointer += count;
            unread -= count;
            *skipped += count;
            m_Position += count;
            continue;
        }
        if (m_Stream == nullptr)
            break;
        if (m_Stream->WaitForPendingOperation() == kStreamError)
            return ResultReadError;
        int other = 1 - m_Current;
        if (m_Remaining[other] > 0)
        {
            m_Current = other;
            m_Pointer = m_Buffer[other];
            continue;
        }
        int64_t moved = 0;
        if (m_Stream->SetPosition(n - *skipped, true, &moved) != ResultSuccess)
            return ResultReadError;
        *skipped += static_cast<uint32_t>(moved);
        m_Position += static_cast<uint64_t>(moved);
        if (moved == 0)
        {
            uint32_t transferred = 0;
            AKRESULT result = FillOtherBuffer(&transferred);
            if (result != ResultSuccess)
                return result;
            if (transferred == 0)
                break;
        }
    }
    return ResultSuccess;
}

const uint8_t* BankReader::Fetch(uint32_t n)
{
    ReleaseFetch();
    uint32_t unread = m_Remaining[m_Current];
    if (unread >= n)
    {
        const uint8_t* bytes = m_Pointer;
        m_Pointer += n;
        m_Remaining[m_Current] -= n;
        m_Position += n;
        return bytes;
    }
    // Checked before allocating: a size from the data must not make a block the data cannot fill.
    if (n > BytesLeft())
        return nullptr;
    uint32_t offset = (32 - unread % 32) % 32;
    size_t size = size_t(n) + (unread % 32 != 0 ? 31 : 0);
    m_FetchBlock = static_cast<uint8_t*>(Malloc(kMemBanks, size, 32));
    if (m_FetchBlock == nullptr)
        return nullptr;
    if (ReadExact(m_FetchBlock + offset, n) != ResultSuccess)
    {
        ReleaseFetch();
        return nullptr;
    }
    return m_FetchBlock + offset;
}

void BankReader::ReleaseFetch()
{
    Free(kMemBanks, m_FetchBlock);
    m_FetchBlock = nullptr;
}
