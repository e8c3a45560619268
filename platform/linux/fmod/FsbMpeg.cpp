#include "platform/linux/fmod/FsbMpeg.h"

#include <mpg123.h>
#include <algorithm>
#include <cstring>
#include <mutex>

namespace fmodstandin
{
namespace
{
constexpr uint32_t kFeedBytes = 4096;

bool InitializeLibrary()
{
    static std::once_flag s_Once;
    static bool s_Ready = false;
    std::call_once(s_Once, [] { s_Ready = mpg123_init() == MPG123_OK; });
    return s_Ready;
}
} // namespace

FsbMpegStream::~FsbMpegStream()
{
    if (m_Decoder != nullptr)
        mpg123_delete(m_Decoder);
}

FMOD_RESULT FsbMpegStream::Open(int channels, int frequency, uint32_t dataStart, uint32_t dataEnd)
{
    if (channels < 1 || frequency <= 0 || dataEnd < dataStart)
        return FMOD_ERR_FORMAT;
    m_Channels = channels;
    m_Frequency = frequency;
    m_DataStart = dataStart;
    m_DataEnd = dataEnd;
    return Restart();
}

FMOD_RESULT FsbMpegStream::Restart()
{
    if (!InitializeLibrary())
        return FMOD_ERR_INTERNAL;
    if (m_Decoder == nullptr)
    {
        int error = MPG123_OK;
        m_Decoder = mpg123_new(nullptr, &error);
        if (m_Decoder == nullptr)
            return FMOD_ERR_MEMORY;
        // The bank's data is bare frames: no tags to look for, no messages on standard error.
        mpg123_param(m_Decoder, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_IGNORE_INFOFRAME, 0.0);
        mpg123_param(m_Decoder, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0.0);
    }
    mpg123_close(m_Decoder);
    // Only the subsound's own layout comes out: mono stays mono, the rate is the bank's.
    mpg123_format_none(m_Decoder);
    if (mpg123_format(m_Decoder, m_Frequency, m_Channels == 1 ? MPG123_MONO : MPG123_STEREO, MPG123_ENC_SIGNED_16) != MPG123_OK ||
        mpg123_open_feed(m_Decoder) != MPG123_OK)
        return FMOD_ERR_FORMAT;
    m_ReadPosition = m_DataStart;
    m_Block.clear();
    m_BlockOffset = 0;
    return FMOD_OK;
}

FMOD_RESULT FsbMpegStream::DecodeBlock(bool* decoded)
{
    *decoded = false;
    m_Block.assign(size_t(kFsbMpegBlockSamples) * size_t(m_Channels), 0);
    m_BlockOffset = 0;
    size_t filled = 0;
    const size_t wanted = m_Block.size() * sizeof(int16_t);
    while (filled < wanted)
    {
        size_t done = 0;
        const int status = mpg123_read(m_Decoder, reinterpret_cast<unsigned char*>(m_Block.data()) + filled, wanted - filled, &done);
        filled += done;
        if (status == MPG123_OK || status == MPG123_NEW_FORMAT)
            continue;
        if (status == MPG123_DONE)
            break;
        if (status != MPG123_NEED_MORE)
            return FMOD_ERR_FILE_BAD;
        if (m_ReadPosition >= m_DataEnd)
            break;
        unsigned char feed[kFeedBytes];
        const uint32_t size = std::min(kFeedBytes, m_DataEnd - m_ReadPosition);
        FMOD_RESULT result = m_File.fileseek(&m_File, m_ReadPosition);
        unsigned int got = 0;
        if (result == FMOD_OK)
            result = m_File.fileread(&m_File, feed, size, &got);
        if (got == 0)
            return result != FMOD_OK ? result : FMOD_ERR_FILE_EOF;
        m_ReadPosition += got;
        if (mpg123_feed(m_Decoder, feed, got) != MPG123_OK)
            return FMOD_ERR_FILE_BAD;
    }
    const size_t frameBytes = size_t(m_Channels) * sizeof(int16_t);
    m_Block.resize(filled / frameBytes * size_t(m_Channels));
    *decoded = !m_Block.empty();
    return FMOD_OK;
}

FMOD_RESULT FsbMpegStream::Reset()
{
    std::fill(m_Block.begin(), m_Block.end(), int16_t(0));
    m_Block.clear();
    m_BlockOffset = 0;
    return m_Decoder != nullptr ? Restart() : FMOD_OK;
}

FMOD_RESULT FsbMpegStream::SetPosition(uint32_t sample)
{
    FMOD_RESULT result = Restart();
    uint32_t skip = sample;
    while (result == FMOD_OK && skip > 0)
    {
        bool decoded = false;
        if ((result = DecodeBlock(&decoded)) != FMOD_OK || !decoded)
            break;
        const uint32_t frames = uint32_t(m_Block.size() / size_t(m_Channels));
        const uint32_t dropped = std::min(skip, frames);
        m_BlockOffset = size_t(dropped) * size_t(m_Channels);
        skip -= dropped;
    }
    return result == FMOD_ERR_FILE_EOF ? FMOD_OK : result;
}

FMOD_RESULT FsbMpegStream::Read(void* destination, uint32_t size, uint32_t* delivered)
{
    *delivered = 0;
    if (m_Decoder == nullptr)
        return FMOD_ERR_FORMAT;
    const uint32_t frameBytes = uint32_t(m_Channels) * sizeof(int16_t);
    const uint32_t wanted = size / frameBytes * frameBytes;
    uint8_t* out = static_cast<uint8_t*>(destination);
    while (*delivered < wanted)
    {
        if (m_BlockOffset >= m_Block.size())
        {
            bool decoded = false;
            const FMOD_RESULT result = DecodeBlock(&decoded);
            if (result != FMOD_OK)
                return result;
            if (!decoded)
                return FMOD_ERR_FILE_EOF;
        }
        const size_t samples = std::min(m_Block.size() - m_BlockOffset, size_t(wanted - *delivered) / sizeof(int16_t));
        std::memcpy(out + *delivered, m_Block.data() + m_BlockOffset, samples * sizeof(int16_t));
        m_BlockOffset += samples;
        *delivered += uint32_t(samples * sizeof(int16_t));
    }
    return FMOD_OK;
}
} // namespace fmodstandin
