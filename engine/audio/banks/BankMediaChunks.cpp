#include "engine/audio/banks/BankMediaChunks.h"
#include <cstring>
#include "engine/audio/banks/BankCursor.h"
#include "engine/audio/banks/MediaHeader.h"
#include "engine/core/logging/LogAssert.h"

using namespace AK;

namespace
{
void Store16(uint8_t* p, uint16_t v)
{
    std::memcpy(p, &v, 2);
}

// Every entry must lie inside the data; the loader takes media as slots into it.
bool IndexFitsData(const LoadedBank& bank, uint32_t dataSize)
{
    for (uint32_t i = 0; i < bank.mediaCount; ++i)
    {
        const MediaIndexEntry& entry = bank.mediaIndex[i];
        if (entry.mediaID != 0 && (dataSize == 0 || uint64_t(entry.offset) + entry.size > dataSize))
            return false;
    }
    return true;
}
} // namespace

void MixBankHeader(const BankHeaderMixing& mixing, BankHeader* header)
{
    if (mixing.word == 0)
        return;
    header->version ^= mixing.version;
    header->bankID ^= uint32_t(mixing.idWord);
    header->word8 ^= uint32_t(mixing.idWord >> 32);
    header->alignment ^= uint16_t(mixing.alignment);
    header->halfWord14 ^= uint16_t(mixing.alignment >> 16);
}

AKRESULT ReadBankHeader(BankReader& reader, const BankHeaderMixing& mixing, BankHeader* header, bool* older)
{
    uint8_t head[8];
    if (reader.ReadExact(head, 8) != ResultSuccess || std::memcmp(head, "BKHD", 4) != 0)
        return ResultInvalidFile;
    uint32_t size = LoadLE32(head + 4);
    uint8_t bytes[20];
    AKRESULT result = reader.ReadExact(bytes, 20);
    if (result != ResultSuccess)
        return result;
    header->version = LoadLE32(bytes);
    header->bankID = LoadLE32(bytes + 4);
    header->word8 = LoadLE32(bytes + 8);
    header->alignment = LoadLE16(bytes + 12);
    header->halfWord14 = LoadLE16(bytes + 14);
    header->word16 = LoadLE32(bytes + 16);
    MixBankHeader(mixing, header);
    if (size < 20)
        return ResultReadError;
    if (size > 20)
    {
        uint32_t skipped = 0;
        if (reader.Skip(size - 20, &skipped) != ResultSuccess || skipped != size - 20)
            return ResultReadError;
    }
    *older = false;
    if (header->version == kCurrentBankVersion)
        return ResultSuccess;
    if (header->version >= kOldestBankVersion && header->version < kCurrentBankVersion)
    {
        *older = true;
        return ResultSuccess;
    }
    return ResultWrongVersion;
}

AKRESULT ReadMediaIndex(BankReader& reader, LoadedBank& bank, uint32_t chunkSize, bool inPlace)
{
    uint32_t skipped = 0;
    if (bank.registeredMedia != 0 || bank.mediaIndex != nullptr)
        return reader.Skip(chunkSize, &skipped) == ResultSuccess && skipped == chunkSize ? ResultSuccess : ResultInvalidFile;
    uint32_t count = chunkSize / 12;
    if (uint64_t(count) * 12 > reader.BytesLeft())
        return ResultInvalidFile;
    // In place only when the entries can be used where they lie.
    if (inPlace && (reinterpret_cast<uintptr_t>(reader.MemoryPosition()) % alignof(MediaIndexEntry)) == 0)
    {
        const uint8_t* entries = reader.Fetch(count * 12);
        if (entries == nullptr && count != 0)
            return ResultInvalidFile;
        bank.mediaIndex = reinterpret_cast<const MediaIndexEntry*>(entries);
        bank.mediaCount = count;
        return ResultSuccess;
    }
    MediaIndexEntry* entries = static_cast<MediaIndexEntry*>(Malloc(kMemBanks, size_t(count) * 12 + 1, 4));
    if (entries == nullptr)
        return ResultNoMemory;
    AKRESULT result = reader.ReadExact(entries, count * 12);
    if (result != ResultSuccess)
    {
        Free(kMemBanks, entries);
        return result;
    }
    bank.mediaIndex = entries;
    bank.flags |= kBankIndexOwned;
    bank.mediaCount = count;
    return ResultSuccess;
}

