// Test data for archives: byte patterns, LZ4 and LZMA blocks (LZMA from liblzma's encoder), and an
// assembler that lays out archives of every form from the format tables, including the ones the
// writer never produces.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace archive_test
{
using Bytes = std::vector<uint8_t>;

// Text-like bytes that compress well.
Bytes PatternBytes(size_t size, uint32_t seed = 1);
// Bytes no compressor can shrink.
Bytes RandomBytes(size_t size, uint32_t seed = 1);
std::string ToString(const Bytes& bytes);

Bytes Lz4Block(const Bytes& data);
// Five property bytes and raw LZMA data (with an end mark).
Bytes LzmaBlock(const Bytes& data);
// The same without the end mark: the data ends where its size says.
Bytes LzmaBlockWithoutEndMark(const Bytes& data);
// The stream of the older web form: properties, an 8-byte size, LZMA data.
Bytes LzmaSizedStream(const Bytes& data);

// Big-endian fields, as every archive form stores them.
struct FieldBytes
{
    Bytes bytes;
    FieldBytes& U16(uint16_t value);
    FieldBytes& U32(uint32_t value);
    FieldBytes& U64(uint64_t value);
    FieldBytes& String(const std::string& text);
    FieldBytes& Append(const Bytes& more);
};

struct TestNode
{
    uint64_t offset;
    uint64_t size;
    uint32_t flags;
    std::string path;
};

struct TestBlock
{
    Bytes data;         // uncompressed
    int type = 0;
    bool streamed = false;
    bool raw = false;   // stored as the data itself whatever the type (so are types without a codec)
    Bytes stored = {};  // when not empty, the stored bytes whatever the data and type say
};

struct FsLayout
{
    std::string signature = "RederFS";
    uint32_t formatVersion = 6;
    uint32_t flags = 0x40;        // header flags; the compression bits come from blockInfoType
    int blockInfoType = 0;
    std::string padding;          // text added to the revision (to size the block information)
    bool zeroTotalSize = false;
};

// Blocks and nodes as a "RederFS" archive (or "RederWeb" format 6).
Bytes AssembleFs(const std::vector<TestBlock>& blocks, const std::vector<TestNode>& nodes, const FsLayout& layout = {});
// The node list in the current form (count, then offset, size, flags, path).
Bytes Directory(const std::vector<TestNode>& nodes);
// The node list of the older forms (count, then path, offset u32, size u32).
Bytes LegacyDirectory(const std::vector<TestNode>& nodes);
// "RederWeb" (LZMA) or "RederRaw" (stored): the data stream holds the older node list, then
// the files.
Bytes AssembleWeb(const std::string& signature, uint32_t formatVersion, const Bytes& data, uint32_t levelsBeforeStreaming = 1);
// "RederArchive", format 5.
Bytes AssembleLegacyArchive(const std::vector<TestBlock>& blocks, const std::vector<TestNode>& nodes);
} // namespace archive_test
