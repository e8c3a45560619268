// The bytes of archives: the current "RederFS" form (header, block information, blocks of the
// data stream) and the older "RederWeb", "RederRaw" and "RederArchive" forms, which are read
// only. Every integer is big-endian, strings end with one zero byte, nothing is padded.
// The data stream is all contained files (nodes) back to back; it is cut into blocks, each
// compressed on its own, so a range is read by decoding only the blocks it touches.
//
// Readers take an open accessor at the first byte to read and answer kArchiveReadDone,
// kArchiveReadShort (a read came back short: the bytes may not be there yet) or
// kArchiveReadInvalid (the bytes are not a valid archive).
#pragma once
#include <cstdint>
#include <string_view>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/string/CoreString.h"

class FileAccessor;

constexpr std::string_view kArchiveSignature = "RederFS";
constexpr std::string_view kArchiveSignatureWeb = "RederWeb";           // one LZMA stream
constexpr std::string_view kArchiveSignatureRaw = "RederRaw";           // one stored stream
constexpr std::string_view kArchiveSignatureLegacy = "RederArchive";    // format 5 only
constexpr uint32_t kArchiveFormatVersion = 6;

enum ArchiveReadResult : int
{
    kArchiveReadInvalid = -1,
    kArchiveReadDone = 0,
    kArchiveReadShort = 1,
};

// Header flags.
enum ArchiveHeaderFlags : uint32_t
{
    kArchiveCompressionMask = 0x3F,          // compression of the block-information record
    kArchiveDirectoryInBlockInfo = 0x40,     // else the node list opens the data stream
    kArchiveBlockInfoAtEnd = 0x80,           // else right after the header
    kArchiveLongHeader = 0x100,              // the header counts len(version) + len(revision) + 36
};

enum ArchiveBlockFlags : uint16_t
{
    kArchiveBlockCompressionMask = 0x3F,
    kArchiveBlockStreamed = 0x40,   // one continuous stream, decoded front to back in chunks
};

enum ArchiveNodeFlags : uint32_t
{
    kArchiveNodeDirectory = 0x1,
    kArchiveNodeSerializedFile = 0x4,
};

// A block that is not streamed is decoded whole into memory, so its size is capped; so is the
// block-information record. Streamed blocks are decoded in chunks and may be larger.
constexpr uint32_t kMaxArchiveBlockSize = 128u << 20;

struct ArchiveHeader
{
    ArchiveHeader();   // "RederFS", format 6, "5.x.x", "2018.4.36f1", everything else 0

    core::string signature;
    uint32_t formatVersion;
    core::string version;
    core::string revision;
    uint64_t totalSize;   // header + block information + data
    uint32_t blockInfoCompressedSize;
    uint32_t blockInfoUncompressedSize;
    uint32_t flags;       // ArchiveHeaderFlags
};

struct ArchiveStorageBlock
{
    uint32_t uncompressedSize;
    uint32_t compressedSize;   // bytes stored in the archive
    uint16_t flags;            // ArchiveBlockFlags
};

struct ArchiveBlockInfo
{
    ArchiveBlockInfo() : blocks(kMemFile) {}

    uint8_t hash[16] = {};   // written as zeros, ignored when read
    dynamic_array<ArchiveStorageBlock> blocks;
};

struct ArchiveNode
{
    ArchiveNode() : offset(0), size(0), flags(0), path(kMemFile) {}

    uint64_t offset;   // in the uncompressed data stream
    uint64_t size;
    uint32_t flags;    // ArchiveNodeFlags; other bits are carried along
    core::string path; // relative to the archive, '/' separated
};

// Everything opening an archive learns before any data is read.
struct ArchiveLayout
{
    ArchiveLayout() : nodes(kMemFile) {}

    ArchiveHeader header;
    ArchiveBlockInfo blockInfo;
    dynamic_array<ArchiveNode> nodes;
    bool directoryRead = false;        // the node list is complete
    bool skipLzmaSizeField = false;    // "RederWeb": 8 bytes after the LZMA properties are not data
};

int ReadArchiveSignature(FileAccessor& file, ArchiveHeader& header);
// Fields after the signature of a "RederFS" header.
int ReadArchiveHeader(FileAccessor& file, ArchiveHeader& header);
// Fields after the signature of a "RederWeb" or "RederRaw" header; describes the data as one
// streamed block.
int ReadLegacyWebHeader(FileAccessor& file, ArchiveHeader& header, ArchiveBlockInfo& blockInfo);
// "RederArchive": header, nodes and blocks. "RederRaw": the web header, then the node list at the
// start of the data (archiveOffset is where the archive starts in the file).
int ReadLegacyArchiveHeader(FileAccessor& file, uint64_t archiveOffset, ArchiveHeader& header, ArchiveBlockInfo& blockInfo, dynamic_array<ArchiveNode>& nodes);
// recordSize: the bytes the record may take from the current position; counts that need
// more are invalid.
int ReadArchiveBlockInfo(FileAccessor& file, ArchiveBlockInfo& blockInfo, uint64_t recordSize);
// The node list in the form of the signature ("RederArchive" has none here).
int ReadArchiveDirectory(FileAccessor& file, std::string_view signature, dynamic_array<ArchiveNode>& nodes, uint64_t recordSize);

// The opening steps at archiveOffset of the file: signature, header, block information and,
// when stored there, the node list.
int ReadArchiveLayout(FileAccessor& file, uint64_t archiveOffset, ArchiveLayout& layout);

// Header length by the header-length rule (the reader never measures it).
uint64_t GetArchiveHeaderLength(const ArchiveHeader& header);
// From the archive start; -1 when unknown (block information at the end, total size 0).
int64_t GetArchiveBlockInfoOffset(const ArchiveHeader& header);
uint64_t GetArchiveDataOffset(const ArchiveHeader& header);
// Leading bytes needed before header, block information and directory can be parsed;
// 0 when unknown.
uint64_t GetArchiveHeaderBytesNeeded(const ArchiveHeader& header);

// Each write must report exactly the bytes asked for.
bool WriteArchiveHeader(FileAccessor& file, const ArchiveHeader& header);
// These two append to one buffer, so the record is stored (or compressed) in one piece.
void WriteArchiveBlockInfo(dynamic_array<uint8_t>& out, const ArchiveBlockInfo& blockInfo);
void WriteArchiveDirectory(dynamic_array<uint8_t>& out, const dynamic_array<ArchiveNode>& nodes);

// Opens the accessor for reading over bytes in memory, which must outlive it (nothing is copied).
bool OpenMemoryAccessor(FileAccessor& file, const void* bytes, uint64_t size);
