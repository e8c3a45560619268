#include "engine/files/archive/ArchiveStorageReader.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <thread>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/text/StringFormat.h"
#include "engine/files/archive/LzmaDecompressor.h"

namespace
{
constexpr uint32_t kNoBlock = 0xFFFFFFFF;
// Streamed blocks are decoded, and their stored bytes fetched, in pieces of this size, so
// memory stays bounded however long the stream.
constexpr uint64_t kStreamChunkSize = 0x10000;
// The web form's LZMA stream: 5 property bytes, then 8 bytes that are not part of the data.
constexpr uint64_t kLzmaSizeFieldSize = 8;

enum DecodeStatus : int
{
    kDecodeDone = 0,
    kDecodeShort = 1,
    kDecodeError = -1,
    kDecodeReadError = -2,
};

int TypeOf(const ArchiveStorageBlock& block)
{
    return int(block.flags & kArchiveBlockCompressionMask);
}

bool IsStreamed(const ArchiveStorageBlock& block)
{
    return (block.flags & kArchiveBlockStreamed) != 0;
}

uint32_t SaturatingFloatToUInt32(float value)
{
    if (!(value > 0.0f))
        return 0;   // also NaN
    return value >= 4294967296.0f ? UINT32_MAX : uint32_t(value);
}
}

struct ArchiveStorageReader::CachedBlock
{
    explicit CachedBlock(MemLabelId label) : decoded(label), input(label) {}

    uint32_t blockIndex = kNoBlock;
    uint64_t chunkStart = 0;          // offset in the block of decoded[0]
    dynamic_array<uint8_t> decoded;   // the whole block, or a streamed block's current chunk
    std::atomic<int> users{0};        // readers copying from this entry
    std::atomic<int> exclusive{0};    // taken while retargeted or decoded, and while a streamed entry is read
    int stamp = 0;                    // last use; smaller is older
    void* streamContext = nullptr;    // of the block type's decompressor
    dynamic_array<uint8_t> input;     // stored bytes fetched for decoding
    uint64_t inputConsumed = 0;
    uint64_t inputFetched = 0;
    Mutex decodeMutex;                // held while a normal block is decoded, so its readers can wait
};

ArchiveStorageReader* ArchiveStorageReader::Create(MemLabelId label)
{
    return REDER_NEW(ArchiveStorageReader, label)(label);
}

ArchiveStorageReader::ArchiveStorageReader(MemLabelId label)
    : ThreadSharedObject(label)
    , m_Nodes(label)
    , m_UncompressedOffsets(label)
    , m_StoredOffsets(label)
    , m_ChunkSizeHint(0)
    , m_DirectoryBytes(label)
    , m_DirectoryRead(false)
    , m_DirectoryUnreadable(false)
    , m_CloseWhenUnused(true)
    , m_DataOffset(0)
    , m_OpenCount(0)
    , m_FileOpen(false)
    , m_MountPrefix(label)
    , m_MountDirectory(label)
    , m_SkipLzmaSizeField(false)
    , m_Cache(label)
    , m_NextStamp(0)
{
    for (std::atomic<IDecompressor*>& decompressor : m_Decompressors)
        decompressor.store(nullptr, std::memory_order_relaxed);
}

ArchiveStorageReader::~ArchiveStorageReader()
{
    DestroyCachedBlocks();
    for (std::atomic<IDecompressor*>& decompressor : m_Decompressors)
        REDER_DELETE(decompressor.load(std::memory_order_relaxed), m_Label);
    m_File.Close();
}

