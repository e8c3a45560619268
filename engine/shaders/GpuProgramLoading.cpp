#include "engine/shaders/GpuProgramLoading.h"
#include <cstring>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/logging/LogSystem.h"
#include "engine/core/text/StringFormat.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/shaders/SerializedSubProgram.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderLabSubProgram.h"
#include "engine/shaders/ShaderPropertyName.h"

namespace
{
// Little-endian words of one entry; any shortfall fails the whole entry.
class ProgramEntryCursor
{
public:
    ProgramEntryCursor(const uint8_t* begin, const uint8_t* end) : m_Position(begin), m_End(end) {}
    bool Failed() const { return m_Failed; }
    uint32_t Word()
    {
        uint32_t value = 0;
        if (!Take(4))
            return 0;
        std::memcpy(&value, m_Position - 4, 4);
        return value;
    }
    int32_t Int() { return int32_t(Word()); }
    // Bytes padded to a multiple of 4.
    const uint8_t* Padded(uint32_t length)
    {
        uint64_t padded = (uint64_t(length) + 3) & ~uint64_t(3);
        if (!Take(padded))
            return nullptr;
        return m_Position - padded;
    }
    core::string Text()
    {
        uint32_t length = Word();
        const uint8_t* bytes = m_Failed ? nullptr : Padded(length);
        return bytes != nullptr ? core::string(reinterpret_cast<const char*>(bytes), length) : core::string();
    }

private:
    bool Take(uint64_t size)
    {
        if (m_Failed || uint64_t(m_End - m_Position) < size)
        {
            m_Failed = true;
            return false;
        }
        m_Position += size;
        return true;
    }

