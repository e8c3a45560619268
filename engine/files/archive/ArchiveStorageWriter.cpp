#include "engine/files/archive/ArchiveStorageWriter.h"

#include <algorithm>
#include <cstring>
#include "engine/core/hash/Crc32.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/text/StringFormat.h"
#include "engine/files/FileEntry.h"
#include "engine/files/FileSystemHandler.h"
#include "engine/files/archive/Compression.h"

namespace
{
constexpr uint64_t kCopyPieceSize = 32768;
constexpr uint64_t kMaxStreamedBlockRecord = UINT32_MAX;

void LogError(const core::string& message)
{
    ErrorString(message.c_str());
}
}

ArchiveStorageWriter::ArchiveStorageWriter()
    : m_Path(kMemFile)
    , m_NodeNames(kMemFile)
    , m_Nodes(kMemFile)
    , m_StoredBytesWritten(0)
    , m_Checksum(0)
    , m_ChecksumRequested(false)
    , m_CompressionLevel(5)
    , m_BlockSizeLimit(0)
    , m_Compressor(nullptr)
    , m_Input(kMemFile)
    , m_Output(kMemFile)
    , m_CurrentBlock{0, 0, 0}
    , m_BlockBegun(false)
{
}

ArchiveStorageWriter::~ArchiveStorageWriter()
{
    DestroyCompressor();
}

core::string ArchiveStorageWriter::TemporaryPath() const
{
    return m_Path + ".tmp";
}

void ArchiveStorageWriter::DestroyCompressor()
{
    REDER_DELETE(m_Compressor, kMemFile);
    m_Compressor = nullptr;
}

bool ArchiveStorageWriter::OpenForWriting(const core::string& path)
{
    if (m_File.Open(path.c_str(), kFileWrite, 0))
        return true;
    LogError(FormatString("Unable to open archive file for writing: '%s', error: %d", path.c_str(), int(m_File.GetEntry().error)));
    return false;
}

bool ArchiveStorageWriter::ReserveHeader()
{
    const uint64_t length = GetArchiveHeaderLength(m_Header);
    if (m_File.SetLength(length) && m_File.Seek(0, kSeekEnd))
        return true;
    LogError(FormatString("Unable to reserve header in the archive file: '%s'", m_Path.c_str()));
    return false;
}

bool ArchiveStorageWriter::Begin(const char* path, bool blockInfoAfterHeader, bool computeChecksum)
{
    m_Path = path;
    m_NodeNames.clear();
    m_BlockInfo.blocks.clear();
    m_Nodes.clear();
    m_StoredBytesWritten = 0;
    m_BlockBegun = false;

    m_Header = ArchiveHeader();
    if (!blockInfoAfterHeader)
        m_Header.flags |= kArchiveBlockInfoAtEnd;
    m_ChecksumRequested = computeChecksum;
    m_Checksum = ComputesChecksum() ? kCrc32Start : 0;

    if (!OpenForWriting(WritesThroughTemporaryFile() ? TemporaryPath() : m_Path))
        return false;
    return WritesThroughTemporaryFile() || ReserveHeader();
}

bool ArchiveStorageWriter::BeginBlock(bool streamed, int compressionType, int level, uint32_t blockSizeLimit)
{
    if (m_BlockBegun && !EndBlock(true))
        return false;
    if (!streamed && (blockSizeLimit == 0 || blockSizeLimit > kMaxArchiveBlockSize))
    {
        LogError(FormatString("Invalid block size %u for the archive '%s'", blockSizeLimit, m_Path.c_str()));
        return false;
    }
    if (m_Compressor != nullptr && m_Compressor->GetCompressionType() != compressionType)
        DestroyCompressor();
    m_BlockSizeLimit = blockSizeLimit;
    m_CompressionLevel = level;
    if (compressionType != kCompressionNone && m_Compressor == nullptr)
    {
        m_Compressor = CreateCompressor(compressionType, kMemFile);
        if (m_Compressor == nullptr)
            return false;
    }
    if (streamed && m_Compressor != nullptr)
    {
        LogError(FormatString("Streamed blocks of format (%d) cannot be written to the archive '%s'", compressionType, m_Path.c_str()));
        return false;
    }
    m_CurrentBlock = {0, 0, uint16_t((uint32_t(compressionType) & kArchiveBlockCompressionMask) | (streamed ? kArchiveBlockStreamed : 0))};
    m_BlockBegun = true;
    return true;
}