int ArchiveStorageReader::OpenArchive(const FileEntry& entry, uint64_t archiveOffset, bool closeWhenUnused, bool logErrors)
{
    m_Entry = entry;
    m_CloseWhenUnused = closeWhenUnused;
    if (!OpenFile(logErrors))
    {
        CloseFile();
        return kArchiveReadInvalid;
    }

    ArchiveLayout layout;
    int result;
    {
        Mutex::AutoLock lock(m_FileMutex);
        result = ReadArchiveLayout(m_File, archiveOffset, layout);
    }
    if (result != kArchiveReadDone)
    {
        if (result == kArchiveReadInvalid && logErrors)
            ErrorString(FormatString("Unable to read header from archive file: %s", m_Entry.GetPath()).c_str());
        CloseFile();
        return result;
    }
    m_Header = layout.header;
    m_BlockInfo.blocks.swap(layout.blockInfo.blocks);
    std::memcpy(m_BlockInfo.hash, layout.blockInfo.hash, sizeof(m_BlockInfo.hash));
    m_Nodes.swap(layout.nodes);
    m_DirectoryRead.store(layout.directoryRead, std::memory_order_release);
    m_SkipLzmaSizeField = layout.skipLzmaSizeField;
    m_DataOffset = archiveOffset + GetArchiveDataOffset(m_Header);   // checked by the layout reader

    const size_t count = m_BlockInfo.blocks.size();
    m_UncompressedOffsets.resize_uninitialized(count + 1);
    m_StoredOffsets.resize_uninitialized(count + 1);
    m_UncompressedOffsets[0] = 0;
    m_StoredOffsets[0] = 0;
    uint32_t largestStored = 0x10000;
    float smallestRatio = FLT_MAX;
    for (size_t i = 0; i < count; ++i)
    {
        const ArchiveStorageBlock& block = m_BlockInfo.blocks[i];
        m_UncompressedOffsets[i + 1] = m_UncompressedOffsets[i] + block.uncompressedSize;
        m_StoredOffsets[i + 1] = m_StoredOffsets[i] + block.compressedSize;
        if (!IsStreamed(block))
            largestStored = std::max(largestStored, block.compressedSize);
        if (block.uncompressedSize != 0)
            smallestRatio = std::min(smallestRatio, float(block.compressedSize) / float(block.uncompressedSize));
    }
    // The converter sizes its receive buffer by this: the largest stored block, scaled up by
    // the best compression ratio seen.
    m_ChunkSizeHint = count == 0 ? 0 : SaturatingFloatToUInt32(float(largestStored) / smallestRatio);
    return kArchiveReadDone;
}

bool ArchiveStorageReader::OpenFile(bool logErrors)
{
    Mutex::AutoLock lock(m_FileMutex);
    ++m_OpenCount;
    if (m_FileOpen)
        return true;
    m_FileOpen = m_File.Open(m_Entry, kFileRead, 0);
    if (!m_FileOpen && logErrors)
        ErrorString(FormatString("Unable to open archive file: %s", m_Entry.GetPath()).c_str());
    return m_FileOpen;
}

void ArchiveStorageReader::CloseFile()
{
    if (!m_CloseWhenUnused)
        return;
    // The cache mutex first, as on every path that holds both.
    Mutex::AutoLock cacheLock(m_CacheMutex);
    Mutex::AutoLock lock(m_FileMutex);
    if (m_OpenCount == 0 || --m_OpenCount != 0)
        return;
    m_File.Close();
    m_FileOpen = false;
    DestroyCachedBlocks();
}

bool ArchiveStorageReader::FindBlockIndex(uint64_t offset, uint32_t& index) const
{
    if (m_UncompressedOffsets.empty() || offset >= m_UncompressedOffsets.back())
        return false;
    const uint64_t* above = std::upper_bound(m_UncompressedOffsets.begin(), m_UncompressedOffsets.end(), offset);
    index = uint32_t(above - m_UncompressedOffsets.begin() - 1);
    return true;
}

IDecompressor* ArchiveStorageReader::GetDecompressor(int type)
{
    if (type == kCompressionNone)
        return nullptr;
    if (type >= kCompressionTypeCount)
        return CreateDecompressor(type, m_Label);   // logs that the type is not supported
    IDecompressor* decompressor = m_Decompressors[type].load(std::memory_order_acquire);
    if (decompressor != nullptr)
        return decompressor;
    Mutex::AutoLock lock(m_CacheMutex);
    decompressor = m_Decompressors[type].load(std::memory_order_relaxed);
    if (decompressor == nullptr)
    {
        decompressor = CreateDecompressor(type, m_Label);
        m_Decompressors[type].store(decompressor, std::memory_order_release);
    }
    return decompressor;
}

