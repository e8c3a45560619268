#include "tools/audio/VorbisWriter.h"
#include <vorbis/vorbisenc.h>
#include <algorithm>

namespace
{
// The encoder with its headers written; each state owns the libvorbis records it sets up.
class Encoder
{
public:
    Encoder(int channels, int rate, float quality)
    {
        vorbis_info_init(&m_Info);
        if (vorbis_encode_init_vbr(&m_Info, channels, rate, quality) != 0)
            return;
        if (vorbis_info_blocksize(&m_Info, 0) != 256 || vorbis_info_blocksize(&m_Info, 1) != 2048)
            return;
        vorbis_comment_init(&m_Comment);
        vorbis_analysis_init(&m_Dsp, &m_Info);
        vorbis_block_init(&m_Dsp, &m_Block);
        m_Ready = true;
        ogg_packet identification, comment, setup;
        vorbis_analysis_headerout(&m_Dsp, &m_Comment, &identification, &comment, &setup);
        m_Setup.assign(setup.packet, setup.packet + setup.bytes);
    }
    ~Encoder()
    {
        if (m_Ready)
        {
            vorbis_block_clear(&m_Block);
            vorbis_dsp_clear(&m_Dsp);
            vorbis_comment_clear(&m_Comment);
        }
        vorbis_info_clear(&m_Info);
    }
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    bool Ready() const { return m_Ready; }
    const std::vector<uint8_t>& Setup() const { return m_Setup; }

    // Feeds frames (none: the end of the stream) and collects the packets that come out.
    void Feed(const float* samples, size_t frames, int channels, VorbisEncoded& out)
    {
        if (frames > 0)
        {
            float** buffer = vorbis_analysis_buffer(&m_Dsp, int(frames));
            for (size_t i = 0; i < frames; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = samples[i * size_t(channels) + size_t(c)];
        }
        vorbis_analysis_wrote(&m_Dsp, int(frames));
        while (vorbis_analysis_blockout(&m_Dsp, &m_Block) == 1)
        {
            vorbis_analysis(&m_Block, nullptr);
            vorbis_bitrate_addblock(&m_Block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&m_Dsp, &packet) == 1)
                Take(packet, out);
        }
    }

private:
    void Take(ogg_packet& packet, VorbisEncoded& out)
    {
        long block = vorbis_packet_blocksize(&m_Info, &packet);
        if (block < 0)
            return;
        // Decoding from a packet delivers nothing; the next one delivers the overlap of the two,
        // so decoding from packet i starts at the frames all packets up to i delivered.
        if (m_Previous > 0)
            m_Position += uint32_t((m_Previous + block) / 4);
        m_Previous = block;
        out.packetPositions.push_back(m_Position);
        out.packets.emplace_back(packet.packet, packet.packet + packet.bytes);
    }

    vorbis_info m_Info{};
    vorbis_comment m_Comment{};
    vorbis_dsp_state m_Dsp{};
    vorbis_block m_Block{};
    bool m_Ready = false;
    std::vector<uint8_t> m_Setup;
    long m_Previous = 0;
    uint32_t m_Position = 0;
};
} // namespace

bool EncodeVorbis(const std::vector<float>& samples, int channels, int rate, VorbisEncoded& out, float quality)
{
    out = VorbisEncoded();
    if (channels < 1 || channels > 8 || rate <= 0)
        return false;
    Encoder encoder(channels, rate, quality);
    if (!encoder.Ready())
        return false;
    out.channels = channels;
    out.rate = rate;
    out.sampleCount = uint32_t(samples.size() / size_t(channels));
    out.setupHeader = encoder.Setup();
    const size_t chunk = 1024;
    for (size_t first = 0; first < out.sampleCount; first += chunk)
        encoder.Feed(samples.data() + first * size_t(channels), std::min<size_t>(chunk, out.sampleCount - first), channels, out);
    encoder.Feed(nullptr, 0, channels, out);
    return true;
}

std::vector<uint8_t> VorbisSetupHeaderFor(int channels, int rate, float quality)
{
    Encoder encoder(channels, rate, quality);
    return encoder.Ready() ? encoder.Setup() : std::vector<uint8_t>();
}