    const uint8_t* m_Position;
    const uint8_t* m_End;
    bool m_Failed = false;
};

void ReadProgramEntryValue(ProgramEntryCursor& cursor, const core::string& name, SerializedSubProgram& out)
{
    int32_t type = cursor.Int(), rows = cursor.Int(), columns = cursor.Int(), isMatrix = cursor.Int(), arraySize = cursor.Int(),
            index = cursor.Int();
    if (cursor.Failed())
        return;
    if (isMatrix == 0)
        out.AddVectorParam(name.c_str(), index, arraySize, type, columns);
    else
        out.AddMatrixParam(name.c_str(), index, arraySize, type, rows);
}

void ReadProgramEntryBinding(ProgramEntryCursor& cursor, uint32_t version, SerializedSubProgram& out)
{
    core::string name = cursor.Text();
    int32_t kind = cursor.Int(), index = cursor.Int();
    uint32_t extra = cursor.Word();
    uint32_t flags = 0;
    bool hasFlags = kind == 0 && version > 201708219;
    if (hasFlags)
        flags = cursor.Word();
    if (cursor.Failed())
        return;
    switch (kind)
    {
    case 0:
        if (version > 201802149)
            out.AddTextureParam(name.c_str(), index, int32_t(extra), (flags & 1) != 0, int32_t((flags >> 1) & 0x7F));
        else
        {
            uint32_t sampler = extra >> 8;
            out.AddTextureParam(name.c_str(), index, sampler == 0xFFFFFF ? -1 : int32_t(sampler), flags != 0, int32_t(extra & 0xFF));
        }
        break;
    case 1: out.AddConstantBufferBinding(name.c_str(), index); break;
    case 2: out.AddBufferParam(name.c_str(), index, int32_t(extra)); break;
    case 3: out.AddUAVParam(name.c_str(), index, int32_t(extra)); break;
    case 4: out.AddSampler(extra, index); break;
    default: break;   // a kind this engine does not know: skipped
    }
}

const char* NameOfShader(const Shader* shader)
{
    return shader != nullptr ? shader->GetName() : "<unknown shader>";
}

int32_t InstanceIDOfShader(const Shader* shader)
{
    return shader != nullptr ? shader->GetInstanceID() : 0;
}

int32_t RendererCodeForLoading()
{
    GfxDevice* device = GetRealGfxDevice();
    return device != nullptr ? int32_t(device->GetRenderer()) : int32_t(kGfxRendererNull);
}

struct StereoBufferRecord
{
    const char* name;
    int32_t size;
    const char* message;
};

const StereoBufferRecord kStereoBuffers[] = {
    {"RederStereoGlobals", 1088, "Expected size of RederStereoGlobals constant buffer is %i, but found %i in shader '%s'. Stereo rendering may not work."},
    {"RederStereoEyeIndex", 16, "Expected size of RederStereoEyeIndex constant buffer is %i, but found %i in shader '%s'. Stereo rendering may not work."},
    {"RederStereoEyeIndices", 32, "Expected size of RederStereoEyeIndices constant buffer is %i, but found %i in shader '%s'. Stereo rendering may not work."},
    {"RederDrawCallInfo", 16, "Expected size of RederDrawCallInfo constant buffer is %i, but found %i in shader '%s'. Stereo rendering may not work."},
};

int32_t ConstantBufferUsage(const core::string& name, int32_t size, int32_t renderer, const Shader* shader)
{
    if (name.size() >= 15 && std::strncmp(name.c_str(), "RederInstancing", 15) == 0)
        return 1;
    if (renderer != 2 && renderer != 13 && renderer != 16)
        return 0;
    for (const StereoBufferRecord& stereo : kStereoBuffers)
    {
        if (name != stereo.name)
            continue;
        if (size == stereo.size)
            return 2;
        WarningStringObject(FormatString(stereo.message, stereo.size, size, NameOfShader(shader)).c_str(), InstanceIDOfShader(shader));
        return 0;
    }
    return 0;
}

void AddSerializedValueParams(GpuProgramParameters& parameters, const dynamic_array<VectorParameter>& vectors, const dynamic_array<MatrixParameter>& matrices,
                     int32_t bufferIndex, int32_t structIndex, dynamic_array<int32_t>* usedNames)
{
    for (const VectorParameter& record : vectors)
        parameters.AddValueParam(record.m_Name.c_str(), record.m_Index, record.m_ArraySize, record.m_Type, record.m_Dim, bufferIndex, structIndex, usedNames);
    for (const MatrixParameter& record : matrices)
        parameters.AddMatrixParam(record.m_Name.c_str(), record.m_Index, record.m_ArraySize, record.m_Type, record.m_RowCount, 4, bufferIndex,
                                  structIndex, 0, usedNames);
}

// Metal programs number vertex attributes from 13 in their own slots.
// Metal's vertex inputs start at attribute 13 (older bundles at 0) and fill 16 slots from there.
const int32_t kMetalFirstVertexAttribute = 13;
const int32_t kMetalVertexInputSlotCount = 16;

// A target below the first attribute lowers the base (an old bundle numbered from 0); slots
// outside the 16 are not stored. Differences are taken in 64 bits: targets come from the file.
void SetMetalVertexInputSlots(ShaderLabSubProgram& subProgram, const SerializedSubProgram& serialized, const Shader* shader)
{
    int64_t minimum = kMetalFirstVertexAttribute;
    for (const ShaderBindChannel& channel : serialized.m_Channels.m_Channels)
    {
        if (channel.target < minimum)
        {
            WarningStringObject(FormatString("Encountered vertex attr %d (expecting minimum to be %d). Assuming old AssetBundle and renumbering "
                                             "shader input bindings.",
                                             channel.target, kMetalFirstVertexAttribute).c_str(),
                                InstanceIDOfShader(shader));
            minimum = channel.target;
        }
    }
    for (const ShaderBindChannel& channel : serialized.m_Channels.m_Channels)
    {
        const int64_t slot = serialized.m_LegacyLayout && channel.source == 2 ? 2 : int64_t(channel.target) - minimum;
        if (channel.source >= 0 && channel.source < kVertexInputSlotCount && slot >= 0 && slot < kMetalVertexInputSlotCount)
            subProgram.m_VertexInputSlots[channel.source] = int32_t(slot);
    }
}

ShaderLabSubProgram* BuildLoadedSubProgram(SerializedSubProgram& serialized, ShaderUsedPropertyNames* usedPropertyNames, const Shader* shader)
{
    dynamic_array<int32_t>* usedNames = usedPropertyNames != nullptr ? usedPropertyNames->GetListForLoading() : nullptr;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const int32_t renderer = RendererCodeForLoading();
    ShaderLabSubProgram* subProgram = REDER_NEW(ShaderLabSubProgram, kMemShader)(NameOfShader(shader), serialized.m_GpuProgramType,
                                                                                 serialized.m_ProgramCode, usedPropertyNames, serialized.m_KeywordSet);
    const int32_t type = serialized.m_GpuProgramType;
    if (type == 23 || type == 24 || type == 25)
    {
        SetMetalVertexInputSlots(*subProgram, serialized, shader);
    }
    else if (serialized.m_LegacyLayout)
    {
        for (ShaderBindChannel& channel : serialized.m_Channels.m_Channels)
        {
            if (channel.source == 2)
                channel.target = 2;
        }
    }
    if (renderer == 2 || renderer == 14 || renderer == 19 || renderer == 23)
        subProgram->m_VertexInputMask = serialized.m_Channels.CalculateSourceMap();
    else
        subProgram->m_VertexInputMask = serialized.m_Channels.m_SourceMap;

    GpuProgramParameters& parameters = subProgram->GetParameters();
    AddSerializedValueParams(parameters, serialized.m_VectorParams, serialized.m_MatrixParams, -1, -1, usedNames);
    parameters.constantBuffers.resize_initialized(serialized.m_ConstantBuffers.size());
    for (size_t i = 0; i < serialized.m_ConstantBuffers.size(); ++i)
    {
        const ConstantBuffer& stored = serialized.m_ConstantBuffers[i];
        GpuProgramConstantBuffer& buffer = parameters.constantBuffers[i];
        buffer.name = GetShaderPropertyID(stored.m_Name.c_str());
        buffer.size = (stored.m_Size + 15) & ~15;
        buffer.bindIndex = -1;
        for (const BufferBinding& binding : serialized.m_ConstantBufferBindings)
        {
            if (binding.m_Name == stored.m_Name)
            {
                buffer.bindIndex = binding.m_Index;
                break;
            }
        }
        buffer.usage = ConstantBufferUsage(stored.m_Name, buffer.size, renderer, shader);
        // The OpenGL ES device makes the buffer object for the key now, not at the first draw.
        if (GfxDevice* device = GetGfxDevice())
        {
            const uint64_t key = (uint64_t(uint32_t(buffer.size)) << 32) | uint32_t(buffer.name);
            device->SetConstantBufferData(ConstantBufferHandle{reinterpret_cast<void*>(uintptr_t(key))}, nullptr, 0);
        }
        AddSerializedValueParams(parameters, stored.m_VectorParams, stored.m_MatrixParams, int32_t(i), -1, usedNames);
        buffer.structs.resize_initialized(stored.m_StructParams.size());
        for (size_t j = 0; j < stored.m_StructParams.size(); ++j)
        {
            const StructParameter& record = stored.m_StructParams[j];
            GpuProgramStructParam& target = parameters.constantBuffers[i].structs[j];
            target.name = GetShaderPropertyID(record.m_Name.c_str());
            target.index = record.m_Index;
            target.structSize = record.m_StructSize;
            target.arraySize = record.m_ArraySize;
            target.members.reserve(record.m_VectorMembers.size() + record.m_MatrixMembers.size());
            AddSerializedValueParams(parameters, record.m_VectorMembers, record.m_MatrixMembers, int32_t(i), int32_t(j), usedNames);
        }
    }

    for (const TextureParameter& record : serialized.m_TextureParams)
        parameters.AddTextureParam(record.m_Name.c_str(), record.m_Index, record.m_SamplerIndex, record.m_MultiSampled, record.m_Dim, usedNames);
    if (int32_t(parameters.textures.size()) > caps.maxTexUnits)
    {
        LogStringOnce(FormatString("Shader '%s' uses %d texture parameters, more than the %d supported by the current graphics device.",
                                   NameOfShader(shader), int(parameters.textures.size()), caps.maxTexUnits),
                      kScriptingWarning, InstanceIDOfShader(shader));
        REDER_DELETE(subProgram, kMemShader);
        return nullptr;
    }
    for (const UAVParameter& record : serialized.m_UAVParams)
        parameters.AddUAVParam(record.m_Name.c_str(), record.m_Index, record.m_OriginalIndex, usedNames);
    if (int32_t(parameters.uavs.size()) > caps.maxRandomWriteTargets)
    {
        LogStringOnce(FormatString("Shader '%s' uses %d random write textures, more than the %d supported by the current graphics device.",
                                   NameOfShader(shader), int(parameters.uavs.size()), caps.maxRandomWriteTargets),
                      kScriptingWarning, InstanceIDOfShader(shader));
        REDER_DELETE(subProgram, kMemShader);
        return nullptr;
    }
    parameters.samplers.reserve(serialized.m_Samplers.size());
    for (const SamplerParameter& record : serialized.m_Samplers)
        parameters.AddSampler(record.sampler, uint32_t(record.bindPoint));
    for (const BufferBinding& record : serialized.m_BufferParams)
        parameters.AddBufferParam(record.m_Name.c_str(), record.m_Index, usedNames);
    parameters.Finalize();
    return subProgram;
}
} // namespace

