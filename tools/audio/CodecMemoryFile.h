// Bytes in memory as the kit's codec host presents a file to a codec: tests, benchmarks and fuzz
// harnesses open sample banks through it without a kit.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include "engine/audio/fmod/FMODApi.h"

class CodecMemoryFile
{
public:
    CodecMemoryFile(const uint8_t* bytes, size_t size) : m_Bytes(bytes), m_Size(uint32_t(std::min<size_t>(size, UINT32_MAX)))
    {
        m_State.filesize = m_Size;
        m_State.fileread = &Read;
        m_State.fileseek = &Seek;
    }
    CodecMemoryFile(const CodecMemoryFile&) = delete;
    CodecMemoryFile& operator=(const CodecMemoryFile&) = delete;

    FMOD_CODEC_STATE& State() { return m_State; }

private:
    static CodecMemoryFile& Of(FMOD_CODEC_STATE* state)
    {
        return *reinterpret_cast<CodecMemoryFile*>(reinterpret_cast<uint8_t*>(state) - offsetof(CodecMemoryFile, m_State));
    }
    static FMOD_RESULT Read(FMOD_CODEC_STATE* state, void* buffer, unsigned int size, unsigned int* got)
    {
        CodecMemoryFile& file = Of(state);
        *got = std::min(size, file.m_Size - std::min(file.m_Position, file.m_Size));
        memcpy(buffer, file.m_Bytes + file.m_Position, *got);
        file.m_Position += *got;
        return *got < size ? FMOD_ERR_FILE_EOF : FMOD_OK;
    }
    static FMOD_RESULT Seek(FMOD_CODEC_STATE* state, unsigned int position)
    {
        CodecMemoryFile& file = Of(state);
        if (position > file.m_Size)
            return FMOD_ERR_FILE_COULDNOTSEEK;
        file.m_Position = position;
        return FMOD_OK;
    }

    FMOD_CODEC_STATE m_State{};
    const uint8_t* m_Bytes;
    uint32_t m_Size;
    uint32_t m_Position = 0;
};