AKRESULT LoadDataWhole(BankReader& reader, MediaTable& table, LoadedBank& bank, uint32_t chunkSize, bool inPlace)
{
    if (!IndexFitsData(bank, chunkSize))
    {
        ErrorString("Sound bank media index points outside its data");
        return ResultInvalidFile;
    }
    if (inPlace)
    {
        const uint8_t* data = reader.Fetch(chunkSize);
        if (data == nullptr && chunkSize != 0)
            return ResultInvalidFile;
        bank.dataSize = chunkSize;
        return table.RegisterBankMedia(bank, data);
    }
    if (chunkSize == 0)
        return table.RegisterBankMedia(bank, nullptr);
    if (chunkSize > reader.BytesLeft())
        return ResultInvalidFile;
    uint8_t* block = static_cast<uint8_t*>(Malloc(kMemMedia, chunkSize, bank.alignment));
    if (block == nullptr)
        return ResultNoMemory;
    uint32_t delivered = 0;
    AKRESULT result = reader.Read(block, chunkSize, &delivered);
    if (result != ResultSuccess || delivered != chunkSize)
    {
        Free(kMemMedia, block);
        return ResultInvalidFile;
    }
    Free(kMemMedia, bank.dataBlock);
    bank.dataBlock = block;
    bank.dataSize = chunkSize;
    return table.RegisterBankMedia(bank, block);
}

namespace
{
// Replaces the block with its PCM form when the media is of a format decoded at load time.
void DecodeInPlace(uint8_t*& block, uint32_t& size)
{
    MediaHeaderInfo info;
    if (ParseMediaHeader(block, size, &info, nullptr, kMediaHeaderKeepChannelWord) != ResultSuccess
        || uint64_t(info.dataOffset) + info.dataSize > size)
        return;
    uint32_t decodedSize = DecodedMediaSize(block, size, info.formatOffset, info.formatSize, info.dataOffset);
    if (decodedSize == 0)
        return;
    uint8_t* decoded = static_cast<uint8_t*>(Malloc(kMemMedia, decodedSize, 16));
    uint32_t header = 0;
    if (decoded == nullptr || DecodeMedia(decoded, decodedSize, block, size, info.formatOffset, info.dataOffset, &header) != ResultSuccess)
    {
        Free(kMemMedia, decoded);
        return;
    }
    Free(kMemMedia, block);
    block = decoded;
    size = decodedSize;
}
} // namespace

AKRESULT LoadMediaOneByOne(BankReader& reader, MediaTable& table, LoadedBank& bank, uint32_t chunkSize, bool decode)
{
    uint64_t position = 0;
    AKRESULT result = ResultSuccess;
    uint32_t handled = 0;
    for (; handled < bank.mediaCount && result == ResultSuccess; ++handled)
    {
        const MediaIndexEntry& index = bank.mediaIndex[handled];
        if (index.mediaID == 0)
            continue;
        if (index.offset < position || uint64_t(index.offset) + index.size > chunkSize)
        {
            result = ResultInvalidFile;
            break;
        }
        // The entry's reference keeps it while the file is read without the media lock.
        MediaEntry* entry = table.FindOrCreate(index.mediaID);
        uint8_t* block = nullptr;
        uint32_t size = index.size;
        {
            Mutex::AutoLock lock(table.Lock());
            if (entry->ownData != nullptr)
                continue;
            if (!entry->slots.empty())
            {
                // Already in a loaded bank: copied from memory instead of read again.
                size = entry->slots.front().size;
                block = static_cast<uint8_t*>(Malloc(kMemMedia, size, 16));
                if (block != nullptr)
                    std::memcpy(block, entry->slots.front().data, size);
            }
        }
        if (block == nullptr)
        {
            block = static_cast<uint8_t*>(Malloc(kMemMedia, size, 16));
            uint32_t skipped = 0, delivered = 0;
            uint32_t gap = static_cast<uint32_t>(index.offset - position);
            if (block != nullptr && (reader.Skip(gap, &skipped) != ResultSuccess || skipped != gap
                || reader.Read(block, size, &delivered) != ResultSuccess || delivered != size))
                result = ResultFail;
            position = uint64_t(index.offset) + index.size;
            if (result == ResultSuccess && decode && block != nullptr)
                DecodeInPlace(block, size);
        }
        if (block == nullptr && result == ResultSuccess)
            result = ResultNoMemory;
        if (result != ResultSuccess)
        {
            Free(kMemMedia, block);
            table.ReleaseByID(index.mediaID);
            break;
        }
        Mutex::AutoLock lock(table.Lock());
        entry->ownData = block;
        entry->ownSize = size;
        entry->category = kMemMedia;
    }
    if (result != ResultSuccess)
    {
        // The failed entry gave its reference back already.
        for (uint32_t i = 0; i < handled; ++i)
        {
            if (bank.mediaIndex[i].mediaID != 0)
                table.ReleaseByID(bank.mediaIndex[i].mediaID);
        }
        return result;
    }
    uint32_t skipped = 0;
    uint32_t rest = static_cast<uint32_t>(chunkSize - position);
    if (reader.Skip(rest, &skipped) != ResultSuccess || skipped != rest)
        return ResultFail;
    bank.registeredMedia = handled;
    bank.flags |= kBankMediaOneByOne;
    return ResultSuccess;
}

void UnprepareBankMedia(MediaTable& table, LoadedBank& bank)
{
    if ((bank.flags & kBankMediaOneByOne) == 0)
        return;
    for (uint32_t i = 0; i < bank.registeredMedia; ++i)
    {
        if (bank.mediaIndex[i].mediaID != 0)
            table.ReleaseByID(bank.mediaIndex[i].mediaID);
    }
    bank.registeredMedia = 0;
    bank.flags &= ~kBankMediaOneByOne;
}