int32_t PeekGpuProgramBlobType(const uint8_t* begin, const uint8_t* end)
{
    if (end - begin < 8)
        return 0;
    uint32_t version;
    int32_t type;
    std::memcpy(&version, begin, 4);
    std::memcpy(&type, begin + 4, 4);
    return version < kOldestGpuProgramEntryVersion ? 0 : type;
}

bool ParseGpuProgramBlobEntry(const uint8_t* begin, const uint8_t* end, SerializedSubProgram& out)
{
    ProgramEntryCursor cursor(begin, end);
    const uint32_t version = cursor.Word();
    if (cursor.Failed() || version < kOldestGpuProgramEntryVersion)
        return false;
    out.m_GpuProgramType = cursor.Int();
    for (int i = 0; i < 4; ++i)
        cursor.Word();
    const uint32_t keywordCount = cursor.Word();
    out.m_KeywordSet.Reset();
    for (uint32_t i = 0; i < keywordCount && !cursor.Failed(); ++i)
    {
        core::string keyword = cursor.Text();
        if (!cursor.Failed())
            out.m_KeywordSet.Enable(GetOrCreateShaderKeyword(keyword.c_str()));
    }
    const uint32_t codeLength = cursor.Word();
    if (const uint8_t* code = cursor.Failed() ? nullptr : cursor.Padded(codeLength))
        out.m_ProgramCode.assign(code, code + codeLength);
    out.m_Channels.m_SourceMap |= int32_t(cursor.Word());
    const uint32_t channelCount = cursor.Word();
    for (uint32_t i = 0; i < channelCount && !cursor.Failed(); ++i)
    {
        int32_t source = cursor.Int(), target = cursor.Int();
        if (!cursor.Failed())
            out.m_Channels.Bind(source, target);
    }
    const uint32_t groupCount = cursor.Word();
    for (uint32_t group = 0; group < groupCount && !cursor.Failed(); ++group)
    {
        core::string name = cursor.Text();
        int32_t size = cursor.Int();
        if (cursor.Failed())
            break;
        if (group > 0)
            out.AddConstantBuffer(name.c_str(), size);
        const uint32_t valueCount = cursor.Word();
        for (uint32_t i = 0; i < valueCount && !cursor.Failed(); ++i)
        {
            core::string valueName = cursor.Text();
            ReadProgramEntryValue(cursor, valueName, out);
        }
        if (version <= 201703279)
            continue;
        const uint32_t structCount = cursor.Word();
        for (uint32_t i = 0; i < structCount && !cursor.Failed(); ++i)
        {
            core::string structName = cursor.Text();
            int32_t index = cursor.Int(), arraySize = cursor.Int(), structSize = cursor.Int();
            if (cursor.Failed())
                break;
            out.AddStructParam(structName.c_str(), index, arraySize, structSize);
            const uint32_t memberCount = cursor.Word();
            for (uint32_t m = 0; m < memberCount && !cursor.Failed(); ++m)
            {
                core::string memberName = cursor.Text();
                ReadProgramEntryValue(cursor, structName + "." + memberName, out);
            }
        }
    }
    const uint32_t bindingCount = cursor.Word();
    for (uint32_t i = 0; i < bindingCount && !cursor.Failed(); ++i)
        ReadProgramEntryBinding(cursor, version, out);
    return !cursor.Failed();
}