bool ArchiveStorageReader::ReadData(uint64_t offset, uint64_t size, void* destination, uint64_t& bytesRead)
{
    bytesRead = 0;
    uint32_t index = 0;
    if (!FindBlockIndex(offset, index))
        return false;
    uint8_t* out = static_cast<uint8_t*>(destination);
    uint64_t done = 0;
    uint64_t offsetInBlock = offset - m_UncompressedOffsets[index];
    for (; done < size && index < m_BlockInfo.blocks.size(); ++index, offsetInBlock = 0)
    {
        const uint64_t blockSize = Block(index).uncompressedSize;
        if (blockSize == 0)
            continue;   // holds nothing, whatever its stored bytes say
        const uint64_t wanted = std::min(blockSize - offsetInBlock, size - done);
        uint64_t got = 0;
        const bool read = offsetInBlock == 0 && wanted == blockSize ? ReadWholeBlock(index, out + done, got) : ReadBlockRange(index, offsetInBlock, wanted, out + done, got);
        if (!read)
            return false;
        done += got;
        if (got < wanted)
            break;
    }
    if (done != 0 && !IsDirectoryRead())
        FeedDirectoryData(offset, out, done);
    bytesRead = done;
    return true;
}

bool ArchiveStorageReader::ReadWholeBlock(uint32_t index, uint8_t* destination, uint64_t& bytesRead)
{
    bytesRead = 0;
    const ArchiveStorageBlock& block = Block(index);
    if (TypeOf(block) == kCompressionNone)
    {
        // Never past the block's own stored bytes.
        const uint64_t length = std::min(block.uncompressedSize, block.compressedSize);
        return ReadStoredBytes(m_StoredOffsets[index], length, destination, bytesRead) >= 0;
    }
    // Decoded straight into the caller's buffer through an entry that only borrows it.
    CachedBlock entry(m_Label);
    entry.decoded.assign_external(destination, 0, block.uncompressedSize);
    RetargetCachedBlock(entry, index);
    const int status = IsStreamed(block) ? DecodeStreamChunk(entry, block.uncompressedSize) : DecodeBlock(entry);
    if (status == kDecodeDone)
        bytesRead = block.uncompressedSize;
    else if (status == kDecodeShort && IsStreamed(block))
        bytesRead = entry.decoded.size();
    RetargetCachedBlock(entry, kNoBlock);   // ends its stream
    return status >= 0;
}

bool ArchiveStorageReader::ReadBlockRange(uint32_t index, uint64_t offsetInBlock, uint64_t length, uint8_t* destination, uint64_t& bytesRead)
{
    bytesRead = 0;
    const ArchiveStorageBlock& block = Block(index);
    if (TypeOf(block) == kCompressionNone)
    {
        if (offsetInBlock >= block.compressedSize)
            return true;
        length = std::min<uint64_t>(length, block.compressedSize - offsetInBlock);
        return ReadStoredBytes(m_StoredOffsets[index] + offsetInBlock, length, destination, bytesRead) >= 0;
    }

    int status = kDecodeDone;
    CachedBlock* entry = FindCachedBlock(index, offsetInBlock);
    if (entry == nullptr)
        entry = AcquireCachedBlock(index, status);
    if (entry == nullptr)
        return status >= 0;

    uint64_t copied = 0;
    while (copied < length)
    {
        const uint64_t position = offsetInBlock + copied;
        // Only a streamed entry ends before the block does; it moves on chunk by chunk.
        while (position >= entry->chunkStart + entry->decoded.size() && status >= 0)
        {
            status = DecodeStreamChunk(*entry, kStreamChunkSize);
            if (entry->decoded.empty())
                break;
        }
        if (position >= entry->chunkStart + entry->decoded.size())
            break;
        const uint64_t inChunk = position - entry->chunkStart;
        const uint64_t count = std::min(length - copied, entry->decoded.size() - inChunk);
        std::memcpy(destination + copied, entry->decoded.data() + inChunk, size_t(count));
        copied += count;
    }
    ReleaseCachedBlock(*entry);
    bytesRead = copied;
    return status >= 0;
}

ArchiveStorageReader::CachedBlock* ArchiveStorageReader::FindCachedBlock(uint32_t index, uint64_t offsetInBlock)
{
    const bool streamed = IsStreamed(Block(index));
    Mutex::AutoLock lock(m_CacheMutex);
    for (CachedBlock* entry : m_Cache)
    {
        if (entry->blockIndex != index)
            continue;
        if (!streamed)
        {
            // Shared: wait until whoever decodes it is done, without holding the cache.
            entry->users.fetch_add(1);
            m_CacheMutex.Unlock();
            while (entry->exclusive.load() != 0)
            {
                entry->decodeMutex.BlockUntilUnlocked();
                std::this_thread::yield();
            }
            m_CacheMutex.Lock();
            if (entry->blockIndex != index)   // its decode failed
            {
                entry->users.fetch_sub(1);
                return nullptr;
            }
            entry->stamp = m_NextStamp.fetch_add(1);
            return entry;
        }
        // A streamed entry serves one reader, and only when its chunk reaches the offset.
        int expected = 0;
        if (!entry->exclusive.compare_exchange_strong(expected, 1))
            continue;
        if (entry->chunkStart <= offsetInBlock && offsetInBlock <= entry->chunkStart + entry->decoded.size())
        {
            entry->users.fetch_add(1);
            entry->stamp = m_NextStamp.fetch_add(1);
            return entry;
        }
        entry->exclusive.store(0);
    }
    return nullptr;
}

