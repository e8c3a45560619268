#include "engine/files/archive/ArchiveFormat.h"

#include <algorithm>
#include <cstring>
#include "engine/core/memory/Memory.h"
#include "engine/core/memory/TempAllocScope.h"
#include "engine/files/FileAccessor.h"
#include "engine/files/FileSystemHandler.h"
#include "engine/files/MemoryFileSystem.h"
#include "engine/files/archive/Compression.h"

namespace
{
constexpr uint64_t kUnbounded = UINT64_MAX;
constexpr uint64_t kMaxSignatureSize = 16;
// Longer strings are not names of anything a file system can open.
constexpr uint64_t kMaxArchiveStringLength = 4096;
constexpr uint32_t kLegacyArchiveFormatVersion = 5;
constexpr uint64_t kBlockRecordSize = 10;
constexpr uint64_t kNodeRecordMinSize = 8 + 8 + 4 + 1;
constexpr uint64_t kLegacyNodeRecordMinSize = 1 + 4 + 4;

uint32_t ReadBigEndian32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

// Reads the fields of a record through an accessor, counting them against the bytes the record
// may take. The first failure sticks: later reads do nothing and Status() tells what failed.
class FieldReader
{
public:
    FieldReader(FileAccessor& file, uint64_t recordSize) : m_File(file), m_Remaining(recordSize) {}

    int Status() const { return m_Status; }
    bool Ok() const { return m_Status == kArchiveReadDone; }
    uint64_t Remaining() const { return m_Remaining; }
    void Fail(int status)
    {
        if (m_Status == kArchiveReadDone)
            m_Status = status;
    }
    // A count of records of at least minSize bytes each must fit in what is left of the record,
    // and in the bytes the file holds past the position: a count the record allows but the
    // file does not yet hold is a short read, never an allocation for bytes that are not there.
    bool CountFits(uint64_t count, uint64_t minSize)
    {
        if (count > m_Remaining / minSize)
            Fail(kArchiveReadInvalid);
        else
        {
            const uint64_t size = m_File.Size();
            const uint64_t position = m_File.Position();
            if (count > (size > position ? size - position : 0) / minSize)
                Fail(kArchiveReadShort);
        }
        return Ok();
    }

    bool Bytes(void* out, uint64_t size)
    {
        if (!Ok())
            return false;
        if (size > m_Remaining)
        {
            Fail(kArchiveReadInvalid);
            return false;
        }
        uint64_t got = 0;
        m_File.Read(size, out, got);
        if (got != size)
        {
            Fail(kArchiveReadShort);
            return false;
        }
        m_Remaining -= size;
        return true;
    }
    uint16_t U16()
    {
        uint8_t b[2] = {};
        Bytes(b, 2);
        return uint16_t(b[0] << 8 | b[1]);
    }
    uint32_t U32()
    {
        uint8_t b[4] = {};
        Bytes(b, 4);
        return ReadBigEndian32(b);
    }
    uint64_t U64()
    {
        const uint64_t high = U32();
        return high << 32 | U32();
    }
    // Up to the zero byte, read in pieces of 64 bytes; the position ends just past the zero.
    // Reaching the end of the data or of the record after at least one character ends the
    // string too; before any character it is a short read.
    bool String(core::string& out)
    {
        out.clear();
        if (!Ok())
            return false;
        const uint64_t start = m_File.Position();
        char piece[64];
        for (;;)
        {
            if (out.size() >= kMaxArchiveStringLength)
            {
                Fail(kArchiveReadInvalid);
                return false;
            }
            const uint64_t wanted = std::min<uint64_t>(sizeof(piece), m_Remaining - out.size());
            uint64_t got = 0;
            if (wanted != 0)
                m_File.Read(wanted, piece, got);
            if (got == 0)
                break;
            if (const void* zero = std::memchr(piece, 0, size_t(got)))
            {
                out.append(piece, size_t(static_cast<const char*>(zero) - piece));
                m_Remaining -= out.size() + 1;
                if (!m_File.Seek(int64_t(start + out.size() + 1), kSeekBegin))
                    Fail(kArchiveReadShort);
                return Ok();
            }
            out.append(piece, size_t(got));
        }
        if (out.empty())
        {
            Fail(kArchiveReadShort);
            return false;
        }
        m_Remaining -= out.size();
        return true;
    }

private:
    FileAccessor& m_File;
    uint64_t m_Remaining;
    int m_Status = kArchiveReadDone;
};

// Appends big-endian fields.
class FieldWriter
{
public:
    explicit FieldWriter(dynamic_array<uint8_t>& out) : m_Out(out) {}

