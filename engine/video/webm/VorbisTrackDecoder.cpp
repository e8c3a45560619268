#include "engine/video/webm/VorbisTrackDecoder.h"

#include <vorbis/codec.h>
#include "engine/core/codecs/VorbisSetupCheck.h"

struct VorbisTrackDecoder::State
{
    vorbis_info info{};
    vorbis_comment comment{};
    vorbis_dsp_state dsp{};
    vorbis_block block{};
    bool synthesis = false;
    int64_t packetNumber = 0;
};

VorbisTrackDecoder::VorbisTrackDecoder() : m_State(std::make_unique<State>())
{
    vorbis_info_init(&m_State->info);
    vorbis_comment_init(&m_State->comment);
}

VorbisTrackDecoder::~VorbisTrackDecoder()
{
    if (m_State->synthesis)
    {
        vorbis_block_clear(&m_State->block);
        vorbis_dsp_clear(&m_State->dsp);
    }
    vorbis_comment_clear(&m_State->comment);
    vorbis_info_clear(&m_State->info);
}

bool VorbisTrackDecoder::Initialize(const XiphLacedPacket (&headers)[3])
{
    if (m_State->synthesis)
        return false;
    for (int i = 0; i < 3; ++i)
    {
        ogg_packet packet{};
        packet.packet = const_cast<unsigned char*>(headers[i].data);
        packet.bytes = long(headers[i].size);
        packet.b_o_s = i == 0 ? 1 : 0;
        packet.packetno = i;
        if (i == 0 && vorbis_synthesis_idheader(&packet) != 1)
            return false;
        if (i == 2 && !VorbisSetupCodebooksHaveDimensions(headers[i].data, headers[i].size))
            return false;
        if (vorbis_synthesis_headerin(&m_State->info, &m_State->comment, &packet) != 0)
            return false;
    }
    if (vorbis_synthesis_init(&m_State->dsp, &m_State->info) != 0)
        return false;
    if (vorbis_block_init(&m_State->dsp, &m_State->block) != 0)
    {
        vorbis_dsp_clear(&m_State->dsp);
        return false;
    }
    m_State->synthesis = true;
    m_State->packetNumber = 3;
    return true;
}

int32_t VorbisTrackDecoder::GetChannelCount() const
{
    return m_State->info.channels;
}

int32_t VorbisTrackDecoder::GetSampleRate() const
{
    return int32_t(m_State->info.rate);
}

void VorbisTrackDecoder::Decode(const uint8_t* data, size_t size, std::vector<float>& samples)
{
    if (!m_State->synthesis || data == nullptr || size == 0)
        return;
    ogg_packet packet{};
    packet.packet = const_cast<unsigned char*>(data);
    packet.bytes = long(size);
    packet.packetno = m_State->packetNumber++;
    if (vorbis_synthesis(&m_State->block, &packet) != 0 || vorbis_synthesis_blockin(&m_State->dsp, &m_State->block) != 0)
        return;
    float** pcm = nullptr;
    const int channels = m_State->info.channels;
    int frames;
    while ((frames = vorbis_synthesis_pcmout(&m_State->dsp, &pcm)) > 0)
    {
        const size_t start = samples.size();
        samples.resize(start + size_t(frames) * size_t(channels));
        for (int i = 0; i < frames; ++i)
            for (int c = 0; c < channels; ++c)
                samples[start + size_t(i) * size_t(channels) + size_t(c)] = pcm[c][i];
        vorbis_synthesis_read(&m_State->dsp, frames);
    }
}

void VorbisTrackDecoder::Restart()
{
    if (m_State->synthesis)
        vorbis_synthesis_restart(&m_State->dsp);
}