ArchiveStorageReader::CachedBlock* ArchiveStorageReader::AcquireCachedBlock(uint32_t index, int& status)
{
    const bool streamed = IsStreamed(Block(index));
    CachedBlock* entry = nullptr;
    {
        Mutex::AutoLock lock(m_CacheMutex);
        // Flags and users change only under this mutex (releases aside), so an idle entry seen
        // here stays idle until taken. The cache grows only while every entry is busy.
        for (CachedBlock* candidate : m_Cache)
        {
            if (candidate->users.load() == 0 && candidate->exclusive.load() == 0 && (entry == nullptr || candidate->stamp < entry->stamp))
                entry = candidate;
        }
        if (entry == nullptr)
        {
            entry = REDER_NEW(CachedBlock, m_Label)(m_Label);
            m_Cache.push_back(entry);
        }
        entry->exclusive.store(1);
        RetargetCachedBlock(*entry, index);
        entry->users.store(1);
    }
    // Taken outside the cache mutex; a reader that finds the entry before this spins briefly.
    if (!streamed)
        entry->decodeMutex.Lock();

    status = streamed ? DecodeStreamChunk(*entry, kStreamChunkSize) : DecodeBlock(*entry);
    if (status == kDecodeDone || (status == kDecodeShort && streamed))
    {
        if (!streamed)
        {
            entry->exclusive.store(0);
            entry->decodeMutex.Unlock();
        }
        return entry;
    }
    // A failed decode is not kept: a later read tries again.
    {
        Mutex::AutoLock lock(m_CacheMutex);
        RetargetCachedBlock(*entry, kNoBlock);
        entry->users.fetch_sub(1);
        entry->exclusive.store(0);
    }
    if (!streamed)
        entry->decodeMutex.Unlock();
    return nullptr;
}

void ArchiveStorageReader::RetargetCachedBlock(CachedBlock& entry, uint32_t index)
{
    const bool hadStream = entry.blockIndex != kNoBlock && entry.streamContext != nullptr;
    const bool wantsStream = index != kNoBlock && IsStreamed(Block(index)) && TypeOf(Block(index)) != kCompressionNone;
    if (hadStream && (!wantsStream || TypeOf(Block(index)) != TypeOf(Block(entry.blockIndex))))
    {
        if (IDecompressor* decompressor = GetDecompressor(TypeOf(Block(entry.blockIndex))))
            decompressor->DestroyStream(entry.streamContext);
        entry.streamContext = nullptr;
    }
    entry.blockIndex = index;
    entry.chunkStart = 0;
    entry.decoded.resize_uninitialized(0);
    if (wantsStream)
    {
        if (IDecompressor* decompressor = GetDecompressor(TypeOf(Block(index))))
            decompressor->CreateStream(entry.streamContext, Block(index).uncompressedSize);
    }
    entry.input.resize_uninitialized(0);
    entry.inputConsumed = 0;
    entry.inputFetched = 0;
    entry.stamp = m_NextStamp.fetch_add(1);
}

void ArchiveStorageReader::ReleaseCachedBlock(CachedBlock& entry)
{
    // Read before letting go: an entry nobody holds may be retargeted at once.
    const bool streamed = IsStreamed(Block(entry.blockIndex));
    entry.users.fetch_sub(1);
    if (streamed)
        entry.exclusive.store(0);
}

void ArchiveStorageReader::DestroyCachedBlocks()
{
    Mutex::AutoLock lock(m_CacheMutex);
    for (CachedBlock* entry : m_Cache)
    {
        RetargetCachedBlock(*entry, kNoBlock);
        REDER_DELETE(entry, m_Label);
    }
    m_Cache.clear_and_free();
}

