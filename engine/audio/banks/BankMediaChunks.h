// The bank header "BKHD" and the media chunks "DIDX" and "DATA", and the decoding of media to PCM.
#pragma once
#include <cstdint>
#include "engine/audio/banks/AkSoundKit.h"
#include "engine/audio/banks/BankReader.h"
#include "engine/audio/banks/LoadedBank.h"
#include "engine/audio/banks/MediaTable.h"

constexpr uint32_t kCurrentBankVersion = 135;
constexpr uint32_t kOldestBankVersion = 118;

struct BankHeader
{
    uint32_t version = 0;
    uint32_t bankID = 0;
    uint32_t word8 = 0;
    uint16_t alignment = 0;
    uint16_t halfWord14 = 0;
    uint32_t word16 = 0;
};

// What the header fields are combined with by exclusive-or once read; with word 0 the header is
// used as stored.
struct BankHeaderMixing
{
    uint32_t word = 0;
    uint32_t version = 0;
    uint64_t idWord = 0;      // bank ID in the low half, the word after it in the high half
    uint32_t alignment = 0;   // alignment in the low half, the half-word after it in the high half
};
void MixBankHeader(const BankHeaderMixing& mixing, BankHeader* header);

// Sets *older for banks of versions 118 to 134.
AK::AKRESULT ReadBankHeader(BankReader& reader, const BankHeaderMixing& mixing, BankHeader* header, bool* older);
AK::AKRESULT ReadMediaIndex(BankReader& reader, LoadedBank& bank, uint32_t chunkSize, bool inPlace);
// The whole "DATA" payload, kept (in place) or copied, and its media entered into the table.
AK::AKRESULT LoadDataWhole(BankReader& reader, MediaTable& table, LoadedBank& bank, uint32_t chunkSize, bool inPlace);
// Each indexed media into a block of its own (a preparation); with decode, media of the decoded
// formats are turned into PCM. Offsets must not go backwards.
AK::AKRESULT LoadMediaOneByOne(BankReader& reader, MediaTable& table, LoadedBank& bank, uint32_t chunkSize, bool decode);
// Gives back the references a preparation's media hold.
void UnprepareBankMedia(MediaTable& table, LoadedBank& bank);
// One media of a prepared source: one more reference when it has its own block already, else a
// copy of a loaded bank's bytes or the loose file "ID" read by file ID. Streamed media without a
// part in memory, and media of size 0, need nothing.
AK::AKRESULT LoadLooseMedia(BankReader& reader, MediaTable& table, const AK::MediaSourceInfo& source);

// Bytes of a media decoded to PCM: header, "JUNK" padding to 4 bytes, 16-bit samples; 0 for
// formats that are not decoded at load time or whose size cannot be had.
uint32_t DecodedMediaSize(const uint8_t* media, uint32_t mediaSize, uint32_t formatOffset, uint32_t formatSize, uint32_t dataOffset);
// Decodes into destination (of DecodedMediaSize bytes); *headerSize receives the header's length.
AK::AKRESULT DecodeMedia(uint8_t* destination, uint32_t destinationSize, const uint8_t* media, uint32_t mediaSize,
    uint32_t formatOffset, uint32_t dataOffset, uint32_t* headerSize);