    void Bytes(const void* bytes, size_t size)
    {
        const uint8_t* first = static_cast<const uint8_t*>(bytes);
        m_Out.insert(m_Out.end(), first, first + size);
    }
    void U16(uint16_t value)
    {
        const uint8_t b[2] = {uint8_t(value >> 8), uint8_t(value)};
        Bytes(b, 2);
    }
    void U32(uint32_t value)
    {
        const uint8_t b[4] = {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)};
        Bytes(b, 4);
    }
    void U64(uint64_t value)
    {
        U32(uint32_t(value >> 32));
        U32(uint32_t(value));
    }
    void String(std::string_view text)
    {
        Bytes(text.data(), text.size());
        m_Out.push_back(0);
    }

private:
    dynamic_array<uint8_t>& m_Out;
};

bool Seek(FileAccessor& file, uint64_t position)
{
    return position <= uint64_t(INT64_MAX) && file.Seek(int64_t(position), kSeekBegin);
}

// A block that is not streamed is decoded whole, so both its sizes are capped.
bool IsBlockSizeAllowed(const ArchiveStorageBlock& block)
{
    return (block.flags & kArchiveBlockStreamed) != 0 || (block.uncompressedSize <= kMaxArchiveBlockSize && block.compressedSize <= kMaxArchiveBlockSize);
}

bool IsLegacyWebSignature(std::string_view signature)
{
    return signature == kArchiveSignatureWeb || signature == kArchiveSignatureRaw;
}

// Older archives mark serialized files by extension: none, "assets" or "sharedAssets".
uint32_t LegacyNodeFlags(std::string_view path)
{
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return kArchiveNodeSerializedFile;
    const std::string_view extension = path.substr(dot + 1);
    return extension.empty() || extension == "assets" || extension == "sharedAssets" ? uint32_t(kArchiveNodeSerializedFile) : 0u;
}

bool ReadNode(FieldReader& reader, ArchiveNode& node)
{
    node.offset = reader.U64();
    node.size = reader.U64();
    node.flags = reader.U32();
    reader.String(node.path);
    if (reader.Ok() && node.size > UINT64_MAX - node.offset)
        reader.Fail(kArchiveReadInvalid);
    return reader.Ok();
}

int ReadNodes(FieldReader& reader, dynamic_array<ArchiveNode>& nodes)
{
    const uint32_t count = reader.U32();
    if (!reader.CountFits(count, kNodeRecordMinSize))
        return reader.Status();
    // Grown as records arrive, so a count from a short file allocates no more than its bytes.
    dynamic_array<ArchiveNode> read(kMemFile);
    for (uint32_t i = 0; i < count; ++i)
    {
        if (!ReadNode(reader, read.emplace_back()))
            return reader.Status();
    }
    nodes.swap(read);
    return kArchiveReadDone;
}

// The older node list: count, then per node the path, offset u32 and size u32.
int ReadLegacyDirectory(FieldReader& reader, dynamic_array<ArchiveNode>& nodes)
{
    const uint32_t count = reader.U32();
    if (!reader.CountFits(count, kLegacyNodeRecordMinSize))
        return reader.Status();
    dynamic_array<ArchiveNode> read(kMemFile);
    for (uint32_t i = 0; i < count; ++i)
    {
        ArchiveNode& node = read.emplace_back();
        reader.String(node.path);
        node.offset = reader.U32();
        node.size = reader.U32();
        if (!reader.Ok())
            return reader.Status();
        node.flags = LegacyNodeFlags(node.path);
    }
    nodes.swap(read);
    return kArchiveReadDone;
}

int ReadBlocks(FieldReader& reader, ArchiveBlockInfo& blockInfo)
{
    reader.Bytes(blockInfo.hash, sizeof(blockInfo.hash));
    const uint32_t count = reader.U32();
    if (!reader.CountFits(count, kBlockRecordSize))
        return reader.Status();
    dynamic_array<ArchiveStorageBlock> blocks(kMemFile);
    for (uint32_t i = 0; i < count; ++i)
    {
        ArchiveStorageBlock& block = blocks.emplace_back();
        block.uncompressedSize = reader.U32();
        block.compressedSize = reader.U32();
        block.flags = reader.U16();
        if (!reader.Ok())
            return reader.Status();
        if (!IsBlockSizeAllowed(block))
            return kArchiveReadInvalid;
    }
    blockInfo.blocks.swap(blocks);
    return kArchiveReadDone;
}

