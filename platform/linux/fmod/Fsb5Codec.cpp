#include "platform/linux/fmod/Fsb5Codec.h"
#include <algorithm>
#include <chrono>
#include <cstring>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>
#include "platform/linux/fmod/FMODStandIn.h"
#include "platform/linux/fmod/FsbMpeg.h"
#include "platform/linux/fmod/FsbVorbis.h"

namespace fmodstandin
{
namespace
{
constexpr uint32_t kHeaderBytes = 60;
constexpr uint32_t kVersion0LongHeader = 64;
constexpr FMOD_MODE kLowMemory = 0x08000000;
const int32_t kFrequencies[11] = {4000, 8000, 11000, 12000, 16000, 22050, 24000, 32000, 44100, 48000, 96000};
const int32_t kChannelCodes[4] = {1, 2, 6, 8};


uint32_t Le32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint64_t Le64(const uint8_t* p)
{
    return uint64_t(Le32(p)) | uint64_t(Le32(p + 4)) << 32;
}

// The bank header as read (60 bytes, a 64-byte version-0 header re-mapped).
struct BankHeader
{
    uint8_t bytes[kHeaderBytes];
    uint32_t Field(size_t offset) const { return Le32(bytes + offset); }
    uint32_t version() const { return Field(4); }
    uint32_t subsoundCount() const { return Field(8); }
    uint32_t sampleHeadersSize() const { return Field(12); }
    uint32_t nameTableSize() const { return Field(16); }
    uint32_t dataSize() const { return Field(20); }
    uint32_t codec() const { return Field(24); }
    bool compactVorbis() const { return Field(28) != 0; }
    uint32_t flags() const { return Field(32); }
    const uint8_t* bankTag() const { return bytes + 36; }
    const uint8_t* bankIdentity() const { return bytes + 44; }
    void setSubsoundCount(uint32_t count) { memcpy(bytes + 8, &count, 4); }
};

struct Chunk
{
    uint32_t type;
    const uint8_t* data;
    uint32_t size;
};

struct Subsound
{
    uint32_t bankIndex = 0;
    uint64_t word = 0;
    uint32_t dataOffset = 0;   // from the data section's start
    uint32_t dataEnd = 0;
    std::vector<Chunk> chunks;
    bool hasChunks() const { return (word & 1) != 0; }
    const Chunk* FirstCodecChunk() const
    {
        for (const Chunk& chunk : chunks)
            if (chunk.type == 6 || chunk.type == 7 || chunk.type == 9 || chunk.type == 10 || chunk.type == 11)
                return &chunk;
        return nullptr;
    }
    const Chunk* SyncChunk() const
    {
        for (const Chunk& chunk : chunks)
            if (chunk.type == 4 || chunk.type == 5)
                return &chunk;
        return nullptr;
    }
};

// Banks with an identity share their sample headers and names; the maker fills the entry while
// it is busy, later openers wait for it.
struct Fsb5SharedBank
{
    uint8_t key[kHeaderBytes];
    std::vector<uint8_t> block;   // sample headers, then the name table unless low-memory
    // The walked sample headers, when the maker exposed every subsound; read-only once published.
    std::shared_ptr<const std::vector<Subsound>> parsed;
    int32_t users = 0;            // besides the maker
    bool busy = true;
    bool filled = false;          // set when the maker's open succeeded
};

std::list<Fsb5SharedBank>& Fsb5BankRegistry()
{
    static std::list<Fsb5SharedBank> s_Banks;
    return s_Banks;
}

struct Fsb5Instance
{
    bool outputDecoder = false;
    bool adpcmDecoded = false;       // IMA ADPCM decoded by the reader
    bool keepAdpcmCompressed = false;
    bool memoryReported = false;     // a memory report holds this bank's sizes
    BankHeader header{};
    uint32_t headerSize = kHeaderBytes;
    uint32_t dataStart = 0;
    FMOD_MODE mode = 0;
    // Exposed, in exposed order; shared with the other opens of a bank with an identity.
    std::shared_ptr<const std::vector<Subsound>> parsed = std::make_shared<const std::vector<Subsound>>();
    const std::vector<Subsound>& Subsounds() const { return *parsed; }
    std::vector<uint32_t> registeredKeys;
    Fsb5SharedBank* shared = nullptr;
    std::vector<uint8_t> ownBlock;
    const uint8_t* block = nullptr;
    const uint8_t* nameTable = nullptr;
    int32_t current = 0;
    int32_t maxChannels = 0;
    std::vector<FMOD_CODEC_WAVEFORMAT> formats;
    std::unique_ptr<FsbVorbisStream> vorbis;
    std::unique_ptr<FsbMpegStream> mpeg;
    FMOD_CODEC_STATE vorbisState{};  // the Vorbis reader's own codec state: plugin data is `vorbis`
    // IMA ADPCM decoded by the reader: the current block's frames not yet delivered.
    std::vector<int16_t> decoded;
    size_t decodedOffset = 0;
    uint32_t filePosition = 0;
    uint32_t fileEnd = 0;            // end of the current subsound's data
};

Fsb5Instance* InstanceOf(FMOD_CODEC_STATE* state)
{
    return state != nullptr ? static_cast<Fsb5Instance*>(state->plugindata) : nullptr;
}

FMOD_RESULT ReadBankAt(FMOD_CODEC_STATE* state, uint32_t offset, void* buffer, uint32_t size)
{
    if (uint64_t(offset) + size > state->filesize)
        return FMOD_ERR_FILE_EOF;
    FMOD_RESULT result = state->fileseek(state, offset);
    if (result != FMOD_OK)
        return result;
    unsigned int got = 0;
    result = state->fileread(state, buffer, size, &got);
    if (got != size)
        return result != FMOD_OK ? result : FMOD_ERR_FILE_EOF;
    return FMOD_OK;
}

int32_t ChannelsOf(const Subsound& subsound)
{
    int32_t channels = kChannelCodes[(subsound.word >> 5) & 3];
    for (const Chunk& chunk : subsound.chunks)
        if (chunk.type == 1)
            channels = chunk.data[0];
    return channels;
}

// 0 for an invalid frequency code.
int32_t FrequencyOf(const Subsound& subsound)
{
    uint32_t code = uint32_t(subsound.word >> 1) & 0xF;
    int32_t frequency = code < 11 ? kFrequencies[code] : 0;
    for (const Chunk& chunk : subsound.chunks)
        if (chunk.type == 2)
            frequency = int32_t(Le32(chunk.data));
    return frequency;
}

uint32_t SampleCountOf(const Subsound& subsound)
{
    return uint32_t(subsound.word >> 34);
}

FMOD_SOUND_FORMAT OutputFormat(const Fsb5Instance& bank)
{
    switch (bank.header.codec())
    {
    case 7: return bank.keepAdpcmCompressed ? FMOD_SOUND_FORMAT_IMAADPCM : FMOD_SOUND_FORMAT_PCM16;
    case 11:
    case 15:
        return (bank.mode & FMOD_CREATECOMPRESSEDSAMPLE) != 0 && (bank.mode & FMOD_CREATESTREAM) == 0 ? FMOD_SOUND_FORMAT(bank.header.codec())
                                                                                                     : FMOD_SOUND_FORMAT_PCM16;
    default: return FMOD_SOUND_FORMAT(bank.header.codec());
    }
}

int32_t BlockAlign(FMOD_SOUND_FORMAT format, int32_t channels)
{
    switch (format)
    {
    case 1: return channels;
    case 2: return 2 * channels;
    case 5: return 4 * channels;
    case 7: return 36 * channels;
    case 11: return 2304 * channels;
    default: return 1;
    }
}

// The fewest data bytes that hold a subsound's samples: PCM stores every frame, IMA ADPCM every
// whole block of 64 frames. The other codecs' sizes vary and are not measured.
uint64_t StoredBytesNeeded(uint32_t codec, uint32_t sampleCount, int32_t channels)
{
    switch (codec)
    {
    case 1:
    case 2:
    case 5: return uint64_t(sampleCount) * uint64_t(BlockAlign(FMOD_SOUND_FORMAT(codec), channels));
    case 7: return uint64_t(sampleCount / 64) * uint64_t(BlockAlign(FMOD_SOUND_FORMAT_IMAADPCM, channels));
    default: return 0;
    }
}

FMOD_RESULT Fsb5GetWaveFormat(const Fsb5Instance& bank, size_t index, FMOD_CODEC_WAVEFORMAT& format)
{
    const Subsound& subsound = bank.Subsounds()[index];
    format = FMOD_CODEC_WAVEFORMAT();
    format.mode = FMOD_SOFTWARE;
    if (bank.nameTable != nullptr)
    {
        const uint8_t* name = bank.nameTable + Le32(bank.nameTable + size_t(subsound.bankIndex) * 4);
        strncpy(format.name, reinterpret_cast<const char*>(name), 255);
    }
    format.channels = ChannelsOf(subsound);
    format.frequency = FrequencyOf(subsound);
    if (format.frequency <= 0)
        return FMOD_ERR_INTERNAL;
    uint32_t sampleCount = SampleCountOf(subsound);
    format.lengthpcm = sampleCount;
    for (const Chunk& chunk : subsound.chunks)
    {
        if (chunk.type == 3)
        {
            format.loopstart = int32_t(Le32(chunk.data));
            format.loopend = int32_t(Le32(chunk.data + 4));
            if ((bank.mode & FMOD_CREATECOMPRESSEDSAMPLE) != 0 && bank.header.codec() == 11)
                format.loopstart -= format.loopstart % 576;
        }
        else if (chunk.type == 8)
            format.channelmask = chunk.data[0] == 0 ? 0x10000000u : chunk.data[0] == 1 ? 0x20000000u : chunk.data[0] == 2 ? 0x40000000u : 0u;
    }
    format.format = OutputFormat(bank);
    if ((format.format == 11 || format.format == 15) && format.format == FMOD_SOUND_FORMAT(bank.header.codec()))
        format.mode |= FMOD_CREATECOMPRESSEDSAMPLE;
    format.blockalign = BlockAlign(format.format, format.channels);
    bool compressed = format.format == 7 || format.format == 11 || format.format == 15;
    format.lengthbytes = compressed ? subsound.dataEnd - subsound.dataOffset : uint32_t(std::min<uint64_t>(uint64_t(sampleCount) * uint32_t(format.blockalign), UINT32_MAX));
    // A loop that is not one covers the whole subsound (nothing when it is empty).
    if (format.loopstart < 0 || format.loopend < 0 || format.loopstart >= format.loopend)
    {
        format.loopstart = 0;
        format.loopend = sampleCount > 0 ? int32_t(sampleCount - 1) : 0;
    }
    if (format.channelmask == 0 && format.channels == 6)
        format.channelmask = 0x3F;
    else if (format.channelmask == 0 && format.channels == 4)
        format.channelmask = 0x33;
    return FMOD_OK;
}

// The setup key of a Vorbis subsound's chunk, with its seek table and its inline setup header.
struct VorbisChunkView
{
    uint32_t key = 0;
    const uint8_t* seekTable = nullptr;
    uint32_t seekEntries = 0;
    const uint8_t* setup = nullptr;
    uint32_t setupSize = 0;
};

FMOD_RESULT ViewVorbisChunk(const Chunk& chunk, bool compact, VorbisChunkView& view)
{
    if (chunk.type != 11)
        return FMOD_ERR_FORMAT;
    if (compact)
    {
        if (chunk.size < 8)
            return FMOD_ERR_INTERNAL;
        view.key = Le32(chunk.data);
        view.seekTable = chunk.data + 8;
        view.seekEntries = (chunk.size - 8) / 8;
        return FMOD_OK;
    }
    if (chunk.size < 16)
        return FMOD_ERR_INTERNAL;
    view.key = Le32(chunk.data + 4);
    int32_t setupOffset = int32_t(Le32(chunk.data + 8));
    int32_t setupSize = int32_t(Le32(chunk.data + 12));
    if (setupOffset < 0 || uint64_t(16) + uint64_t(setupOffset) + uint64_t(std::max(setupSize, 0)) > chunk.size)
        return FMOD_ERR_INTERNAL;
    view.seekTable = chunk.data + 16;
    view.seekEntries = uint32_t(setupOffset) / 8;
    if (setupSize >= 1)
    {
        view.setup = chunk.data + 16 + setupOffset;
        view.setupSize = uint32_t(setupSize);
    }
    return FMOD_OK;
}

void ReleaseShared(Fsb5Instance& bank)
{
    if (bank.shared == nullptr)
        return;
    std::lock_guard<std::recursive_mutex> lock(GlobalLock());
    bank.shared->busy = false;
    if (bank.shared->users > 0)
        --bank.shared->users;
    else
        Fsb5BankRegistry().remove_if([&](const Fsb5SharedBank& entry) { return &entry == bank.shared; });
    bank.shared = nullptr;
}

// Whatever an open made, in the order that keeps each part valid while the next goes.
FMOD_RESULT ReleaseBank(Fsb5Instance& bank)
{
    bank.vorbis.reset();
    FMOD_RESULT result = FMOD_OK;
    for (uint32_t key : bank.registeredKeys)
    {
        FMOD_RESULT released = FsbVorbisReleaseSetupHeader(key);
        if (result == FMOD_OK)
            result = released;
    }
    bank.registeredKeys.clear();
    ReleaseShared(bank);
    return result;
}

// Reads the sample-header block of a bank, or takes the shared one.
FMOD_RESULT TakeSampleHeaders(FMOD_CODEC_STATE* state, Fsb5Instance& bank, uint32_t exposed)
{
    uint32_t blockSize = bank.header.sampleHeadersSize() + ((bank.mode & kLowMemory) != 0 ? 0 : bank.header.nameTableSize());
    static const uint8_t kNoIdentity[16] = {};
    if (memcmp(bank.header.bankIdentity(), kNoIdentity, 16) != 0)
    {
        BankHeader key = bank.header;
        key.setSubsoundCount(exposed);
        {
            std::lock_guard<std::recursive_mutex> lock(GlobalLock());
            for (Fsb5SharedBank& entry : Fsb5BankRegistry())
                if (memcmp(entry.key, key.bytes, kHeaderBytes) == 0 && entry.block.size() == blockSize)
                {
                    bank.shared = &entry;
                    ++entry.users;
                    break;
                }
            if (bank.shared == nullptr)
            {
                Fsb5BankRegistry().emplace_back();
                bank.shared = &Fsb5BankRegistry().back();
                memcpy(bank.shared->key, key.bytes, kHeaderBytes);
                bank.shared->block.resize(blockSize);
            }
            else
            {
                while (bank.shared->busy)
                {
                    GlobalLock().unlock();
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    GlobalLock().lock();
                }
                if (bank.shared->filled)
                {
                    bank.block = bank.shared->block.data();
                    if (bank.shared->parsed != nullptr)
                        bank.parsed = bank.shared->parsed;
                    return FMOD_OK;
                }
                // The maker failed: its block may be half read, so this opener reads the headers itself.
                bank.shared->busy = true;
                bank.shared->parsed = nullptr;
            }
        }
        // The block was sized under the lock, since other openers match entries by its size; only
        // its bytes are written here, while the entry is busy.
        FMOD_RESULT result = ReadBankAt(state, bank.headerSize, bank.shared->block.data(), blockSize);
        bank.block = bank.shared->block.data();
        return result == FMOD_ERR_FILE_EOF ? FMOD_ERR_FILE_BAD : result;
    }
    bank.ownBlock.resize(blockSize);
    bank.block = bank.ownBlock.data();
    FMOD_RESULT result = ReadBankAt(state, bank.headerSize, bank.ownBlock.data(), blockSize);
    return result == FMOD_ERR_FILE_EOF ? FMOD_ERR_FILE_BAD : result;
}

FMOD_RESULT CheckChunk(const Chunk& chunk)
{
    if (chunk.type > 11)
        return FMOD_ERR_FORMAT;
    if (chunk.type == 6 || chunk.type == 7 || chunk.type == 9 || chunk.type == 10)
        return FMOD_ERR_FORMAT;
    uint32_t expected = chunk.type == 0 || chunk.type == 2 ? 4 : chunk.type == 1 || chunk.type == 8 ? 1 : chunk.type == 3 ? 8 : chunk.size;
    if (chunk.size != expected)
        return FMOD_ERR_INTERNAL;
    if ((chunk.type == 4 && chunk.size % 260 != 0) || (chunk.type == 5 && chunk.size % 4 != 0))
        return FMOD_ERR_INTERNAL;
    return FMOD_OK;
}

// The name table: an offset per subsound, each naming a NUL-terminated string inside the table.
FMOD_RESULT CheckNameTable(const Fsb5Instance& bank)
{
    uint32_t size = bank.header.nameTableSize();
    uint32_t count = bank.header.subsoundCount();
    if (uint64_t(count) * 4 > size)
        return FMOD_ERR_INTERNAL;
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t offset = Le32(bank.nameTable + size_t(i) * 4);
        if (offset >= size || memchr(bank.nameTable + offset, 0, size - offset) == nullptr)
            return FMOD_ERR_INTERNAL;
    }
    return FMOD_OK;
}

// Walks every sample header of the bank; exposed ones are checked and kept.
FMOD_RESULT WalkSampleHeaders(Fsb5Instance& bank, const std::vector<int32_t>& exposedIndex)
{
    uint32_t size = bank.header.sampleHeadersSize();
    uint32_t count = bank.header.subsoundCount();
    uint32_t dataSize = bank.header.dataSize();
    size_t position = 0;
    std::vector<Subsound> walked(count);
    for (uint32_t j = 0; j < count; ++j)
    {
        if (position + 8 > size)
            return FMOD_ERR_INTERNAL;
        Subsound& subsound = walked[j];
        subsound.bankIndex = j;
        subsound.word = Le64(bank.block + position);
        position += 8;
        subsound.dataOffset = uint32_t(std::min<uint64_t>(((subsound.word >> 7) & 0x7FFFFFF) * 32, UINT32_MAX));
        if (subsound.dataOffset > dataSize || (j > 0 && subsound.dataOffset < walked[j - 1].dataOffset))
            return FMOD_ERR_INTERNAL;
        bool more = subsound.hasChunks();
        while (more)
        {
            if (position + 4 > size)
                return FMOD_ERR_INTERNAL;
            uint32_t word = Le32(bank.block + position);
            Chunk chunk{word >> 25, bank.block + position + 4, (word >> 1) & 0xFFFFFF};
            position += 4;
            if (position + chunk.size > size)
                return FMOD_ERR_INTERNAL;
            position += chunk.size;
            more = (word & 1) != 0;
            subsound.chunks.push_back(chunk);
        }
    }
    for (uint32_t j = 0; j < count; ++j)
        walked[j].dataEnd = j + 1 < count ? walked[j + 1].dataOffset : dataSize;
    auto exposed = std::make_shared<std::vector<Subsound>>();
    for (int32_t j : exposedIndex)
        exposed->push_back(walked[size_t(j)]);
    bank.parsed = exposed;
    return FMOD_OK;
}

FMOD_RESULT RegisterVorbisSetups(Fsb5Instance& bank)
{
    for (const Subsound& subsound : bank.Subsounds())
    {
        const Chunk* chunk = subsound.FirstCodecChunk();
        if (chunk == nullptr)
            continue;
        VorbisChunkView view;
        FMOD_RESULT result = ViewVorbisChunk(*chunk, bank.header.compactVorbis(), view);
        if (result != FMOD_OK)
            return result;
        if (!bank.header.compactVorbis() && view.setup == nullptr)
            continue;
        result = FsbVorbisAcquireSetupHeader(ChannelsOf(subsound), FrequencyOf(subsound), view.key, view.setup, view.setupSize);
        if (result != FMOD_OK)
            return result;
        bank.registeredKeys.push_back(view.key);
    }
    return FMOD_OK;
}

FMOD_RESULT ReadHeader(FMOD_CODEC_STATE* state, Fsb5Instance& bank)
{
    if (state->filesize < kHeaderBytes || ReadBankAt(state, 0, bank.header.bytes, kHeaderBytes) != FMOD_OK)
        return FMOD_ERR_FORMAT;
    if (memcmp(bank.header.bytes, "FSB5", 4) != 0 || bank.header.version() > 1)
        return FMOD_ERR_FORMAT;
    uint64_t sections = uint64_t(bank.header.sampleHeadersSize()) + bank.header.nameTableSize() + bank.header.dataSize();
    uint64_t headerSize = kHeaderBytes;
    if (bank.header.version() == 0)
    {
        if (sections > state->filesize || state->filesize - sections < kHeaderBytes)
            return FMOD_ERR_FILE_BAD;
        headerSize = state->filesize - sections;
        if (headerSize == kVersion0LongHeader)
        {
            uint8_t bytes[kVersion0LongHeader];
            if (ReadBankAt(state, 0, bytes, kVersion0LongHeader) != FMOD_OK)
                return FMOD_ERR_FILE_BAD;
            memcpy(bank.header.bytes + 36, bytes + 40, 24);
            bank.headerSize = kVersion0LongHeader;
        }
    }
    else if (headerSize + sections > state->filesize)
        return FMOD_ERR_FILE_BAD;
    if (bank.header.subsoundCount() < 1)
        return FMOD_ERR_FILE_BAD;
    // Every sample header takes at least its 8-byte word.
    if (uint64_t(bank.header.subsoundCount()) * 8 > bank.header.sampleHeadersSize())
        return FMOD_ERR_INTERNAL;
    bank.dataStart = uint32_t(headerSize + bank.header.sampleHeadersSize() + bank.header.nameTableSize());
    return FMOD_OK;
}

// Which bank subsounds an open exposes, in order; an inclusion list applies when its length is
// the requested count.
FMOD_RESULT ExposedSubsounds(const Fsb5Instance& bank, const FMOD_CREATESOUNDEXINFO* exinfo, std::vector<int32_t>& exposed, bool& listInForce)
{
    uint32_t count = bank.header.subsoundCount();
    listInForce = exinfo != nullptr && exinfo->inclusionlist != nullptr && exinfo->inclusionlistnum > 0 && exinfo->inclusionlistnum == exinfo->numsubsounds;
    exposed.clear();
    if (!listInForce)
    {
        for (uint32_t j = 0; j < count; ++j)
            exposed.push_back(int32_t(j));
        return FMOD_OK;
    }
    std::vector<bool> taken(count, false);
    for (int32_t k = 0; k < exinfo->inclusionlistnum; ++k)
    {
        int32_t index = exinfo->inclusionlist[k];
        // A repeated index would leave an exposed subsound without a header.
        if (index < 0 || uint32_t(index) >= count || taken[size_t(index)])
            return FMOD_ERR_INVALID_PARAM;
        taken[size_t(index)] = true;
    }
    // Exposed in bank order, as the walk meets them.
    for (uint32_t j = 0; j < count; ++j)
        if (taken[j])
            exposed.push_back(int32_t(j));
    return FMOD_OK;
}

FMOD_RESULT OpenBank(FMOD_CODEC_STATE* state, Fsb5Instance& bank, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo)
{
    bank.mode = mode;
    FMOD_RESULT result = ReadHeader(state, bank);
    if (result != FMOD_OK)
        return result;
    std::vector<int32_t> exposed;
    bool listInForce = false;
    result = ExposedSubsounds(bank, exinfo, exposed, listInForce);
    if (result != FMOD_OK)
        return result;
    bank.outputDecoder = (bank.header.flags() & 2) != 0;
    uint32_t codec = bank.header.codec();
    if (bank.outputDecoder && (mode & (FMOD_SOFTWARE | FMOD_CREATESTREAM)) != 0)
        return FMOD_ERR_FORMAT;
    if ((mode & FMOD_OPENMEMORY_POINT) != 0 && codec >= 2 && codec <= 5 && (bank.header.flags() & 1) != 0)
        return FMOD_ERR_MEMORY_CANTPOINT;
    result = TakeSampleHeaders(state, bank, uint32_t(exposed.size()));
    if (result != FMOD_OK)
        return result;
    // A shared bank's walked headers were checked by the open that made them.
    bool walked = !bank.Subsounds().empty();
    if ((mode & kLowMemory) == 0 && bank.header.nameTableSize() > 0)
    {
        bank.nameTable = bank.block + bank.header.sampleHeadersSize();
        if (!walked && (result = CheckNameTable(bank)) != FMOD_OK)
            return result;
    }
    if (!walked && (result = WalkSampleHeaders(bank, exposed)) != FMOD_OK)
        return result;
    bool stream = (mode & FMOD_CREATESTREAM) != 0;
    for (const Subsound& subsound : bank.Subsounds())
    {
        int32_t channels = ChannelsOf(subsound);
        if (FrequencyOf(subsound) <= 0 || channels < 1)
            return FMOD_ERR_INTERNAL;
        if (StoredBytesNeeded(codec, SampleCountOf(subsound), channels) > subsound.dataEnd - subsound.dataOffset)
            return FMOD_ERR_FILE_BAD;
        if (!stream && channels >= 3 && (codec == 11 || codec == 12))
            return FMOD_ERR_TOOMANYCHANNELS;
        for (const Chunk& chunk : subsound.chunks)
            if ((result = CheckChunk(chunk)) != FMOD_OK)
                return result;
        bank.maxChannels = std::max(bank.maxChannels, channels);
    }
    if ((mode & FMOD_SOFTWARE) != 0 && bank.maxChannels > kMaxInputChannels)
        return FMOD_ERR_TOOMANYCHANNELS;
    if (codec == 15 && (result = RegisterVorbisSetups(bank)) != FMOD_OK)
        return result;
    if (bank.shared != nullptr && exposed.size() == bank.header.subsoundCount())
    {
        std::lock_guard<std::recursive_mutex> lock(GlobalLock());
        if (bank.shared->parsed == nullptr)
            bank.shared->parsed = bank.parsed;
    }
    bool compressed = (mode & FMOD_CREATECOMPRESSEDSAMPLE) != 0;
    switch (codec)
    {
    case 1:
    case 2:
    case 5: break;
    case 7:
        bank.keepAdpcmCompressed = compressed;
        bank.adpcmDecoded = !compressed;
        break;
    case 11: bank.mpeg = std::make_unique<FsbMpegStream>(*state); break;
    case 15:
        bank.vorbis = std::make_unique<FsbVorbisStream>(*state, bank.header.compactVorbis() ? 2u : 4u, bank.header.compactVorbis() ? 2u : 20u);
        bank.vorbisState.plugindata = bank.vorbis.get();
        break;
    default: return FMOD_ERR_FORMAT;
    }
    if (bank.shared != nullptr)
    {
        // Published under the lock the waiters read it under.
        std::lock_guard<std::recursive_mutex> lock(GlobalLock());
        if (bank.shared->busy)
        {
            bank.shared->filled = true;
            bank.shared->busy = false;
        }
    }
    if (listInForce)
    {
        bank.header.setSubsoundCount(uint32_t(exposed.size()));
        exinfo->inclusionlist = nullptr;
        exinfo->inclusionlistnum = 0;
    }
    if (compressed && (bank.keepAdpcmCompressed || bank.mpeg != nullptr || bank.vorbis != nullptr) && bank.maxChannels > 2)
        return FMOD_ERR_TOOMANYCHANNELS;
    bank.formats.resize(bank.Subsounds().size());
    for (size_t i = 0; i < bank.Subsounds().size(); ++i)
    {
        FMOD_CODEC_WAVEFORMAT& format = bank.formats[i];
        if ((result = Fsb5GetWaveFormat(bank, i, format)) != FMOD_OK)
            return result;
        // A stream delivers every subsound widened to the bank's channels: the kit reads it so.
        if ((mode & FMOD_CREATESTREAM) != 0 && format.channels < bank.maxChannels)
        {
            format.channels = bank.maxChannels;
            format.blockalign = BlockAlign(format.format, format.channels);
        }
    }
    return FMOD_OK;
}

FMOD_RESULT Fsb5Open(FMOD_CODEC_STATE* state, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo)
{
    auto bank = std::make_unique<Fsb5Instance>();
    FMOD_RESULT result = OpenBank(state, *bank, mode, exinfo);
    if (result != FMOD_OK)
    {
        ReleaseBank(*bank);
        return result;
    }
    state->numsubsounds = int32_t(bank->Subsounds().size());
    state->waveformat = bank->formats.data();
    state->plugindata = bank.release();
    return FMOD_OK;
}

FMOD_RESULT Fsb5Close(FMOD_CODEC_STATE* state)
{
    Fsb5Instance* bank = InstanceOf(state);
    if (bank == nullptr)
        return FMOD_OK;
    FMOD_RESULT result = ReleaseBank(*bank);
    delete bank;
    state->plugindata = nullptr;
    return result;
}

// In place, from the end: frames of c samples become frames of m samples. One channel is copied
// to every channel; more channels come first and the rest is zero.
void Widen(uint8_t* data, uint32_t frames, uint32_t sampleBytes, int32_t c, int32_t m)
{
    for (uint32_t f = frames; f-- > 0;)
    {
        uint8_t* from = data + size_t(f) * size_t(c) * sampleBytes;
        uint8_t* to = data + size_t(f) * size_t(m) * sampleBytes;
        uint8_t frame[8 * 4 * 32];
        memcpy(frame, from, size_t(c) * sampleBytes);
        for (int32_t ch = 0; ch < m; ++ch)
        {
            if (c == 1)
                memcpy(to + size_t(ch) * sampleBytes, frame, sampleBytes);
            else if (ch < c)
                memcpy(to + size_t(ch) * sampleBytes, frame + size_t(ch) * sampleBytes, sampleBytes);
            else
                memset(to + size_t(ch) * sampleBytes, 0, sampleBytes);
        }
    }
}

FMOD_RESULT ReadFile(FMOD_CODEC_STATE* state, Fsb5Instance& bank, void* buffer, uint32_t size, uint32_t* got)
{
    *got = 0;
    uint32_t available = bank.fileEnd > bank.filePosition ? bank.fileEnd - bank.filePosition : 0;
    uint32_t wanted = std::min(size, available);
    FMOD_RESULT result = FMOD_OK;
    if (wanted > 0)
    {
        if ((result = state->fileseek(state, bank.filePosition)) != FMOD_OK)
            return result;
        unsigned int done = 0;
        result = state->fileread(state, buffer, wanted, &done);
        *got = std::min<uint32_t>(done, wanted);
        bank.filePosition += *got;
    }
    if (result != FMOD_OK && result != FMOD_ERR_FILE_EOF)
        return result;
    return *got < size ? FMOD_ERR_FILE_EOF : FMOD_OK;
}

// One 64-frame block of every channel of the current subsound, decoded into bank.decoded.
FMOD_RESULT DecodeAdpcmBlock(FMOD_CODEC_STATE* state, Fsb5Instance& bank, int32_t channels)
{
    std::vector<uint8_t> block(size_t(channels) * 36);
    uint32_t got = 0;
    FMOD_RESULT result = ReadFile(state, bank, block.data(), uint32_t(block.size()), &got);
    if (got < block.size())
        return result != FMOD_OK ? result : FMOD_ERR_FILE_EOF;
    bank.decoded.assign(size_t(channels) * 64, 0);
    bank.decodedOffset = 0;
    // The kit's block decoder also gives the header's sample; a bank's 64 samples follow it.
    std::vector<int16_t> frames(size_t(65) * size_t(std::min(channels, 2)));
    if (channels <= 2)
    {
        DecodeImaAdpcmBlock(block.data(), block.size(), channels, frames.data(), 65);
        std::copy(frames.begin() + channels, frames.end(), bank.decoded.begin());
        return FMOD_OK;
    }
    uint8_t mono[36];
    for (int32_t ch = 0; ch < channels; ++ch)
    {
        for (size_t word = 0; word < 18; ++word)
            memcpy(mono + word * 2, block.data() + (size_t(ch) + word * size_t(channels)) * 2, 2);
        DecodeImaAdpcmBlock(mono, 36, 1, frames.data(), 65);
        for (size_t i = 0; i < 64; ++i)
            bank.decoded[i * size_t(channels) + size_t(ch)] = frames[i + 1];
    }
    return FMOD_OK;
}

FMOD_RESULT ReadAdpcm(FMOD_CODEC_STATE* state, Fsb5Instance& bank, int32_t channels, uint8_t* out, uint32_t size, uint32_t* delivered)
{
    uint32_t frameBytes = uint32_t(channels) * 2;
    uint32_t wanted = size / frameBytes * frameBytes;
    while (*delivered < wanted)
    {
        if (bank.decodedOffset >= bank.decoded.size())
        {
            FMOD_RESULT result = DecodeAdpcmBlock(state, bank, channels);
            if (result != FMOD_OK)
                return result;
        }
        size_t samples = std::min(bank.decoded.size() - bank.decodedOffset, size_t(wanted - *delivered) / 2);
        memcpy(out + *delivered, bank.decoded.data() + bank.decodedOffset, samples * 2);
        bank.decodedOffset += samples;
        *delivered += uint32_t(samples * 2);
    }
    return FMOD_OK;
}

FMOD_RESULT Fsb5Read(FMOD_CODEC_STATE* state, void* buffer, unsigned int size, unsigned int* bytesRead)
{
    Fsb5Instance& bank = *InstanceOf(state);
    *bytesRead = 0;
    if (bank.Subsounds().empty())
        return FMOD_ERR_FILE_EOF;
    int32_t c = ChannelsOf(bank.Subsounds()[size_t(bank.current)]);
    int32_t m = std::max(bank.maxChannels, c);
    uint8_t* out = static_cast<uint8_t*>(buffer);
    uint32_t own = uint32_t(uint64_t(size) * uint64_t(c) / uint64_t(m));
    uint32_t got = 0;
    FMOD_RESULT result = FMOD_OK;
    uint32_t sampleBytes = 2;
    if (bank.vorbis != nullptr)
        result = FsbVorbisCodecDescription().read(&bank.vorbisState, out, own, &got);
    else if (bank.mpeg != nullptr)
        result = bank.mpeg->Read(out, own, &got);
    else if (bank.adpcmDecoded)
        result = ReadAdpcm(state, bank, c, out, own, &got);
    else
    {
        // PCM, or IMA ADPCM kept compressed (its 4-byte words widened when the bank is stereo).
        FMOD_SOUND_FORMAT format = OutputFormat(bank);
        sampleBytes = format == 1 ? 1 : format == 5 || format == 7 ? 4 : 2;
        result = ReadFile(state, bank, out, size / uint32_t(m) / sampleBytes * uint32_t(c) * sampleBytes, &got);
        if (format == 1)
            for (uint32_t i = 0; i < got; ++i)
                out[i] ^= 0x80;
        if ((bank.header.flags() & 1) != 0 && (format == 2 || format == 5))
            for (uint32_t i = 0; i + sampleBytes <= got; i += sampleBytes)
                std::reverse(out + i, out + i + sampleBytes);
    }
    if (result != FMOD_OK && result != FMOD_ERR_FILE_EOF)
        return result;
    if (c < m && !(bank.keepAdpcmCompressed && m != 2))
    {
        uint32_t frames = got / (uint32_t(c) * sampleBytes);
        Widen(out, frames, sampleBytes, c, m);
        got = frames * uint32_t(m) * sampleBytes;
    }
    *bytesRead = got;
    return result;
}

FMOD_RESULT Fsb5SetPosition(FMOD_CODEC_STATE* state, int subsound, unsigned int position, FMOD_TIMEUNIT unit)
{
    Fsb5Instance& bank = *InstanceOf(state);
    if (subsound < 0 || (!bank.Subsounds().empty() && size_t(subsound) >= bank.Subsounds().size()))
        return FMOD_ERR_INVALID_POSITION;
    bank.current = subsound;
    const Subsound& current = bank.Subsounds()[size_t(subsound)];
    uint32_t start = bank.dataStart + current.dataOffset;
    bank.fileEnd = bank.dataStart + current.dataEnd;
    bank.decoded.clear();
    bank.decodedOffset = 0;
    int32_t channels = ChannelsOf(current);
    if (unit == FMOD_TIMEUNIT_RAWBYTES)
    {
        bank.filePosition = uint32_t(std::min<uint64_t>(uint64_t(start) + position, bank.fileEnd));
        return FMOD_OK;
    }
    if (bank.vorbis != nullptr)
    {
        const Chunk* chunk = current.FirstCodecChunk();
        VorbisChunkView view;
        if (chunk == nullptr || ViewVorbisChunk(*chunk, bank.header.compactVorbis(), view) != FMOD_OK)
            return FMOD_ERR_FORMAT;
        FMOD_RESULT result = bank.vorbis->FsbVorbisOpenStream(channels, FrequencyOf(current), view.key, view.seekTable, view.seekEntries, start, bank.fileEnd);
        return result != FMOD_OK ? result : FsbVorbisCodecDescription().setposition(&bank.vorbisState, subsound, position, FMOD_TIMEUNIT_PCM);
    }
    if (bank.mpeg != nullptr)
    {
        FMOD_RESULT result = bank.mpeg->Open(channels, FrequencyOf(current), start, bank.fileEnd);
        return result != FMOD_OK ? result : bank.mpeg->SetPosition(position);
    }
    if (bank.adpcmDecoded)
    {
        bank.filePosition = uint32_t(std::min<uint64_t>(uint64_t(start) + uint64_t(position / 64) * uint64_t(channels) * 36, bank.fileEnd));
        uint32_t skip = position % 64;
        if (skip == 0)
            return FMOD_OK;
        std::vector<uint8_t> scratch(size_t(skip) * size_t(channels) * 2);
        uint32_t got = 0;
        ReadAdpcm(state, bank, channels, scratch.data(), uint32_t(scratch.size()), &got);
        return FMOD_OK;
    }
    FMOD_SOUND_FORMAT format = OutputFormat(bank);
    uint64_t offset = format == 7 ? (uint64_t(position) + 63) / 64 * 36 * uint64_t(channels)
                                  : uint64_t(position) * uint64_t(BlockAlign(format, channels));
    bank.filePosition = uint32_t(std::min<uint64_t>(uint64_t(start) + offset, bank.fileEnd));
    return FMOD_OK;
}

FMOD_RESULT Fsb5SoundCreated(FMOD_CODEC_STATE* state, int subsound, FMOD::Sound* sound)
{
    Fsb5Instance& bank = *InstanceOf(state);
    if (subsound < 0 || size_t(subsound) >= bank.Subsounds().size())
        return FMOD_ERR_INVALID_PARAM;
    const Subsound& current = bank.Subsounds()[size_t(subsound)];
    if ((bank.mode & FMOD_CREATESTREAM) == 0)
        bank.maxChannels = ChannelsOf(current);
    const Chunk* chunk = current.SyncChunk();
    if (chunk == nullptr || sound == nullptr)
        return FMOD_OK;
    bool named = chunk->type == 4;
    uint32_t count = chunk->size / (named ? 260 : 4);
    for (uint32_t k = 0; k < count; ++k)
    {
        const uint8_t* entry = chunk->data + size_t(k) * (named ? 260 : 4);
        char name[257] = {};
        if (named)
            memcpy(name, entry + 4, 256);
        sound->addSyncPoint(Le32(entry), FMOD_TIMEUNIT_PCM, name, nullptr);
    }
    return FMOD_OK;
}
} // namespace

