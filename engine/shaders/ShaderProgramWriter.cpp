#include "engine/shaders/ShaderProgramWriter.h"
#include <cstring>
#include "engine/files/archive/Compression.h"
#include "engine/serialize/BinaryWriteTransfer.h"
#include "engine/serialize/MemoryCacheWriter.h"
#include "engine/shaders/Shader.h"

namespace
{
class ProgramEntryWords
{
public:
    explicit ProgramEntryWords(dynamic_array<uint8_t>& bytes) : m_Bytes(bytes) {}
    void Word(uint32_t value)
    {
        const uint8_t* raw = reinterpret_cast<const uint8_t*>(&value);
        m_Bytes.insert(m_Bytes.end(), raw, raw + 4);
    }
    void Bytes(const std::string& text)
    {
        Word(uint32_t(text.size()));
        m_Bytes.insert(m_Bytes.end(), reinterpret_cast<const uint8_t*>(text.data()), reinterpret_cast<const uint8_t*>(text.data()) + text.size());
        while (m_Bytes.size() % 4 != 0)
            m_Bytes.push_back(0);
    }
    void Value(const GpuProgramEntryValue& value)
    {
        Bytes(value.name);
        for (int32_t field : {value.type, value.rowCount, value.columnCount, value.isMatrix, value.arraySize, value.index})
            Word(uint32_t(field));
    }

private:
    dynamic_array<uint8_t>& m_Bytes;
};
} // namespace

dynamic_array<uint8_t> WriteGpuProgramEntry(const GpuProgramEntryDesc& desc)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    ProgramEntryWords out(bytes);
    out.Word(desc.version);
    out.Word(uint32_t(desc.programType));
    for (int i = 0; i < 4; ++i)
        out.Word(0);
    out.Word(uint32_t(desc.keywords.size()));
    for (const std::string& keyword : desc.keywords)
        out.Bytes(keyword);
    out.Bytes(desc.code);
    out.Word(desc.sourceMap);
    out.Word(uint32_t(desc.channels.size()));
    for (const auto& channel : desc.channels)
    {
        out.Word(channel.first);
        out.Word(channel.second);
    }
    out.Word(uint32_t(desc.groups.size()));
    for (const GpuProgramEntryGroup& group : desc.groups)
    {
        out.Bytes(group.name);
        out.Word(uint32_t(group.size));
        out.Word(uint32_t(group.values.size()));
        for (const GpuProgramEntryValue& value : group.values)
            out.Value(value);
        if (desc.version > 201703279)
        {
            out.Word(uint32_t(group.structs.size()));
            for (const GpuProgramEntryStruct& record : group.structs)
            {
                out.Bytes(record.name);
                out.Word(uint32_t(record.index));
                out.Word(uint32_t(record.arraySize));
                out.Word(uint32_t(record.structSize));
                out.Word(uint32_t(record.members.size()));
                for (const GpuProgramEntryValue& member : record.members)
                    out.Value(member);
            }
        }
    }
    out.Word(uint32_t(desc.bindings.size()));
    for (const GpuProgramEntryBinding& binding : desc.bindings)
    {
        out.Bytes(binding.name);
        out.Word(uint32_t(binding.kind));
        out.Word(uint32_t(binding.index));
        out.Word(binding.extra);
        if (binding.kind == 0 && desc.version > 201708219)
            out.Word(binding.flags);
    }
    return bytes;
}

dynamic_array<uint8_t> BuildProgramBlob(const std::vector<dynamic_array<uint8_t>>& entries)
{
    dynamic_array<uint8_t> blob(kMemTempAlloc);
    ProgramEntryWords out(blob);
    out.Word(uint32_t(entries.size()));
    uint32_t offset = uint32_t(4 + entries.size() * 8);
    for (const dynamic_array<uint8_t>& entry : entries)
    {
        out.Word(offset);
        out.Word(uint32_t(entry.size()));
        offset += uint32_t(entry.size());
    }
    for (const dynamic_array<uint8_t>& entry : entries)
        blob.insert(blob.end(), entry.begin(), entry.end());
    return blob;
}

void StoredShaderProgramData::AddPlatform(uint32_t platform, const dynamic_array<uint8_t>& blob)
{
    ICompressor* codec = CreateCompressor(kCompressionLz4, kMemTempAlloc);
    uint64_t capacity = codec->GetMaxCompressedSize(blob.size());
    size_t offset = compressedBlob.size();
    compressedBlob.resize_uninitialized(offset + capacity);
    uint64_t written = capacity;
    codec->Compress(blob.data(), blob.size(), compressedBlob.data() + offset, written, 0);
    compressedBlob.resize_uninitialized(offset + written);
    REDER_DELETE(codec, kMemTempAlloc);
    platforms.push_back(platform);
    offsets.push_back(uint32_t(offset));
    compressedLengths.push_back(uint32_t(written));
    decompressedLengths.push_back(uint32_t(blob.size()));
}

dynamic_array<uint8_t> WriteShaderWithProgramData(Shader& shader, const StoredShaderProgramData& data, uint32_t flags)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer transfer(flags);
    transfer.GetWriter().Init(&sink);
    shader.m_ProgramDataToWrite = &data;
    shader.BinaryWrite(transfer);
    shader.m_ProgramDataToWrite = nullptr;
    transfer.GetWriter().Finish();
    return bytes;
}