// "RederArchive": the header body at a position in the file, then at body + X the block
// information size S, the nodes and the cumulative block tables.
int ReadLegacyArchiveBody(FileAccessor& file, ArchiveHeader& header, ArchiveBlockInfo& blockInfo, dynamic_array<ArchiveNode>& nodes)
{
    FieldReader reader(file, kUnbounded);
    const uint64_t body = reader.U64();
    if (!reader.Ok())
        return reader.Status();
    if (!Seek(file, body))
        return kArchiveReadShort;
    header.formatVersion = reader.U32();
    if (reader.Ok() && header.formatVersion != kLegacyArchiveFormatVersion)
        return kArchiveReadInvalid;
    reader.String(header.version);
    reader.String(header.revision);
    uint8_t ignored[16 + 4 + 4];
    reader.Bytes(ignored, sizeof(ignored));
    const uint32_t tablesOffset = reader.U32();
    if (!reader.Ok())
        return reader.Status();
    if (body > UINT64_MAX - tablesOffset || !Seek(file, body + tablesOffset))
        return kArchiveReadShort;

    const uint32_t size = reader.U32();
    if (!reader.Ok())
        return reader.Status();
    // Nodes and block tables lie inside the S bytes before the data.
    FieldReader record(file, size);
    if (ReadNodes(record, nodes) != kArchiveReadDone)
        return record.Status();
    const uint32_t blockCount = record.U32();
    if (blockCount != 0 && !record.CountFits(uint64_t(blockCount) + 1, 8 + 16))
        return record.Status();
    dynamic_array<uint64_t> uncompressedOffsets(kMemFile);
    for (uint64_t i = 0; blockCount != 0 && i <= blockCount && record.Ok(); ++i)
        uncompressedOffsets.push_back(record.U64());
    if (!record.Ok())
        return record.Status();
    dynamic_array<ArchiveStorageBlock> blocks(kMemFile);
    uint64_t previousStored = 0;
    for (uint64_t i = 0; blockCount != 0 && i <= blockCount; ++i)
    {
        const uint64_t stored = record.U64();
        const uint32_t type = record.U32();
        const uint32_t streamed = record.U32();
        if (!record.Ok())
            return record.Status();
        if (i != 0)
        {
            // Both tables must rise by at most 4 GiB per block.
            const uint64_t uncompressed = uncompressedOffsets[i] - uncompressedOffsets[i - 1];
            const uint64_t compressed = stored - previousStored;
            if (uncompressedOffsets[i] < uncompressedOffsets[i - 1] || stored < previousStored || uncompressed > UINT32_MAX || compressed > UINT32_MAX)
                return kArchiveReadInvalid;
            blocks.back().uncompressedSize = uint32_t(uncompressed);
            blocks.back().compressedSize = uint32_t(compressed);
            if (!IsBlockSizeAllowed(blocks.back()))
                return kArchiveReadInvalid;
        }
        if (i != blockCount)
            blocks.push_back({0, 0, uint16_t((type & kArchiveBlockCompressionMask) | ((streamed & 1) << 6))});
        previousStored = stored;
    }
    if (!record.Ok())
        return record.Status();
    blockInfo.blocks.swap(blocks);
    header.flags |= kArchiveDirectoryInBlockInfo;
    header.blockInfoCompressedSize = size;
    header.blockInfoUncompressedSize = size;
    return kArchiveReadDone;
}

