// The byte source of every bank and media-file read: a block of memory, or a file through the
// kit's stream manager read into two buffers (the next one fills while the current one is used).
#pragma once
#include <cstdint>
#include "engine/audio/banks/AkSoundKit.h"

class BankReader
{
public:
    BankReader() = default;
    ~BankReader();
    BankReader(const BankReader&) = delete;
    BankReader& operator=(const BankReader&) = delete;

    AK::AKRESULT Initialise();
    AK::AKRESULT Terminate();
    void Reset();
    AK::AKRESULT SetIOSettings(float throughput, int priority);
    // The kit's bank-read-buffer setting (default 32768): the least buffer size.
    void SetReadBufferSetting(uint32_t bytes) { m_ReadBufferSetting = bytes; }

    AK::AKRESULT SetMemorySource(const void* address, uint32_t size);
    AK::AKRESULT OpenByName(const char* name, uint32_t startOffset, void* cookie);
    AK::AKRESULT OpenByFileID(uint32_t fileID, uint32_t startOffset, uint32_t codec, void* cookie, bool languageSpecific);
    void Close();

    // A short count with success means the data ended.
    AK::AKRESULT Read(void* destination, uint32_t n, uint32_t* delivered);
    AK::AKRESULT ReadExact(void* destination, uint32_t n);   // short: 56
    AK::AKRESULT Skip(uint32_t n, uint32_t* skipped);
    // The next n bytes in one piece, in place when they are, else copied; null when they cannot be had.
    const uint8_t* Fetch(uint32_t n);
    void ReleaseFetch();

    bool InMemoryMode() const { return m_Memory != nullptr; }
    // Where the next byte of a memory source lies.
    const uint8_t* MemoryPosition() const { return m_Pointer; }
    uint64_t BytesLeft() const;
    float Throughput() const { return m_Throughput; }
    int Priority() const { return m_Priority; }
    uint32_t BufferSize() const { return m_BufferSize; }

private:
    AK::AKRESULT PrepareBuffers(uint32_t startOffset);
    AK::AKRESULT FillOtherBuffer(uint32_t* transferred);
    AK::AKRESULT Open(const char* name, uint32_t fileID, const AK::FileOpenFlags& flags);

    uint8_t* m_Buffer[2] = {nullptr, nullptr};
    const uint8_t* m_Pointer = nullptr;
    uint32_t m_Remaining[2] = {0, 0};
    int m_Current = 0;
    uint32_t m_BufferSize = 0;
    uint8_t* m_BufferBlock = nullptr;
    uint32_t m_BlockSize = 0;
    uint8_t* m_FetchBlock = nullptr;
    AK::FileStream* m_Stream = nullptr;
    float m_Throughput = 1048.576f;
    int m_Priority = 50;
    const uint8_t* m_Memory = nullptr;
    bool m_Initialised = false;
    uint32_t m_ReadBufferSetting = 32768;
    uint64_t m_FileSize = 0;
    uint64_t m_Position = 0;   // bytes of the file consumed
};