int ArchiveStorageReader::DecodeBlock(CachedBlock& entry)
{
    const ArchiveStorageBlock& block = Block(entry.blockIndex);
    IDecompressor* decompressor = GetDecompressor(TypeOf(block));
    if (decompressor == nullptr && TypeOf(block) != kCompressionNone)
        return kDecodeError;
    entry.decoded.resize_uninitialized(block.uncompressedSize);
    const uint64_t storedOffset = m_StoredOffsets[entry.blockIndex];
    uint64_t got = 0;
    if (decompressor == nullptr || block.compressedSize == block.uncompressedSize)
    {
        // Taken as stored, whatever the type says.
        if (block.compressedSize < block.uncompressedSize)
            return kDecodeError;
        const int status = ReadStoredBytes(storedOffset, block.uncompressedSize, entry.decoded.data(), got);
        if (status != kDecodeDone)
            return status;
    }
    else
    {
        entry.input.resize_uninitialized(block.compressedSize);
        const int status = ReadStoredBytes(storedOffset, block.compressedSize, entry.input.data(), got);
        if (status != kDecodeDone)
            return status;
        uint64_t consumed = block.compressedSize;
        uint64_t produced = block.uncompressedSize;
        if (!decompressor->Decompress(entry.input.data(), consumed, entry.decoded.data(), produced) || produced != block.uncompressedSize)
            return kDecodeError;
    }
    entry.chunkStart = 0;
    return kDecodeDone;
}

int ArchiveStorageReader::DecodeStreamChunk(CachedBlock& entry, uint64_t chunkSize)
{
    const ArchiveStorageBlock& block = Block(entry.blockIndex);
    IDecompressor* decompressor = GetDecompressor(TypeOf(block));
    if (decompressor == nullptr && TypeOf(block) != kCompressionNone)
        return kDecodeError;

    entry.chunkStart += entry.decoded.size();
    const uint64_t wanted = std::min<uint64_t>(chunkSize, block.uncompressedSize - entry.chunkStart);
    entry.decoded.resize_uninitialized(size_t(wanted));
    if (wanted == 0)
        return kDecodeDone;

    const uint64_t storedOffset = m_StoredOffsets[entry.blockIndex];
    int status = kDecodeDone;
    uint64_t produced = 0;
    while (produced < wanted)
    {
        if (entry.inputConsumed == entry.input.size() && entry.inputFetched < block.compressedSize)
        {
            const uint64_t piece = std::min<uint64_t>(kStreamChunkSize, block.compressedSize - entry.inputFetched);
            entry.input.resize_uninitialized(size_t(piece));
            uint64_t got = 0;
            if (ReadStoredBytes(storedOffset + entry.inputFetched, piece, entry.input.data(), got) == kDecodeReadError)
            {
                status = kDecodeReadError;
                break;
            }
            entry.input.resize_uninitialized(size_t(got));
            entry.inputConsumed = 0;
            entry.inputFetched += got;
        }
        const uint64_t available = entry.input.size() - entry.inputConsumed;
        const bool finish = entry.inputFetched == block.compressedSize && entry.chunkStart + wanted == block.uncompressedSize;
        if (available == 0 && !(finish && decompressor != nullptr))
        {
            status = kDecodeShort;
            break;
        }
        const uint8_t* input = entry.input.data() + entry.inputConsumed;
        if (decompressor == nullptr)
        {
            const uint64_t count = std::min(available, wanted - produced);
            std::memcpy(entry.decoded.data() + produced, input, size_t(count));
            entry.inputConsumed += count;
            produced += count;
            continue;
        }
        uint64_t consumed = available;
        uint64_t made = wanted - produced;
        if (!decompressor->DecompressStream(entry.streamContext, available != 0 ? input : nullptr, consumed, entry.decoded.data() + produced, made, finish))
        {
            status = kDecodeError;
            break;
        }
        if (consumed == 0 && made == 0)
        {
            status = kDecodeShort;
            break;
        }
        entry.inputConsumed += consumed;
        produced += made;
    }
    entry.decoded.resize_uninitialized(size_t(produced));
    return status;
}