AKRESULT LoadLooseMedia(BankReader& reader, MediaTable& table, const MediaSourceInfo& source)
{
    if (!source.HoldsMemory())
        return ResultSuccess;
    MediaEntry* entry = table.FindOrCreate(source.sourceID);
    const uint32_t codec = source.pluginID >> 16;
    const MemoryCategory category = codec == 3 ? kMemMediaDevice : kMemMedia;
    uint8_t* block = nullptr;
    uint32_t size = source.mediaSize;
    {
        Mutex::AutoLock lock(table.Lock());
        if (entry->ownData != nullptr)
            return ResultSuccess;
        if (!entry->slots.empty())
        {
            size = entry->slots.front().size;
            block = static_cast<uint8_t*>(Malloc(category, size, 16));
            if (block != nullptr)
                std::memcpy(block, entry->slots.front().data, size);
        }
    }
    AKRESULT result = ResultSuccess;
    if (block == nullptr)
    {
        block = static_cast<uint8_t*>(Malloc(category, size, 16));
        const bool languageSpecific = (source.flags & MediaSourceInfo::kLanguageSpecific) != 0 || codec == 0;
        if (block == nullptr || reader.OpenByFileID(source.fileID, 0, codec, nullptr, languageSpecific) != ResultSuccess ||
            reader.ReadExact(block, size) != ResultSuccess)
            result = ResultFail;
        reader.Close();
    }
    if (result != ResultSuccess)
    {
        Free(category, block);
        table.ReleaseByID(source.sourceID);
        return result;
    }
    Mutex::AutoLock lock(table.Lock());
    entry->ownData = block;
    entry->ownSize = size;
    entry->category = category;
    return ResultSuccess;
}

uint32_t DecodedMediaSize(const uint8_t* media, uint32_t mediaSize, uint32_t formatOffset, uint32_t formatSize, uint32_t dataOffset)
{
    if (formatSize < 28 || uint64_t(formatOffset) + formatSize > mediaSize || dataOffset > mediaSize || dataOffset < 8)
        return 0;
    const uint8_t* format = media + formatOffset;
    uint16_t tag = LoadLE16(format);
    if (tag != 0xFFFF && tag != 0x3040)
        return 0;
    uint32_t remainder = dataOffset % 4;
    uint64_t size = uint64_t(dataOffset) + (remainder != 0 ? 12 - remainder : 0) + 2ull * LoadLE16(format + 2) * LoadLE32(format + 24);
    // Decoded media stay far below this; anything above comes from a damaged header.
    constexpr uint64_t kMaximumDecodedSize = 256ull << 20;
    return size > kMaximumDecodedSize ? 0 : static_cast<uint32_t>(size);
}

AKRESULT DecodeMedia(uint8_t* destination, uint32_t destinationSize, const uint8_t* media, uint32_t mediaSize,
    uint32_t formatOffset, uint32_t dataOffset, uint32_t* headerSize)
{
    if (dataOffset < 8 || dataOffset > mediaSize || formatOffset + 16 > dataOffset || dataOffset + 12 > destinationSize)
        return ResultInvalidParameter;
    uint16_t tag = LoadLE16(media + formatOffset);
    uint32_t plugin = tag == 0xFFFF ? 0x40001 : tag == 0x3041 ? 0x140001 : tag == 0x3040 ? 0x130001 : 0x1;
    Decoder* decoder = CreateDecoder(plugin);
    if (decoder == nullptr)
        return ResultNoMemory;
    std::memcpy(destination, media, dataOffset);
    uint8_t* format = destination + formatOffset;
    uint16_t channels = LoadLE16(format + 2);
    Store16(format, 0xFFFE);
    Store16(format + 14, 16);
    Store16(format + 12, static_cast<uint16_t>(2 * channels));
    uint32_t header = dataOffset;
    uint32_t remainder = dataOffset % 4;
    if (remainder != 0)
    {
        // A "JUNK" chunk brings the samples to a 4-byte boundary; the "data" head moves after it.
        uint8_t dataHead[8];
        std::memcpy(dataHead, destination + dataOffset - 8, 8);
        uint32_t junk = 4 - remainder;
        std::memcpy(destination + dataOffset - 8, "JUNK", 4);
        std::memcpy(destination + dataOffset - 4, &junk, 4);
        std::memset(destination + dataOffset, 0, junk);
        std::memcpy(destination + dataOffset + junk, dataHead, 8);
        header = dataOffset - remainder + 12;
    }
    uint32_t written = 0;
    AKRESULT result;
    {
        EngineLock lock;
        result = decoder->DecodeAll(media, mediaSize, destination + header, destinationSize - header, &written);
    }
    std::memcpy(destination + header - 4, &written, 4);
    delete decoder;
    *headerSize = header;
    return result;
}