bool ArchiveStorageWriter::AddData(const void* bytes, uint64_t count)
{
    if (!m_BlockBegun)
    {
        LogError(FormatString("BeginBlock must be called before adding any data to the archive '%s'!", m_Path.c_str()));
        return false;
    }
    const uint8_t* data = static_cast<const uint8_t*>(bytes);
    if (m_CurrentBlock.flags & kArchiveBlockStreamed)
    {
        if (!m_Input.empty())
        {
            LogError(core::string("Compression buffer must not be used for the streamed block!"));
            return false;
        }
        return StreamChunk(data, count, false);
    }
    while (count != 0)
    {
        // A whole block that arrives in one piece is compressed straight from the caller's bytes.
        if (m_Input.empty() && count >= m_BlockSizeLimit)
        {
            if (!FlushBlock(data, m_BlockSizeLimit))
                return false;
            data += m_BlockSizeLimit;
            count -= m_BlockSizeLimit;
            continue;
        }
        const uint64_t taken = std::min<uint64_t>(count, m_BlockSizeLimit - m_Input.size());
        m_Input.insert(m_Input.end(), data, data + taken);
        data += taken;
        count -= taken;
        if (m_Input.size() == m_BlockSizeLimit)
        {
            if (!FlushBlock(m_Input.data(), m_Input.size()))
                return false;
            m_Input.clear();
        }
    }
    return true;
}

bool ArchiveStorageWriter::WriteBytes(const void* data, uint64_t size)
{
    uint64_t written = 0;
    return m_File.Write(size, data, written) && written == size;
}

bool ArchiveStorageWriter::FlushBlock(const uint8_t* data, uint64_t size)
{
    if (size == 0)
        return true;
    if (ComputesChecksum())
        m_Checksum = Crc32Update(m_Checksum, data, size_t(size));

    const uint8_t* stored = data;
    uint64_t storedSize = size;
    uint32_t type = kCompressionNone;
    if (m_Compressor != nullptr)
    {
        m_Output.resize_uninitialized(size_t(size));
        uint64_t compressedSize = size;
        if (m_Compressor->Compress(data, size, m_Output.data(), compressedSize, m_CompressionLevel) && compressedSize < size)
        {
            stored = m_Output.data();
            storedSize = compressedSize;
            type = uint32_t(m_Compressor->GetCompressionType());
        }
    }
    if (!WriteBytes(stored, storedSize))
    {
        LogError(FormatString("Failed to write compressed chunk to the archive '%s'! Error: %d", m_Path.c_str(), int(m_File.GetEntry().error)));
        return false;
    }
    m_StoredBytesWritten += storedSize;
    const uint16_t flags = uint16_t((m_CurrentBlock.flags & ~kArchiveBlockCompressionMask) | type);
    m_BlockInfo.blocks.push_back({uint32_t(size), uint32_t(storedSize), flags});
    return true;
}

// Streamed blocks are written plain; a record holds at most 4 GiB - 1, so a longer stream goes
// on in further records.
bool ArchiveStorageWriter::StreamChunk(const uint8_t* data, uint64_t size, bool finish)
{
    while (size != 0)
    {
        const uint64_t part = std::min<uint64_t>(size, kMaxStreamedBlockRecord - m_CurrentBlock.uncompressedSize);
        if (ComputesChecksum())
            m_Checksum = Crc32Update(m_Checksum, data, size_t(part));
        if (!WriteBytes(data, part))
        {
            LogError(FormatString("Failed to write compressed stream to the archive '%s'!", m_Path.c_str()));
            return false;
        }
        m_StoredBytesWritten += part;
        m_CurrentBlock.uncompressedSize += uint32_t(part);
        m_CurrentBlock.compressedSize += uint32_t(part);
        data += part;
        size -= part;
        if (m_CurrentBlock.uncompressedSize == kMaxStreamedBlockRecord)
        {
            m_BlockInfo.blocks.push_back(m_CurrentBlock);
            m_CurrentBlock.uncompressedSize = m_CurrentBlock.compressedSize = 0;
        }
    }
    if (finish && m_CurrentBlock.uncompressedSize != 0)
    {
        m_BlockInfo.blocks.push_back(m_CurrentBlock);
        m_CurrentBlock.uncompressedSize = m_CurrentBlock.compressedSize = 0;
    }
    return true;
}

bool ArchiveStorageWriter::EndBlock(bool finish)
{
    if (!m_BlockBegun)
    {
        LogError(FormatString("BeginBlock must be called before adding any data to the archive '%s'!", m_Path.c_str()));
        return false;
    }
    if (m_CurrentBlock.flags & kArchiveBlockStreamed)
        return StreamChunk(nullptr, 0, finish);
    const bool flushed = FlushBlock(m_Input.data(), m_Input.size());
    m_Input.clear();
    return flushed;
}