// The "RederFS" block information, stored plain or compressed, with the node list when the
// header says it is there.
int ReadBlockInfoRecord(FileAccessor& file, uint64_t archiveOffset, ArchiveLayout& layout)
{
    const ArchiveHeader& header = layout.header;
    const int64_t offset = GetArchiveBlockInfoOffset(header);
    if (offset < 0 || uint64_t(offset) > UINT64_MAX - archiveOffset)
        return kArchiveReadInvalid;
    if (!Seek(file, archiveOffset + uint64_t(offset)))
        return kArchiveReadShort;

    const bool withDirectory = (header.flags & kArchiveDirectoryInBlockInfo) != 0;
    const int type = int(header.flags & kArchiveCompressionMask);
    const uint32_t storedSize = header.blockInfoCompressedSize;
    if (type == kCompressionNone)
    {
        FieldReader reader(file, storedSize);
        int result = ReadBlocks(reader, layout.blockInfo);
        if (result == kArchiveReadDone && withDirectory)
            result = ReadNodes(reader, layout.nodes);
        layout.directoryRead = result == kArchiveReadDone && withDirectory;
        return result;
    }

    IDecompressor* decompressor = CreateDecompressor(type, kMemTempAlloc);
    if (decompressor == nullptr)
        return kArchiveReadInvalid;
    const uint32_t size = header.blockInfoUncompressedSize;
    TempAllocScope input(storedSize, 1);
    TempAllocScope output(size, 1);
    uint64_t got = 0;
    file.Read(storedSize, input.Get(), got);
    const bool complete = got == storedSize;
    uint64_t consumed = storedSize;
    uint64_t produced = size;
    const bool decoded = complete && decompressor->Decompress(input.Get(), consumed, output.Get(), produced) && produced == size;
    REDER_DELETE(decompressor, kMemTempAlloc);
    if (!complete)
        return kArchiveReadShort;
    if (!decoded)
        return kArchiveReadInvalid;

    FileAccessor memory;
    if (!OpenMemoryAccessor(memory, output.Get(), size))
        return kArchiveReadInvalid;
    FieldReader reader(memory, size);
    int result = ReadBlocks(reader, layout.blockInfo);
    if (result == kArchiveReadDone && withDirectory)
        result = ReadNodes(reader, layout.nodes);
    // The whole record is at hand: running out of it means it is broken, not incomplete.
    if (result == kArchiveReadShort)
        result = kArchiveReadInvalid;
    layout.directoryRead = result == kArchiveReadDone && withDirectory;
    return result;
}
}

ArchiveHeader::ArchiveHeader()
    : signature(kArchiveSignature, kMemFile)
    , formatVersion(kArchiveFormatVersion)
    , version("5.x.x", 5, kMemFile)
    , revision("2018.4.36f1", 11, kMemFile)
    , totalSize(0)
    , blockInfoCompressedSize(0)
    , blockInfoUncompressedSize(0)
    , flags(0)
{
}

int ReadArchiveSignature(FileAccessor& file, ArchiveHeader& header)
{
    FieldReader reader(file, kMaxSignatureSize);
    core::string signature(kMemFile);
    if (!reader.String(signature))
        return reader.Status();
    if (signature == kArchiveSignatureLegacy || signature == kArchiveSignatureRaw)
        header.flags = (header.flags & ~0x7Fu) | kArchiveDirectoryInBlockInfo;
    else if (signature == kArchiveSignatureWeb)
    {
        // Format 6 behind the web signature is the current format.
        const uint64_t position = file.Position();
        uint8_t version[4];
        uint64_t got = 0;
        file.Read(sizeof(version), version, got);
        if (!Seek(file, position))
            return kArchiveReadShort;
        if (got == sizeof(version) && ReadBigEndian32(version) == kArchiveFormatVersion)
            signature = core::string(kArchiveSignature, kMemFile);
        header.flags &= ~0x7Fu;
    }
    else if (signature != kArchiveSignature)
        return kArchiveReadInvalid;
    header.signature = signature;
    return kArchiveReadDone;
}

int ReadArchiveHeader(FileAccessor& file, ArchiveHeader& header)
{
    if (header.signature != kArchiveSignature)
        return kArchiveReadInvalid;
    FieldReader reader(file, kUnbounded);
    header.formatVersion = reader.U32();
    if (reader.Ok() && header.formatVersion > kArchiveFormatVersion)
        return kArchiveReadInvalid;
    reader.String(header.version);
    reader.String(header.revision);
    header.totalSize = reader.U64();
    header.blockInfoCompressedSize = reader.U32();
    header.blockInfoUncompressedSize = reader.U32();
    header.flags = reader.U32();
    if (!reader.Ok())
        return reader.Status();
    if (header.blockInfoCompressedSize > header.blockInfoUncompressedSize || header.blockInfoUncompressedSize > kMaxArchiveBlockSize)
        return kArchiveReadInvalid;
    return kArchiveReadDone;
}

