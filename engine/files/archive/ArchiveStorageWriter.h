// Writes a new archive in the "RederFS" form: the data stream arrives in pieces and is cut into
// blocks, each compressed on its own (a block LZ4 cannot shrink is stored plain); the files in
// the stream are recorded as nodes; Finish writes the block information with the node list and
// the header, and reports the CRC-32 of the uncompressed data.
//
// Two layouts: straight into the target with the block information at the end (header flags
// 0xC0), or, with the block information after the header, block data first into path + ".tmp"
// and copied behind the block information at Finish (flags 0x40).
// Calling order: Begin, BeginBlock, AddData..., AddNode for every file, Finish. A failure is
// logged and leaves the output as it is.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/containers/HashMap.h"
#include "engine/core/string/CoreString.h"
#include "engine/files/FileAccessor.h"
#include "engine/files/archive/ArchiveFormat.h"

class ICompressor;

class ArchiveStorageWriter
{
public:
    ArchiveStorageWriter();
    ~ArchiveStorageWriter();
    ArchiveStorageWriter(const ArchiveStorageWriter&) = delete;
    ArchiveStorageWriter& operator=(const ArchiveStorageWriter&) = delete;

    bool Begin(const char* path, bool blockInfoAfterHeader, bool computeChecksum);
    // Ends the block in progress. A streamed block is one plain stream (LZ4 has no streams);
    // a normal block holds at most blockSizeLimit bytes (1 to kMaxArchiveBlockSize).
    bool BeginBlock(bool streamed, int compressionType, int level, uint32_t blockSizeLimit);
    bool AddData(const void* bytes, uint64_t count);
    // Writes what the block has buffered; finish also closes a streamed block's record.
    bool EndBlock(bool finish);
    // Refuses a path added before and a range that intersects an added node's range (ranges
    // that only touch are fine).
    bool AddNode(const char* path, uint32_t flags, uint64_t offset, uint64_t size);
    // checksum may be null; it receives 0 when no checksum was computed.
    bool Finish(uint32_t* checksum);

    const ArchiveHeader& GetHeader() const { return m_Header; }
    const ArchiveBlockInfo& GetBlockInfo() const { return m_BlockInfo; }
    const dynamic_array<ArchiveNode>& GetNodes() const { return m_Nodes; }

private:
    bool ComputesChecksum() const { return m_ChecksumRequested || (m_Header.flags & kArchiveBlockInfoAtEnd) == 0; }
    bool WritesThroughTemporaryFile() const { return (m_Header.flags & kArchiveBlockInfoAtEnd) == 0; }
    core::string TemporaryPath() const;
    bool OpenForWriting(const core::string& path);
    bool ReserveHeader();
    bool FlushBlock(const uint8_t* data, uint64_t size);
    bool StreamChunk(const uint8_t* data, uint64_t size, bool finish);
    bool WriteBytes(const void* data, uint64_t size);
    bool WriteBlockInfo(uint64_t headerLength);
    bool CopyTemporaryData();
    void DestroyCompressor();

    core::string m_Path;
    FileAccessor m_File;
    core::hash_map<core::string, uint32_t> m_NodeNames;   // path -> node index
    ArchiveHeader m_Header;
    ArchiveBlockInfo m_BlockInfo;
    dynamic_array<ArchiveNode> m_Nodes;
    uint64_t m_StoredBytesWritten;
    uint32_t m_Checksum;   // running CRC-32 state
    bool m_ChecksumRequested;
    int m_CompressionLevel;
    uint32_t m_BlockSizeLimit;
    ICompressor* m_Compressor;
    dynamic_array<uint8_t> m_Input;    // the part of a normal block that arrived in pieces
    dynamic_array<uint8_t> m_Output;   // compressed block
    ArchiveStorageBlock m_CurrentBlock;
    bool m_BlockBegun;
};
