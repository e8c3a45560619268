#include "engine/files/archive/tests/ArchiveTestData.h"

#include <lz4.h>
#include <lzma.h>
#include <stdexcept>

namespace archive_test
{
Bytes PatternBytes(size_t size, uint32_t seed)
{
    static const char kWords[][8] = {"alpha ", "beta ", "gamma ", "delta ", "mesh ", "clip\n", "bone ", "node "};
    Bytes bytes;
    bytes.reserve(size);
    uint32_t state = seed * 2654435761u + 1;
    while (bytes.size() < size)
    {
        state = state * 1103515245u + 12345u;
        for (const char* c = kWords[(state >> 16) & 7]; *c != 0 && bytes.size() < size; ++c)
            bytes.push_back(uint8_t(*c));
    }
    return bytes;
}

Bytes RandomBytes(size_t size, uint32_t seed)
{
    Bytes bytes(size);
    uint64_t state = 0x9E3779B97F4A7C15ull ^ seed;
    for (uint8_t& byte : bytes)
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        byte = uint8_t(state >> 24);
    }
    return bytes;
}

std::string ToString(const Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

Bytes Lz4Block(const Bytes& data)
{
    Bytes out(size_t(LZ4_compressBound(int(data.size()))));
    const int size = LZ4_compress_default(reinterpret_cast<const char*>(data.data()), reinterpret_cast<char*>(out.data()), int(data.size()), int(out.size()));
    out.resize(size_t(size));
    return out;
}

namespace
{
Bytes Encode(lzma_stream& stream, const Bytes& data)
{
    Bytes out(data.size() + data.size() / 2 + 1024);
    stream.next_in = data.data();
    stream.avail_in = data.size();
    stream.next_out = out.data();
    stream.avail_out = out.size();
    if (lzma_code(&stream, LZMA_FINISH) != LZMA_STREAM_END)
        throw std::runtime_error("LZMA encoding failed");
    out.resize(out.size() - stream.avail_out);
    lzma_end(&stream);
    return out;
}

lzma_options_lzma SmallLzmaOptions()
{
    lzma_options_lzma options{};
    lzma_lzma_preset(&options, 6);
    options.dict_size = 1 << 20;
    return options;
}
}

namespace
{
Bytes EncodeBlock(const Bytes& data, lzma_vli filter)
{
    lzma_options_lzma options = SmallLzmaOptions();
    lzma_filter filters[2] = {{filter, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    uint8_t properties[5];
    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_properties_encode(filters, properties) != LZMA_OK || lzma_raw_encoder(&stream, filters) != LZMA_OK)
        throw std::runtime_error("LZMA set-up failed");
    Bytes out(properties, properties + 5);
    const Bytes coded = Encode(stream, data);
    out.insert(out.end(), coded.begin(), coded.end());
    return out;
}
}

Bytes LzmaBlock(const Bytes& data)
{
    return EncodeBlock(data, LZMA_FILTER_LZMA1);
}

Bytes LzmaBlockWithoutEndMark(const Bytes& data)
{
    // The extended filter's encoder leaves the end mark out unless asked for it.
    return EncodeBlock(data, LZMA_FILTER_LZMA1EXT);
}

Bytes LzmaSizedStream(const Bytes& data)
{
    lzma_options_lzma options = SmallLzmaOptions();
    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_alone_encoder(&stream, &options) != LZMA_OK)
        throw std::runtime_error("LZMA set-up failed");
    return Encode(stream, data);
}

FieldBytes& FieldBytes::U16(uint16_t value)
{
    bytes.push_back(uint8_t(value >> 8));
    bytes.push_back(uint8_t(value));
    return *this;
}

FieldBytes& FieldBytes::U32(uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(uint8_t(value >> shift));
    return *this;
}

FieldBytes& FieldBytes::U64(uint64_t value)
{
    U32(uint32_t(value >> 32));
    return U32(uint32_t(value));
}

FieldBytes& FieldBytes::String(const std::string& text)
{
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(0);
    return *this;
}

FieldBytes& FieldBytes::Append(const Bytes& more)
{
    bytes.insert(bytes.end(), more.begin(), more.end());
    return *this;
}

namespace
{
Bytes StoredBytes(const TestBlock& block)
{
    if (!block.stored.empty())
        return block.stored;
    if (block.raw)
        return block.data;
    switch (block.type)
    {
        case 1: return LzmaBlock(block.data);
        case 2:
        case 3: return Lz4Block(block.data);
        default: return block.data;
    }
}

uint16_t BlockFlags(const TestBlock& block)
{
    return uint16_t((block.type & 0x3F) | (block.streamed ? 0x40 : 0));
}
}

Bytes Directory(const std::vector<TestNode>& nodes)
{
    FieldBytes out;
    out.U32(uint32_t(nodes.size()));
    for (const TestNode& node : nodes)
        out.U64(node.offset).U64(node.size).U32(node.flags).String(node.path);
    return out.bytes;
}

Bytes LegacyDirectory(const std::vector<TestNode>& nodes)
{
    FieldBytes out;
    out.U32(uint32_t(nodes.size()));
    for (const TestNode& node : nodes)
        out.String(node.path).U32(uint32_t(node.offset)).U32(uint32_t(node.size));
    return out.bytes;
}

Bytes AssembleFs(const std::vector<TestBlock>& blocks, const std::vector<TestNode>& nodes, const FsLayout& layout)
{
    FieldBytes record;
    record.Append(Bytes(16, 0)).U32(uint32_t(blocks.size()));
    Bytes data;
    for (const TestBlock& block : blocks)
    {
        const Bytes stored = StoredBytes(block);
        record.U32(uint32_t(block.data.size())).U32(uint32_t(stored.size())).U16(BlockFlags(block));
        data.insert(data.end(), stored.begin(), stored.end());
    }
    if (layout.flags & 0x40)
        record.Append(Directory(nodes));
    const Bytes storedRecord = StoredBytes({record.bytes, layout.blockInfoType, false, false});

    const std::string version = "5.x.x";
    const std::string revision = "2018.4.36f1" + layout.padding;
    const uint32_t flags = (layout.flags & ~0x3Fu) | uint32_t(layout.blockInfoType);
    // The reader counts the header by rule, with the 7 characters of "RederFS" for a web
    // signature too; the room the rule gives beyond the fields is padding.
    const size_t headerLength = (flags & 0x100) ? version.size() + revision.size() + 36 : version.size() + revision.size() + 7 + 27;
    const uint64_t total = headerLength + storedRecord.size() + data.size();
    FieldBytes header;
    header.String(layout.signature).U32(layout.formatVersion).String(version).String(revision);
    header.U64(layout.zeroTotalSize ? 0 : total).U32(uint32_t(storedRecord.size())).U32(uint32_t(record.bytes.size())).U32(flags);
    if (header.bytes.size() > headerLength)
        throw std::runtime_error("header longer than its rule");
    header.bytes.resize(headerLength, 0);
    if (flags & 0x80)
        return header.Append(data).Append(storedRecord).bytes;
    return header.Append(storedRecord).Append(data).bytes;
}

Bytes AssembleWeb(const std::string& signature, uint32_t formatVersion, const Bytes& data, uint32_t levelsBeforeStreaming)
{
    const Bytes stored = signature == "RederWeb" ? LzmaSizedStream(data) : data;
    auto fields = [&](uint32_t headerSize) {
        FieldBytes header;
        header.String(signature).U32(formatVersion).String("3.x.x").String("2018.4.36f1");
        if (formatVersion >= 4)
            header.Append(Bytes(16, 0)).U32(0);
        header.U32(0).U32(headerSize).U32(levelsBeforeStreaming).U32(1).U32(uint32_t(stored.size())).U32(uint32_t(data.size()));
        if (formatVersion >= 2)
            header.U32(uint32_t(headerSize + stored.size()));
        if (formatVersion >= 3)
            header.U32(0);
        return header;
    };
    const uint32_t headerSize = uint32_t(fields(0).bytes.size());
    return fields(headerSize).Append(stored).bytes;
}

Bytes AssembleLegacyArchive(const std::vector<TestBlock>& blocks, const std::vector<TestNode>& nodes)
{
    // Signature, the body's position, the body, then at body + X the tables; data follows.
    FieldBytes body;
    body.U32(5).String("4.x.x").String("2018.4.36f1").Append(Bytes(16, 0)).U32(0).U32(0);
    const uint32_t tablesOffset = uint32_t(body.bytes.size()) + 4;
    body.U32(tablesOffset);

    Bytes data;
    std::vector<Bytes> stored;
    for (const TestBlock& block : blocks)
        stored.push_back(StoredBytes(block));
    FieldBytes tables;
    tables.Append(Directory(nodes)).U32(uint32_t(blocks.size()));
    uint64_t uncompressed = 0;
    tables.U64(0);
    for (const TestBlock& block : blocks)
        tables.U64(uncompressed += block.data.size());
    uint64_t compressed = 0;
    for (size_t i = 0; i <= blocks.size(); ++i)
    {
        const bool last = i == blocks.size();
        tables.U64(compressed).U32(last ? 0 : uint32_t(blocks[i].type)).U32(!last && blocks[i].streamed ? 1 : 0);
        if (!last)
        {
            compressed += stored[i].size();
            data.insert(data.end(), stored[i].begin(), stored[i].end());
        }
    }
    const uint64_t bodyPosition = 13 + 8;
    const uint32_t dataOffset = uint32_t(bodyPosition + body.bytes.size() + 4 + tables.bytes.size());
    FieldBytes out;
    out.String("RederArchive").U64(bodyPosition).Append(body.bytes).U32(dataOffset).Append(tables.bytes).Append(data);
    return out.bytes;
}
} // namespace archive_test