int ReadLegacyWebHeader(FileAccessor& file, ArchiveHeader& header, ArchiveBlockInfo& blockInfo)
{
    FieldReader reader(file, kUnbounded);
    header.formatVersion = reader.U32();
    reader.String(header.version);
    reader.String(header.revision);
    uint8_t ignored[16 + 4];
    if (header.formatVersion >= 4)
        reader.Bytes(ignored, sizeof(ignored));   // hash and checksum
    reader.U32();                                 // minimum streamed bytes
    const uint32_t headerSize = reader.U32();
    const uint32_t levelsBeforeStreaming = reader.U32();
    const uint32_t levelCount = reader.U32();
    if (!reader.Ok())
        return reader.Status();
    if (levelsBeforeStreaming > levelCount)
        return kArchiveReadShort;
    // Every level pair lies inside the header; without one there are no data sizes.
    if (levelCount == 0 || levelCount > headerSize / 8)
        return kArchiveReadInvalid;
    uint32_t compressed = 0;
    uint32_t uncompressed = 0;
    for (uint32_t i = 0; i < levelCount && reader.Ok(); ++i)
    {
        compressed = reader.U32();
        uncompressed = reader.U32();
    }
    header.totalSize = header.formatVersion >= 2 ? reader.U32() : 0;
    if (header.formatVersion >= 3)
        reader.U32();   // file-information header size
    if (!reader.Ok())
        return reader.Status();

    header.blockInfoCompressedSize = headerSize;
    header.blockInfoUncompressedSize = headerSize;
    header.flags = 0;
    const uint16_t type = header.signature == kArchiveSignatureWeb ? kCompressionLzma : kCompressionNone;
    blockInfo.blocks.clear();
    blockInfo.blocks.push_back({uncompressed, compressed, uint16_t(kArchiveBlockStreamed | type)});
    return kArchiveReadDone;
}

int ReadLegacyArchiveHeader(FileAccessor& file, uint64_t archiveOffset, ArchiveHeader& header, ArchiveBlockInfo& blockInfo, dynamic_array<ArchiveNode>& nodes)
{
    if (header.signature == kArchiveSignatureLegacy)
        return ReadLegacyArchiveBody(file, header, blockInfo, nodes);
    if (header.signature != kArchiveSignatureRaw)
        return kArchiveReadInvalid;
    const int result = ReadLegacyWebHeader(file, header, blockInfo);
    if (result != kArchiveReadDone)
        return result;
    const uint64_t dataOffset = GetArchiveDataOffset(header);
    if (dataOffset > UINT64_MAX - archiveOffset || !Seek(file, archiveOffset + dataOffset))
        return kArchiveReadShort;
    FieldReader reader(file, blockInfo.blocks[0].uncompressedSize);
    return ReadLegacyDirectory(reader, nodes);
}

int ReadArchiveBlockInfo(FileAccessor& file, ArchiveBlockInfo& blockInfo, uint64_t recordSize)
{
    FieldReader reader(file, recordSize);
    return ReadBlocks(reader, blockInfo);
}

int ReadArchiveDirectory(FileAccessor& file, std::string_view signature, dynamic_array<ArchiveNode>& nodes, uint64_t recordSize)
{
    if (signature == kArchiveSignatureLegacy)
        return kArchiveReadInvalid;
    FieldReader reader(file, recordSize);
    return IsLegacyWebSignature(signature) ? ReadLegacyDirectory(reader, nodes) : ReadNodes(reader, nodes);
}