int ArchiveStorageReader::ReadStoredBytes(uint64_t storedOffset, uint64_t length, uint8_t* destination, uint64_t& bytesRead)
{
    bytesRead = 0;
    if (length == 0)
        return kDecodeDone;
    Mutex::AutoLock lock(m_FileMutex);
    uint64_t position = m_DataOffset + storedOffset;
    if (m_SkipLzmaSizeField)
    {
        if (storedOffset < kLzmaPropertiesSize)
        {
            const uint64_t head = std::min<uint64_t>(length, kLzmaPropertiesSize - storedOffset);
            m_File.ReadAt(position, head, destination, bytesRead);
            if (bytesRead < head || head == length)
                return bytesRead == length ? kDecodeDone : (m_File.GetEntry().error != 0 ? kDecodeReadError : kDecodeShort);
            destination += head;
            length -= head;
            position += head;
        }
        position += kLzmaSizeFieldSize;
    }
    uint64_t got = 0;
    m_File.ReadAt(position, length, destination, got);
    bytesRead += got;
    if (got == length)
        return kDecodeDone;
    return m_File.GetEntry().error != 0 ? kDecodeReadError : kDecodeShort;
}

void ArchiveStorageReader::FeedDirectoryData(uint64_t offset, const uint8_t* bytes, uint64_t size)
{
    Mutex::AutoLock lock(m_DirectoryMutex);
    if (IsDirectoryRead() || m_DirectoryUnreadable)
        return;
    if (offset == 0 && m_DirectoryBytes.empty() && TryParseDirectory(bytes, size))
        return;
    // Collected only from offset 0 on without gaps: a gap would read as a different node list.
    const uint64_t collected = m_DirectoryBytes.size();
    if (offset > collected || size <= collected - offset)
        return;
    m_DirectoryBytes.insert(m_DirectoryBytes.end(), bytes + (collected - offset), bytes + size);
    if (TryParseDirectory(m_DirectoryBytes.data(), m_DirectoryBytes.size()) || m_DirectoryUnreadable)
        m_DirectoryBytes.clear_and_free();
}

bool ArchiveStorageReader::TryParseDirectory(const uint8_t* bytes, uint64_t size)
{
    FileAccessor memory;
    if (!OpenMemoryAccessor(memory, bytes, size))
        return false;
    const int result = ReadArchiveDirectory(memory, m_Header.signature, m_Nodes, m_UncompressedOffsets.back());
    if (result == kArchiveReadInvalid)
        m_DirectoryUnreadable = true;
    if (result != kArchiveReadDone)
        return false;
    m_DirectoryRead.store(true, std::memory_order_release);
    return true;
}

bool ArchiveStorageReader::ReadDirectory()
{
    dynamic_array<uint8_t> piece(kMemTempAlloc);
    piece.resize_uninitialized(kStreamChunkSize);
    uint64_t offset = 0;
    uint64_t got = 0;
    while (!IsDirectoryRead() && !m_DirectoryUnreadable && ReadData(offset, piece.size(), piece.data(), got) && got != 0)
        offset += got;
    return IsDirectoryRead();
}

bool ArchiveStorageReader::GetNodeFileRange(const ArchiveNode& node, core::string& path, uint64_t& offset, uint64_t& size)
{
    FileEntry entry(m_Entry);
    core::string filePath(kMemFile);
    uint64_t baseOffset = 0;
    uint64_t baseSize = 0;
    if (!entry.Locate(filePath, baseOffset, baseSize))
        return false;
    uint32_t first = 0;
    uint32_t last = 0;
    if (!FindBlockIndex(node.offset, first) || !FindBlockIndex(node.size != 0 ? node.offset + node.size - 1 : node.offset, last))
        return false;
    for (uint32_t i = first; i <= last; ++i)
    {
        // Only plain bytes map one to one onto the file.
        if (TypeOf(Block(i)) != kCompressionNone || Block(i).compressedSize != Block(i).uncompressedSize)
            return false;
    }
    path = filePath;
    offset = baseOffset + m_DataOffset + m_StoredOffsets[first] + (node.offset - m_UncompressedOffsets[first]);
    size = node.size;
    return true;
}

bool ArchiveStorageReader::HasCompressedStreamedBlocks() const
{
    for (const ArchiveStorageBlock& block : m_BlockInfo.blocks)
    {
        if (IsStreamed(block) && TypeOf(block) != kCompressionNone)
            return true;
    }
    return false;
}

int ArchiveStorageReader::GetCachedBlockUsers(uint32_t blockIndex) const
{
    Mutex::AutoLock lock(m_CacheMutex);
    int users = -1;
    for (const CachedBlock* entry : m_Cache)
    {
        if (entry->blockIndex == blockIndex)
            users = std::max(users, 0) + entry->users.load();
    }
    return users;
}
