#include "platform/linux/fmod/FsbVorbis.h"
#include <vorbis/codec.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <list>
#include <mutex>
#include <vector>
#include "engine/core/codecs/VorbisSetupCheck.h"
#include "engine/core/hash/Crc32.h"
#include "platform/linux/fmod/FMODStandIn.h"

namespace fmodstandin
{
namespace
{
#include "platform/linux/fmod/FsbVorbisKnownSetups.inc"

// A parsed setup: libvorbis keeps it in a vorbis_info that every decoder of the key reads.
struct FsbVorbisSetup
{
    uint32_t setupCrc = 0;
    int channels = 0;
    vorbis_info info{};
    vorbis_comment comment{};
    int references = 0;
};

std::list<FsbVorbisSetup>& FsbVorbisSetupRegistry()
{
    static std::list<FsbVorbisSetup> s_Registry;
    return s_Registry;
}

FsbVorbisSetup* FindSetup(uint32_t key)
{
    for (FsbVorbisSetup& setup : FsbVorbisSetupRegistry())
        if (setup.setupCrc == key)
            return &setup;
    return nullptr;
}

void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

// The identification header a bank does not store: its channels and rate, block sizes 256/2048.
std::vector<uint8_t> IdentificationHeader(int channels, int frequency)
{
    std::vector<uint8_t> header = {1, 'v', 'o', 'r', 'b', 'i', 's'};
    Put32(header, 0);
    header.push_back(uint8_t(channels));
    Put32(header, uint32_t(frequency));
    for (int i = 0; i < 3; ++i)
        Put32(header, 0);
    header.push_back(0xB8);   // log2 2048 << 4 | log2 256
    header.push_back(1);
    return header;
}

const std::vector<uint8_t>& CommentHeader()
{
    static const std::vector<uint8_t> s_Header = {3, 'v', 'o', 'r', 'b', 'i', 's', 0, 0, 0, 0, 0, 0, 0, 0, 1};
    return s_Header;
}

int HeaderIn(vorbis_info& info, vorbis_comment& comment, const uint8_t* bytes, size_t size, int number)
{
    ogg_packet packet{};
    packet.packet = const_cast<unsigned char*>(bytes);
    packet.bytes = long(size);
    packet.b_o_s = number == 0 ? 1 : 0;
    packet.granulepos = -1;
    packet.packetno = number;
    return vorbis_synthesis_headerin(&info, &comment, &packet);
}

// The setup's bits, least significant first in each byte; reads past the end set ended.
bool AssembleKnownSetup(uint32_t key, std::vector<uint8_t>& header)
{
    size_t count = 0;
    const FsbVorbisKnownSetup* setups = FsbVorbisKnownSetups(&count);
    for (size_t i = 0; i < count; ++i)
    {
        const FsbVorbisKnownSetup& known = setups[i];
        if (known.key != key)
            continue;
        if (known.base == nullptr)
            header.assign(known.data, known.data + known.length);
        else
        {
            header.assign(known.base, known.base + known.length);
            memcpy(header.data() + known.patchOffset, known.data, size_t(known.patchLength));
        }
        return true;
    }
    return false;
}
} // namespace

const FsbVorbisKnownSetup* FsbVorbisKnownSetups(size_t* count)
{
    *count = sizeof(kKnownSetups) / sizeof(kKnownSetups[0]);
    return kKnownSetups;
}

FMOD_RESULT FsbVorbisAcquireSetupHeader(int channels, int frequency, uint32_t key, const uint8_t* data, uint32_t size)
{
    std::lock_guard<std::recursive_mutex> lock(GlobalLock());
    if (FsbVorbisSetup* found = FindSetup(key))
    {
        ++found->references;
        return FMOD_OK;
    }
    std::vector<uint8_t> header;
    if (data == nullptr)
    {
        if (!AssembleKnownSetup(key, header))
            return FMOD_ERR_INTERNAL;
    }
    else
        header.assign(data, data + size);
    if (header.size() < 7 || header[0] != 5 || memcmp(header.data() + 1, "vorbis", 6) != 0)
        return FMOD_ERR_FORMAT;
    // The key is the setup's CRC: a stored setup that does not match it is damaged, and libvorbis
    // is not handed damaged setups (some it accepts fail later inside its decoder).
    if (channels < 1 || channels > 255 || frequency <= 0 || ComputeCrc32(header.data(), header.size()) != key)
        return FMOD_ERR_FILE_BAD;
    if (!VorbisSetupCodebooksHaveDimensions(header.data(), header.size()))
        return FMOD_ERR_FILE_BAD;
    FsbVorbisSetup setup;
    setup.setupCrc = key;
    setup.channels = channels;
    setup.references = 1;
    vorbis_info_init(&setup.info);
    vorbis_comment_init(&setup.comment);
    std::vector<uint8_t> identification = IdentificationHeader(channels, frequency);
    bool parsed = HeaderIn(setup.info, setup.comment, identification.data(), identification.size(), 0) == 0 &&
                  HeaderIn(setup.info, setup.comment, CommentHeader().data(), CommentHeader().size(), 1) == 0 &&
                  HeaderIn(setup.info, setup.comment, header.data(), header.size(), 2) == 0;
    if (!parsed)
    {
        vorbis_comment_clear(&setup.comment);
        vorbis_info_clear(&setup.info);
        return FMOD_ERR_FILE_BAD;
    }
    FsbVorbisSetupRegistry().push_back(setup);
    return FMOD_OK;
}

FMOD_RESULT FsbVorbisReleaseSetupHeader(uint32_t key)
{
    std::lock_guard<std::recursive_mutex> lock(GlobalLock());
    for (auto it = FsbVorbisSetupRegistry().begin(); it != FsbVorbisSetupRegistry().end(); ++it)
    {
        if (it->setupCrc != key)
            continue;
        if (--it->references == 0)
        {
            vorbis_comment_clear(&it->comment);
            vorbis_info_clear(&it->info);
            FsbVorbisSetupRegistry().erase(it);
        }
        return FMOD_OK;
    }
    return FMOD_ERR_INTERNAL;
}

int FsbVorbisSetupReferences(uint32_t key)
{
    std::lock_guard<std::recursive_mutex> lock(GlobalLock());
    FsbVorbisSetup* found = FindSetup(key);
    return found != nullptr ? found->references : 0;
}

// libvorbis's decoder over a registered setup, which it only reads.
struct FsbVorbisDecoder
{
    explicit FsbVorbisDecoder(vorbis_info& setup) : info(&setup)
    {
        vorbis_synthesis_init(&dsp, info);
        vorbis_block_init(&dsp, &block);
    }
    ~FsbVorbisDecoder()
    {
        vorbis_block_clear(&block);
        vorbis_dsp_clear(&dsp);
    }
    FsbVorbisDecoder(const FsbVorbisDecoder&) = delete;
    FsbVorbisDecoder& operator=(const FsbVorbisDecoder&) = delete;