int ReadArchiveLayout(FileAccessor& file, uint64_t archiveOffset, ArchiveLayout& layout)
{
    ArchiveHeader& header = layout.header;
    if (!Seek(file, archiveOffset) || ReadArchiveSignature(file, header) != kArchiveReadDone)
        return kArchiveReadInvalid;

    int result;
    if (header.signature == kArchiveSignatureLegacy || header.signature == kArchiveSignatureRaw)
    {
        result = ReadLegacyArchiveHeader(file, archiveOffset, header, layout.blockInfo, layout.nodes);
        layout.directoryRead = result == kArchiveReadDone;
    }
    else if (header.signature == kArchiveSignatureWeb)
    {
        result = ReadLegacyWebHeader(file, header, layout.blockInfo);
        layout.directoryRead = false;
    }
    else
    {
        result = ReadArchiveHeader(file, header);
        if (result == kArchiveReadDone)
            result = ReadBlockInfoRecord(file, archiveOffset, layout);
    }
    if (result != kArchiveReadDone)
        return result;

    const uint64_t dataOffset = GetArchiveDataOffset(header);
    if (dataOffset > UINT64_MAX - archiveOffset)
        return kArchiveReadInvalid;
    if (!Seek(file, archiveOffset + dataOffset))
        return kArchiveReadShort;
    // The web form's LZMA stream carries an 8-byte size after its properties.
    if (header.signature == kArchiveSignatureWeb && layout.blockInfo.blocks[0].compressedSize >= 9)
    {
        layout.blockInfo.blocks[0].compressedSize -= 8;
        layout.skipLzmaSizeField = true;
    }
    return kArchiveReadDone;
}

uint64_t GetArchiveHeaderLength(const ArchiveHeader& header)
{
    const uint64_t strings = header.version.size() + header.revision.size();
    if (header.flags & kArchiveLongHeader)
        return strings + 36;
    return strings + header.signature.size() + 27;
}

int64_t GetArchiveBlockInfoOffset(const ArchiveHeader& header)
{
    if (IsLegacyWebSignature(header.signature))
        return int64_t(kArchiveSignatureWeb.size() + 1);
    if (header.signature == kArchiveSignatureLegacy)
        return 0;
    if ((header.flags & kArchiveBlockInfoAtEnd) == 0)
        return int64_t(GetArchiveHeaderLength(header));
    if (header.totalSize == 0 || header.totalSize < header.blockInfoCompressedSize || header.totalSize > uint64_t(INT64_MAX))
        return -1;
    return int64_t(header.totalSize - header.blockInfoCompressedSize);
}

uint64_t GetArchiveDataOffset(const ArchiveHeader& header)
{
    if (header.signature != kArchiveSignature)
        return header.blockInfoCompressedSize;   // the header size of the older forms
    const uint64_t length = GetArchiveHeaderLength(header);
    return header.flags & kArchiveBlockInfoAtEnd ? length : length + header.blockInfoCompressedSize;
}

uint64_t GetArchiveHeaderBytesNeeded(const ArchiveHeader& header)
{
    if (IsLegacyWebSignature(header.signature))
        return header.blockInfoCompressedSize;
    const int64_t offset = GetArchiveBlockInfoOffset(header);
    if (offset < 0)
        return 0;
    return uint64_t(offset) + header.blockInfoCompressedSize;
}

bool WriteArchiveHeader(FileAccessor& file, const ArchiveHeader& header)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    FieldWriter writer(bytes);
    writer.String(header.signature);
    writer.U32(header.formatVersion);
    writer.String(header.version);
    writer.String(header.revision);
    writer.U64(header.totalSize);
    writer.U32(header.blockInfoCompressedSize);
    writer.U32(header.blockInfoUncompressedSize);
    writer.U32(header.flags);
    uint64_t written = 0;
    return file.Write(bytes.size(), bytes.data(), written) && written == bytes.size();
}

void WriteArchiveBlockInfo(dynamic_array<uint8_t>& out, const ArchiveBlockInfo& blockInfo)
{
    FieldWriter writer(out);
    writer.Bytes(blockInfo.hash, sizeof(blockInfo.hash));
    writer.U32(uint32_t(blockInfo.blocks.size()));
    for (const ArchiveStorageBlock& block : blockInfo.blocks)
    {
        writer.U32(block.uncompressedSize);
        writer.U32(block.compressedSize);
        writer.U16(block.flags);
    }
}

void WriteArchiveDirectory(dynamic_array<uint8_t>& out, const dynamic_array<ArchiveNode>& nodes)
{
    FieldWriter writer(out);
    writer.U32(uint32_t(nodes.size()));
    for (const ArchiveNode& node : nodes)
    {
        writer.U64(node.offset);
        writer.U64(node.size);
        writer.U32(node.flags);
        writer.String(node.path);
    }
}

bool OpenMemoryAccessor(FileAccessor& file, const void* bytes, uint64_t size)
{
    FileEntry entry = CreateMemoryFileEntry(kMemFile, kFileRead, const_cast<void*>(bytes), size, false);
    return file.Open(entry, kFileRead, 0);
}