bool ArchiveStorageWriter::AddNode(const char* path, uint32_t flags, uint64_t offset, uint64_t size)
{
    const core::string name(path, std::strlen(path), kMemFile);
    if (m_NodeNames.contains(name))
    {
        LogError(FormatString("Node '%s' already exists in the archive", path));
        return false;
    }
    if (size > UINT64_MAX - offset)
    {
        LogError(FormatString("Node '%s' does not fit in the archive", path));
        return false;
    }
    for (const ArchiveNode& node : m_Nodes)
    {
        // Half-open ranges: touching is not overlapping, and an empty range overlaps nothing.
        if (size != 0 && node.size != 0 && offset < node.offset + node.size && node.offset < offset + size)
        {
            LogError(FormatString("Node '%s' overlaps with existing node '%s' in the archive", path, node.path.c_str()));
            return false;
        }
    }
    ArchiveNode& node = m_Nodes.emplace_back();
    node.offset = offset;
    node.size = size;
    node.flags = flags;
    node.path = name;
    m_NodeNames.insert(name, uint32_t(m_Nodes.size() - 1));
    return true;
}

bool ArchiveStorageWriter::WriteBlockInfo(uint64_t headerLength)
{
    dynamic_array<uint8_t> record(kMemTempAlloc);
    WriteArchiveBlockInfo(record, m_BlockInfo);
    WriteArchiveDirectory(record, m_Nodes);
    if (record.size() > kMaxArchiveBlockSize || !WriteBytes(record.data(), record.size()))
        return false;
    m_Header.flags = (m_Header.flags & ~0x7Fu) | kArchiveDirectoryInBlockInfo;
    m_Header.blockInfoCompressedSize = uint32_t(record.size());
    m_Header.blockInfoUncompressedSize = uint32_t(record.size());
    m_Header.totalSize = headerLength + record.size() + m_StoredBytesWritten;
    return true;
}

bool ArchiveStorageWriter::CopyTemporaryData()
{
    const core::string temporaryPath = TemporaryPath();
    FileAccessor temporary;
    if (!temporary.Open(temporaryPath.c_str(), kFileRead, 0))
    {
        LogError(FormatString("Unable to open temporary archive file for reading: '%s'", temporaryPath.c_str()));
        return false;
    }
    dynamic_array<uint8_t> piece(kMemTempAlloc);
    piece.resize_uninitialized(kCopyPieceSize);
    uint64_t copied = 0;
    for (;;)
    {
        uint64_t got = 0;
        temporary.Read(kCopyPieceSize, piece.data(), got);
        if (got == 0 || !WriteBytes(piece.data(), got))
            break;
        copied += got;
    }
    if (copied != m_StoredBytesWritten)
    {
        LogError(FormatString("Copying data failed when creating archive file: '%s'", m_Path.c_str()));
        return false;
    }
    temporary.Close();
    FileEntry(temporaryPath.c_str()).Delete(false);
    return true;
}

bool ArchiveStorageWriter::Finish(uint32_t* checksum)
{
    if (!EndBlock(true))
    {
        LogError(FormatString("Unable to process final block of to archive file: '%s'", m_Path.c_str()));
        return false;
    }
    const uint64_t headerLength = GetArchiveHeaderLength(m_Header);
    if (WritesThroughTemporaryFile())
    {
        if (!m_File.Close())
        {
            LogError(FormatString("Failed to close temporary archive file: '%s'", TemporaryPath().c_str()));
            return false;
        }
        if (!m_File.Open(m_Path.c_str(), kFileWrite, 0))
        {
            LogError(FormatString("Unable to open final archive file for writing: %s", m_Path.c_str()));
            return false;
        }
        if (!ReserveHeader())
            return false;
    }
    const uint32_t result = ComputesChecksum() ? Crc32Finish(m_Checksum) : 0;
    if (!WriteBlockInfo(headerLength))
    {
        LogError(FormatString("Unable to write directory to archive file: '%s'", m_Path.c_str()));
        return false;
    }
    if (WritesThroughTemporaryFile() && !CopyTemporaryData())
        return false;
    if (!m_File.Seek(0, kSeekBegin))
    {
        LogError(FormatString("Unable to seek archive file: '%s'", m_Path.c_str()));
        return false;
    }
    if (!WriteArchiveHeader(m_File, m_Header))
    {
        LogError(FormatString("Unable to write header to archive file: '%s'", m_Path.c_str()));
        return false;
    }
    const uint64_t expected = headerLength + m_StoredBytesWritten + m_Header.blockInfoCompressedSize;
    const uint64_t actual = m_File.Size();
    if (actual != expected)
    {
        LogError(FormatString("Mismatching archive size: '%s'. Expected %llu, got %llu", m_Path.c_str(), (unsigned long long)expected, (unsigned long long)actual));
        return false;
    }
    if (!m_File.Close())
    {
        LogError(FormatString("Failed to close archive file: '%s'", m_Path.c_str()));
        return false;
    }
    if (checksum != nullptr)
        *checksum = result;
    return true;
}