    uint32_t Pending()
    {
        float** pcm = nullptr;
        int frames = vorbis_synthesis_pcmout(&dsp, &pcm);
        return frames > 0 ? uint32_t(frames) : 0;
    }

    vorbis_info* info;
    vorbis_dsp_state dsp{};
    vorbis_block block{};
};

FsbVorbisStream::FsbVorbisStream(FMOD_CODEC_STATE& file, uint32_t prefixWidth, uint32_t prefixLength)
    : m_File(file), m_PrefixWidth(prefixWidth), m_PrefixLength(prefixLength)
{
}

FsbVorbisStream::~FsbVorbisStream()
{
    ReleaseHeldSetup();
}

// The decoder reads the setup it was built on, so the stream holds a reference to it: a bank
// that borrows another bank's setup must not lose it when that bank closes.
void FsbVorbisStream::ReleaseHeldSetup()
{
    m_Decoder.reset();
    if (m_HoldsSetup)
        FsbVorbisReleaseSetupHeader(m_HeldKey);
    m_HoldsSetup = false;
}

FMOD_RESULT FsbVorbisStream::FsbVorbisOpenStream(int channels, int frequency, uint32_t key, const uint8_t* seekTable, uint32_t seekEntries, uint32_t dataStart,
                                        uint32_t dataEnd)
{
    m_Key = key;
    m_SeekTable = seekTable;
    m_SeekEntries = seekEntries;
    m_PacketCount = 0;
    m_Channels = channels;
    m_Frequency = frequency;
    m_DataStart = dataStart;
    m_DataEnd = dataEnd;
    m_Next = dataStart;
    std::lock_guard<std::recursive_mutex> lock(GlobalLock());
    ReleaseHeldSetup();
    FsbVorbisSetup* setup = FindSetup(key);
    if (setup == nullptr || setup->channels != channels)
        return FMOD_ERR_INTERNAL;
    ++setup->references;
    m_HeldKey = key;
    m_HoldsSetup = true;
    m_Decoder = std::make_unique<FsbVorbisDecoder>(setup->info);
    return FMOD_OK;
}

FMOD_RESULT FsbVorbisStream::ReadBytes(uint32_t offset, void* buffer, uint32_t size)
{
    if (uint64_t(offset) + size > m_DataEnd)
        return FMOD_ERR_FILE_EOF;
    FMOD_RESULT result = m_File.fileseek(&m_File, offset);
    if (result != FMOD_OK)
        return result;
    unsigned int got = 0;
    result = m_File.fileread(&m_File, buffer, size, &got);
    if (got != size)
        return result != FMOD_OK ? result : FMOD_ERR_FILE_EOF;
    return FMOD_OK;
}

FMOD_RESULT FsbVorbisStream::FsbVorbisReadPacketSize(uint32_t* size)
{
    if (m_PrefixWidth > 4 || m_PrefixLength < m_PrefixWidth)
        return FMOD_ERR_INTERNAL;
    uint8_t bytes[4] = {};
    FMOD_RESULT result = ReadBytes(m_Next, bytes, m_PrefixWidth);
    if (result != FMOD_OK)
        return result;
    *size = 0;
    for (uint32_t i = 0; i < m_PrefixWidth; ++i)
        *size |= uint32_t(bytes[i]) << (8 * i);
    return FMOD_OK;
}

FMOD_RESULT FsbVorbisStream::DecodeNextPacket()
{
    uint32_t size = 0;
    FMOD_RESULT result = FsbVorbisReadPacketSize(&size);
    if (result != FMOD_OK)
        return result;
    if (size > kFsbVorbisMaxPacket)
        return FMOD_ERR_INTERNAL;
    uint8_t packet[kFsbVorbisMaxPacket];
    result = ReadBytes(m_Next + m_PrefixLength, packet, size);
    if (result != FMOD_OK)
        return result;
    m_Next += m_PrefixLength + size;
    ogg_packet op{};
    op.packet = packet;
    op.bytes = long(size);
    op.granulepos = -1;
    op.packetno = ++m_PacketCount + 2;
    // An empty packet carries nothing to decode.
    if (size == 0)
        return FMOD_OK;
    if (vorbis_synthesis(&m_Decoder->block, &op) != 0 || vorbis_synthesis_blockin(&m_Decoder->dsp, &m_Decoder->block) != 0)
        return FMOD_ERR_FILE_BAD;
    return FMOD_OK;
}

void FsbVorbisStream::DropPending(uint32_t frames)
{
    vorbis_synthesis_read(&m_Decoder->dsp, int(frames));
}

void FsbVorbisStream::Reset()
{
    if (m_Decoder != nullptr)
        vorbis_synthesis_restart(&m_Decoder->dsp);
    m_PacketCount = 0;
}

FMOD_RESULT FsbVorbisStream::SetPosition(uint32_t position)
{
    if (m_Decoder == nullptr)
        return FMOD_ERR_INTERNAL;
    vorbis_synthesis_restart(&m_Decoder->dsp);
    m_PacketCount = 0;
    uint64_t c = 0;
    m_Next = m_DataStart;
    uint32_t frequency = uint32_t(std::max(m_Frequency, 1));
    if (position > frequency && m_SeekEntries > 0)
    {
        // A missing entry: the walk starts from the last one there is, which keeps it exact.
        uint32_t entry = std::min(position / frequency - 1, m_SeekEntries - 1);
        const uint8_t* record = m_SeekTable + size_t(entry) * 8;
        uint32_t samplePosition = uint32_t(record[0]) | uint32_t(record[1]) << 8 | uint32_t(record[2]) << 16 | uint32_t(record[3]) << 24;
        uint32_t byteOffset = uint32_t(record[4]) | uint32_t(record[5]) << 8 | uint32_t(record[6]) << 16 | uint32_t(record[7]) << 24;
        if (uint64_t(m_DataStart) + byteOffset > m_DataEnd)
            return FMOD_ERR_INTERNAL;
        m_Next = m_DataStart + byteOffset;
        c = samplePosition;
    }
    // Coarse walk on the first byte of each packet: positions only, nothing decoded.
    long d = 0;
    uint32_t previous = UINT32_MAX;
    while (true)
    {
        uint32_t size = 0;
        // An oversized packet ends the walk; decoding it reports it.
        if (FsbVorbisReadPacketSize(&size) != FMOD_OK || size > kFsbVorbisMaxPacket)
            break;
        uint8_t first = 0;
        if (size == 0 || ReadBytes(m_Next + m_PrefixLength, &first, 1) != FMOD_OK)
            break;
        ogg_packet op{};
        op.packet = &first;
        op.bytes = 1;
        long g = vorbis_packet_blocksize(m_Decoder->info, &op);
        if (g >= 0)
        {
            uint64_t next = d == 0 ? c : c + uint64_t(d + g) / 4;
            if (next + uint64_t(g + 2048) / 4 >= position)
                break;
            previous = m_Next;
            c = next;
            d = g;
        }
        m_Next += m_PrefixLength + size;
    }
    // The decoder must know the packet before the stopping one for its overlap: decode it again,
    // which delivers nothing right after a restart.
    if (previous != UINT32_MAX)
    {
        uint32_t stop = m_Next;
        m_Next = previous;
        FMOD_RESULT result = DecodeNextPacket();
        if (result != FMOD_OK)
            return result;
        m_Next = stop;
    }
    // Fine walk: decode and drop up to the target.
    while (c < position)
    {
        uint32_t pending = m_Decoder->Pending();
        uint32_t drop = uint32_t(std::min<uint64_t>(position - c, pending));
        DropPending(drop);
        c += drop;
        if (c >= position)
            break;
        FMOD_RESULT result = DecodeNextPacket();
        if (result == FMOD_ERR_FILE_EOF)
            return FMOD_OK;
        if (result != FMOD_OK)
            return result;
    }
    return FMOD_OK;
}

FMOD_RESULT FsbVorbisStream::Read(void* destination, uint32_t size, uint32_t* delivered)
{
    *delivered = 0;
    if (m_Decoder == nullptr)
        return FMOD_ERR_INTERNAL;
    uint32_t frameBytes = uint32_t(m_Channels) * 2;
    uint32_t wanted = size / frameBytes;
    int16_t* out = static_cast<int16_t*>(destination);
    uint32_t done = 0;
    FMOD_RESULT result = FMOD_OK;
    while (done < wanted)
    {
        float** pcm = nullptr;
        int pending = vorbis_synthesis_pcmout(&m_Decoder->dsp, &pcm);
        if (pending <= 0)
        {
            result = DecodeNextPacket();
            if (result != FMOD_OK)
                break;
            continue;
        }
        uint32_t take = std::min(uint32_t(pending), wanted - done);
        for (uint32_t i = 0; i < take; ++i)
            for (int ch = 0; ch < m_Channels; ++ch)
            {
                float value = std::clamp(pcm[ch][i] * 32768.0f, -32768.0f, 32767.0f);
                out[size_t(done + i) * size_t(m_Channels) + size_t(ch)] = int16_t(std::lrint(value));
            }
        DropPending(take);
        done += take;
    }
    *delivered = done * frameBytes;
    return result;
}

namespace
{
FMOD_RESULT VorbisOpen(FMOD_CODEC_STATE*, FMOD_MODE, FMOD_CREATESOUNDEXINFO*)
{
    return FMOD_ERR_FORMAT;
}

FMOD_RESULT VorbisClose(FMOD_CODEC_STATE*)
{
    return FMOD_OK;
}

FMOD_RESULT FsbVorbisRead(FMOD_CODEC_STATE* state, void* buffer, unsigned int size, unsigned int* delivered)
{
    return static_cast<FsbVorbisStream*>(state->plugindata)->Read(buffer, size, delivered);
}

FMOD_RESULT FsbVorbisSetPosition(FMOD_CODEC_STATE* state, int, unsigned int position, FMOD_TIMEUNIT)
{
    return static_cast<FsbVorbisStream*>(state->plugindata)->SetPosition(position);
}
} // namespace

const FMOD_CODEC_DESCRIPTION& FsbVorbisCodecDescription()
{
    static const FMOD_CODEC_DESCRIPTION s_Codec = {.name = "FMOD Vorbis Codec", .version = 0x10100, .soundtype = 28, .timeunits = FMOD_TIMEUNIT_PCM,
                                                   .open = &VorbisOpen, .close = &VorbisClose, .read = &FsbVorbisRead, .setposition = &FsbVorbisSetPosition};
    return s_Codec;
}
} // namespace fmodstandin
