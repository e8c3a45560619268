// The Vorbis reader of sample banks ("FMOD Vorbis Codec"): bare Vorbis packets with a size prefix,
// no Ogg pages and no identification header. Setup headers are parsed once per key into a
// process-wide registry shared by reference count; the packets are decoded by libvorbis, which is
// handed an identification header made from the subsound's channels and rate and the block sizes
// 256 and 2048, an empty comment header and the setup header. Seeking uses the bank's per-second
// seek table.
#pragma once
#include <cstdint>
#include <memory>
#include "engine/audio/fmod/FMODApi.h"

namespace fmodstandin
{
constexpr uint32_t kFsbVorbisMaxPacket = 6144;

// Registers the setup header of a key, or adds a reference to a registered one. Without data the
// header comes from the built-in table.
FMOD_RESULT FsbVorbisAcquireSetupHeader(int channels, int frequency, uint32_t key, const uint8_t* data, uint32_t size);
// Drops a reference; the last one frees the setup. 33 for a key that is not registered.
FMOD_RESULT FsbVorbisReleaseSetupHeader(uint32_t key);
// Tests: the references a key holds (0: not registered).
int FsbVorbisSetupReferences(uint32_t key);

// A built-in setup header: the data, or `length` bytes of the base with `patchLength` bytes of
// the data written over it at `patchOffset`.
struct FsbVorbisKnownSetup
{
    const uint8_t* data;
    uint32_t length;
    uint32_t key;
    const uint8_t* base;
    int32_t patchOffset;
    int32_t patchLength;
};
const FsbVorbisKnownSetup* FsbVorbisKnownSetups(size_t* count);

struct FsbVorbisDecoder;

// One bank's Vorbis reader, re-targeted to a subsound before each positioning and then read.
// It reads through the bank's file; offsets are the file's.
class FsbVorbisStream
{
public:
    FsbVorbisStream(FMOD_CODEC_STATE& file, uint32_t prefixWidth, uint32_t prefixLength);
    ~FsbVorbisStream();
    FsbVorbisStream(const FsbVorbisStream&) = delete;
    FsbVorbisStream& operator=(const FsbVorbisStream&) = delete;

    // seekTable: `seekEntries` pairs {sample position, byte offset from dataStart}.
    FMOD_RESULT FsbVorbisOpenStream(int channels, int frequency, uint32_t key, const uint8_t* seekTable, uint32_t seekEntries, uint32_t dataStart, uint32_t dataEnd);
    FMOD_RESULT SetPosition(uint32_t position);
    // Drops the frames decoded but not delivered and restarts the synthesis.
    void Reset();
    // Interleaved 16-bit frames; a request below one frame delivers 0.
    FMOD_RESULT Read(void* destination, uint32_t size, uint32_t* delivered);
    // The packets decoded since the last positioning.
    uint32_t PacketCount() const { return m_PacketCount; }

private:
    FMOD_RESULT FsbVorbisReadPacketSize(uint32_t* size);
    FMOD_RESULT ReadBytes(uint32_t offset, void* buffer, uint32_t size);
    FMOD_RESULT DecodeNextPacket();
    void DropPending(uint32_t frames);
    void ReleaseHeldSetup();

    FMOD_CODEC_STATE& m_File;
    uint32_t m_PrefixWidth;
    uint32_t m_PrefixLength;
    int m_Channels = 0;
    int m_Frequency = 0;
    uint32_t m_Key = 0;
    const uint8_t* m_SeekTable = nullptr;
    uint32_t m_SeekEntries = 0;
    uint32_t m_DataStart = 0;
    uint32_t m_DataEnd = 0;
    uint32_t m_Next = 0;            // file offset of the next packet's size prefix
    uint32_t m_PacketCount = 0;
    std::unique_ptr<FsbVorbisDecoder> m_Decoder;
    uint32_t m_HeldKey = 0;
    bool m_HoldsSetup = false;
};

// The reader as a kit codec over a state whose plugin data is an FsbVorbisStream: it never opens
// a file itself (25); the bank reader drives it through read and set position.
const FMOD_CODEC_DESCRIPTION& FsbVorbisCodecDescription();
} // namespace fmodstandin
