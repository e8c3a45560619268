// The MPEG sub-decoder of sample banks: a subsound's MPEG audio frames (layers I to III), read
// through the bank's file and decoded by libmpg123 into interleaved 16-bit PCM, in blocks of 1152
// samples. A position is reached by decoding from the subsound's first frame and dropping the
// samples before it, so every frame's bit reservoir is filled as it was when the bank was made.
#pragma once
#include <cstdint>
#include <vector>
#include "engine/audio/fmod/FMODApi.h"

typedef struct mpg123_handle_struct mpg123_handle;

namespace fmodstandin
{
constexpr uint32_t kFsbMpegBlockSamples = 1152;

class FsbMpegStream
{
public:
    explicit FsbMpegStream(FMOD_CODEC_STATE& file) : m_File(file) {}
    ~FsbMpegStream();
    FsbMpegStream(const FsbMpegStream&) = delete;
    FsbMpegStream& operator=(const FsbMpegStream&) = delete;

    // Targets a subsound's data [dataStart, dataEnd) of the file, at its first sample.
    FMOD_RESULT Open(int channels, int frequency, uint32_t dataStart, uint32_t dataEnd);
    FMOD_RESULT SetPosition(uint32_t sample);
    // Drops the decoded block and starts the decoder over at the data's start.
    FMOD_RESULT Reset();
    // Interleaved 16-bit frames of the subsound's channels; FMOD_ERR_FILE_EOF after the last.
    FMOD_RESULT Read(void* destination, uint32_t size, uint32_t* delivered);

private:
    FMOD_RESULT Restart();
    // Decodes the next block into m_Block; false at the end of the data.
    FMOD_RESULT DecodeBlock(bool* decoded);

    FMOD_CODEC_STATE& m_File;
    mpg123_handle* m_Decoder = nullptr;
    int m_Channels = 0;
    int m_Frequency = 0;
    uint32_t m_DataStart = 0;
    uint32_t m_DataEnd = 0;
    uint32_t m_ReadPosition = 0;
    std::vector<int16_t> m_Block;
    size_t m_BlockOffset = 0;
};
} // namespace fmodstandin