const FMOD_CODEC_DESCRIPTION& GetFsb5Codec()
{
    static const FMOD_CODEC_DESCRIPTION Fsb5CodecDescription = {"FMOD FSB 5 Codec", 0x00010100, FMOD_SOUND_TYPE_FSB, FMOD_TIMEUNIT_PCM | FMOD_TIMEUNIT_RAWBYTES,
                                                               &Fsb5Open, &Fsb5Close, &Fsb5Read, nullptr, &Fsb5SetPosition, &Fsb5GetPosition,
                                                               &Fsb5SoundCreated, &Fsb5GetWaveFormat, &Fsb5Reset, &Fsb5CanPoint, &Fsb5GetMemoryUsed,
                                                               &Fsb5GetBankTag, &Fsb5FindSampleChunk};
    return Fsb5CodecDescription;
}

FMOD_RESULT Fsb5GetWaveFormat(FMOD_CODEC_STATE* state, int subsound, FMOD_CODEC_WAVEFORMAT* format)
{
    Fsb5Instance* bank = InstanceOf(state);
    if (bank == nullptr || format == nullptr || subsound < 0 || size_t(subsound) >= bank->Subsounds().size())
        return FMOD_ERR_INVALID_PARAM;
    return Fsb5GetWaveFormat(*bank, size_t(subsound), *format);
}

