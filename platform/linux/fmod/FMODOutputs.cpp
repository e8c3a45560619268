#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include "platform/linux/fmod/FMODStandIn.h"

namespace fmodstandin
{
namespace
{
class NoSoundOutput final : public Output
{
public:
    FMOD_RESULT Open(int, int) override { return FMOD_OK; }
    void Write(const float*, uint32_t, int) override {}
    void Close() override {}
};

class CaptureOutput final : public Output
{
public:
    CaptureOutput(std::vector<float>& target, size_t limit) : m_Target(target), m_Limit(limit) {}
    FMOD_RESULT Open(int, int channels) override
    {
        m_Channels = size_t(channels);
        m_Target.clear();
        return FMOD_OK;
    }
    void Write(const float* frames, uint32_t count, int) override
    {
        if (m_Limit == 0)
            return;
        m_Target.insert(m_Target.end(), frames, frames + size_t(count) * m_Channels);
        size_t limit = m_Limit * m_Channels;
        if (m_Target.size() > limit * 2)
            m_Target.erase(m_Target.begin(), m_Target.end() - ptrdiff_t(limit));
    }
    void Close() override {}

private:
    std::vector<float>& m_Target;
    size_t m_Limit;
    size_t m_Channels = 2;
};

void PutU32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

// 16-bit PCM; the sizes in the header are written again at every close. The first failure of
// the file is kept in the host settings and ends the writing, so a lost mix is never reported
// as written.
class WavOutput final : public Output
{
public:
    explicit WavOutput(std::string path) : m_Path(std::move(path)) {}
    ~WavOutput() override { Close(); }
    FMOD_RESULT Open(int rate, int channels) override
    {
        m_File = fopen(m_Path.c_str(), "wb");
        if (m_File == nullptr)
        {
            Fail();
            return FMOD_ERR_OUTPUT_INIT;
        }
        m_Rate = uint32_t(rate);
        m_Channels = uint32_t(channels);
        m_DataBytes = 0;
        if (!WriteHeader() || fseek(m_File, 0, SEEK_END) != 0)
        {
            Fail();
            return FMOD_ERR_OUTPUT_INIT;
        }
        GetHostSettings().wavOpened = true;
        return FMOD_OK;
    }
    void Write(const float* frames, uint32_t count, int) override
    {
        if (m_File == nullptr)
            return;
        m_Samples.resize(size_t(count) * m_Channels);
        for (size_t i = 0; i < m_Samples.size(); ++i)
        {
            float value = std::clamp(frames[i], -1.0f, 1.0f) * 32767.0f;
            int16_t sample = int16_t(std::lrint(value));
            m_Samples[i] = uint16_t(sample);
        }
        // Little-endian on every host we build for.
        if (fwrite(m_Samples.data(), 2, m_Samples.size(), m_File) != m_Samples.size())
            return Fail();
        m_DataBytes += uint32_t(m_Samples.size() * 2);
    }
    void Close() override
    {
        if (m_File == nullptr)
            return;
        if (fseek(m_File, 0, SEEK_SET) != 0 || !WriteHeader())
            return Fail();
        FILE* file = m_File;
        m_File = nullptr;
        if (fclose(file) != 0)
            Record(errno);
    }

private:
    bool WriteHeader()
    {
        uint8_t header[44];
        memcpy(header, "RIFF", 4);
        PutU32(header + 4, 36 + m_DataBytes);
        memcpy(header + 8, "WAVEfmt ", 8);
        PutU32(header + 16, 16);
        header[20] = 1;
        header[21] = 0;
        header[22] = uint8_t(m_Channels);
        header[23] = 0;
        PutU32(header + 24, m_Rate);
        PutU32(header + 28, m_Rate * m_Channels * 2);
        header[32] = uint8_t(m_Channels * 2);
        header[33] = 0;
        header[34] = 16;
        header[35] = 0;
        memcpy(header + 36, "data", 4);
        PutU32(header + 40, m_DataBytes);
        return fwrite(header, 1, sizeof(header), m_File) == sizeof(header) && fflush(m_File) == 0;
    }

    // Keeps the reason and gives the file up.
    void Fail()
    {
        Record(errno);
        if (m_File != nullptr)
            fclose(m_File);
        m_File = nullptr;
    }

    static void Record(int error)
    {
        std::string& kept = GetHostSettings().wavError;
        if (kept.empty())
            kept = strerror(error != 0 ? error : EIO);
    }

    std::string m_Path;
    FILE* m_File = nullptr;
    uint32_t m_Rate = 48000;
    uint32_t m_Channels = 2;
    uint32_t m_DataBytes = 0;
    std::vector<uint16_t> m_Samples;
};
} // namespace

std::unique_ptr<Output> MakeNoSoundOutput()
{
    return std::make_unique<NoSoundOutput>();
}

std::unique_ptr<Output> MakeCaptureOutput(std::vector<float>& capture, size_t limitFrames)
{
    return std::make_unique<CaptureOutput>(capture, limitFrames);
}

std::unique_ptr<Output> MakeWavOutput(const std::string& path)
{
    return std::make_unique<WavOutput>(path);
}
} // namespace fmodstandin