bool IsGpuProgramTypeUsable(int32_t type)
{
    return IsGpuProgramTypeSupported(type) == 0;
}

ShaderLabSubProgram* CreateSubProgramFromSerialized(SerializedSubProgram& serialized, ShaderUsedPropertyNames* usedPropertyNames,
                                                    const Shader* shader)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (serialized.m_ShaderHardwareTier >= 0 && serialized.m_ShaderHardwareTier <= 2 && serialized.m_ShaderHardwareTier != caps.activeTier)
        return nullptr;
    if (serialized.m_LegacyLayout)
    {
        const int32_t m = serialized.m_ShaderRequirements;
        serialized.m_ShaderRequirements = (m & ~0x14) | ((m >> 1) & 0x0C);
    }
    if ((uint32_t(serialized.m_ShaderRequirements) & ~caps.shaderCaps) != 0)
        return nullptr;
    if (serialized.m_BlobIndex != kNoProgramBlobEntry)
    {
        if (serialized.m_GpuProgramType != 0 && !IsGpuProgramTypeUsable(serialized.m_GpuProgramType))
            return nullptr;
        const uint8_t* entry = nullptr;
        uint32_t length = 0;
        if (shader != nullptr && shader->GetProgramBlobEntry(serialized.m_BlobIndex, entry, length))
        {
            int32_t type = PeekGpuProgramBlobType(entry, entry + length);
            if (type == 0 || !IsGpuProgramTypeUsable(type))
                return nullptr;
            SerializedSubProgram parsed;
            if (ParseGpuProgramBlobEntry(entry, entry + length, parsed))
            {
                if (serialized.m_LegacyLayout)
                {
                    parsed.m_Channels = serialized.m_Channels;
                    parsed.m_LegacyLayout = true;
                }
                return CreateSubProgramFromSerialized(parsed, usedPropertyNames, shader);
            }
            WarningStringObject(FormatString("Failed to load GpuProgram from binary shader data in '%s'.", NameOfShader(shader)).c_str(),
                                InstanceIDOfShader(shader));
        }
        else if (RendererCodeForLoading() != kGfxRendererNull)
        {
            WarningStringObject(FormatString("Failed to find expected binary shader data in '%s'.", NameOfShader(shader)).c_str(),
                                InstanceIDOfShader(shader));
        }
    }
    if (!IsGpuProgramTypeUsable(serialized.m_GpuProgramType))
        return nullptr;
    return BuildLoadedSubProgram(serialized, usedPropertyNames, shader);
}