// The reader keeps no position of its own: the kit counts it (the stand-in's files have no tell
// that could fail).
FMOD_RESULT Fsb5GetPosition(FMOD_CODEC_STATE*, uint32_t*, FMOD_TIMEUNIT)
{
    return FMOD_ERR_INVALID_PARAM;
}

FMOD_RESULT Fsb5Reset(FMOD_CODEC_STATE* state)
{
    Fsb5Instance* bank = InstanceOf(state);
    if (bank == nullptr)
        return FMOD_OK;
    std::fill(bank->decoded.begin(), bank->decoded.end(), int16_t(0));
    bank->decoded.clear();
    bank->decodedOffset = 0;
    if (bank->vorbis != nullptr)
        bank->vorbis->Reset();
    if (bank->mpeg != nullptr)
        bank->mpeg->Reset();
    return FMOD_OK;
}

FMOD_RESULT Fsb5PrepareCompressedSample(FMOD_CODEC_STATE* state, SystemImpl& system)
{
    Fsb5Instance* bank = InstanceOf(state);
    if (bank == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    const uint32_t codec = bank->header.codec();
    if (codec != 7 && codec != 11 && codec != 15)
        return FMOD_OK;
    if (bank->maxChannels > 2)
        return FMOD_ERR_TOOMANYCHANNELS;
    const FMOD_ADVANCEDSETTINGS& settings = system.advanced;
    if (codec == 7)
        system.MakeDecoderPool(2, 64, settings.maxADPCMcodecs);
    else if (codec == 11)
        system.MakeDecoderPool(1, kFsbMpegBlockSamples, settings.maxMPEGcodecs);
    else
        system.MakeDecoderPool(6, 1024, settings.maxVORBIScodecs);
    return FMOD_OK;
}

FMOD_RESULT Fsb5CanPoint(FMOD_CODEC_STATE* state)
{
    Fsb5Instance* bank = InstanceOf(state);
    return bank != nullptr && (bank->keepAdpcmCompressed || bank->adpcmDecoded || bank->mpeg != nullptr) ? FMOD_ERR_MEMORY_CANTPOINT : FMOD_OK;
}

FMOD_RESULT Fsb5GetBankTag(FMOD_CODEC_STATE* state, uint8_t tag[8])
{
    Fsb5Instance* bank = InstanceOf(state);
    if (bank == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    memcpy(tag, bank->header.bankTag(), 8);
    return FMOD_OK;
}

FMOD_RESULT Fsb5FindSampleChunk(FMOD_CODEC_STATE* state, int subsound, const uint8_t** data, uint32_t* size)
{
    Fsb5Instance* bank = InstanceOf(state);
    if (bank == nullptr || subsound < 0 || size_t(subsound) >= bank->Subsounds().size())
        return FMOD_ERR_INVALID_PARAM;
    const Chunk* chunk = bank->Subsounds()[size_t(subsound)].FirstCodecChunk();
    if (chunk == nullptr)
        return FMOD_ERR_FORMAT;
    *data = chunk->data;
    if (size != nullptr)
        *size = chunk->size;
    return FMOD_OK;
}

FMOD_RESULT Fsb5GetMemoryUsed(FMOD_CODEC_STATE* state, FMOD_CODEC_MEMORYTRACKER* tracker)
{
    Fsb5Instance* bank = InstanceOf(state);
    if (bank == nullptr)
        return FMOD_OK;
    if (tracker == nullptr)
    {
        bank->memoryReported = false;
        return FMOD_OK;
    }
    if (bank->memoryReported)
        return FMOD_OK;
    bank->memoryReported = true;
    const uint64_t subsounds = bank->Subsounds().size();
    uint64_t bytes = subsounds * sizeof(void*);   // the sample-header pointers
    bytes += uint64_t(bank->header.sampleHeadersSize()) + bank->header.nameTableSize();
    bytes += bank->decoded.capacity() * sizeof(int16_t);
    if (bank->mpeg != nullptr)
        bytes += sizeof(FsbMpegStream) + sizeof(FMOD_CODEC_WAVEFORMAT);
    if (bank->vorbis != nullptr)
        bytes += sizeof(FsbVorbisStream) + sizeof(FMOD_CODEC_WAVEFORMAT);
    bytes += subsounds * sizeof(void*);   // the sync-point pointers
    std::lock_guard<std::recursive_mutex> lock(GlobalLock());
    bytes += Fsb5BankRegistry().size() * sizeof(Fsb5SharedBank);
    tracker->bytes += bytes;
    ++tracker->entries;
    return FMOD_OK;
}

int Fsb5OutputChannels(FMOD_CODEC_STATE* state)
{
    Fsb5Instance* bank = InstanceOf(state);
    return bank != nullptr ? bank->maxChannels : 0;
}


int Fsb5SharedBankCount()
{
    std::lock_guard<std::recursive_mutex> lock(GlobalLock());
    return int(Fsb5BankRegistry().size());
}

int Fsb5SharedBankUsers()
{
    std::lock_guard<std::recursive_mutex> lock(GlobalLock());
    int users = 0;
    for (const Fsb5SharedBank& entry : Fsb5BankRegistry())
        users += entry.users;
    return users;
}
} // namespace fmodstandin
