#include "engine/shaders/SerializedShader.h"
#include <type_traits>
#include "engine/objects/Serialize.h"
#include "engine/serialize/TransferImplement.h"

namespace
{
template<class TransferFunction>
constexpr bool kIsTypeTreeRead = std::is_same_v<TransferFunction, TypeTreeReadTransfer>;

// "SInt8" fields are held as wider integers and stored as their low byte.
template<class TransferFunction, class T>
void TransferShaderSInt8(TransferFunction& transfer, T& member, const char* name, uint32_t metaFlags = 0)
{
    int8_t stored = int8_t(member);
    transfer.Transfer(stored, name, metaFlags);
    if constexpr (TransferFunction::kIsReading)
        member = T(stored);
}

template<class TransferFunction>
void TransferShaderPropertyName(TransferFunction& transfer, ShaderPropertyName& property, const char* name)
{
    core::string text = TransferFunction::kIsReading ? core::string() : core::string(property.GetName());
    if (TransferString(transfer, text, name) && TransferFunction::kIsReading)
    {
        ShaderPropertyName read;
        read.Init(text.c_str());
        property = read;
    }
}

// A read leaves exactly the stored count: the room a new variant reserves for its parameters is
// not kept by the many variants that are read.
template<class TransferFunction, class T>
void TransferShaderArray(TransferFunction& transfer, dynamic_array<T>& array, const char* name, size_t minElementSize)
{
    if (TransferArrayElementByElement(transfer, array, name, minElementSize) && TransferFunction::kIsReading)
        array.shrink_to_fit();
}

struct ShaderNameIndexPair
{
    core::string first;
    int32_t second = 0;
    static const char* GetTypeString() { return "pair"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferString(transfer, first, "first");
        transfer.Transfer(second, "second");
    }
};

struct ShaderTagTextPair
{
    core::string first;
    core::string second;
    static const char* GetTypeString() { return "pair"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferString(transfer, first, "first");
        TransferString(transfer, second, "second");
    }
};

template<class TransferFunction>
void TransferPassNameIndices(TransferFunction& transfer, std::map<core::string, int32_t>& table)
{
    int32_t count = int32_t(table.size());
    if (!transfer.BeginArray("m_NameIndices", "map", count))
        return;
    if constexpr (TransferFunction::kIsReading)
    {
        table.clear();
        if (IsStoredCountPlausible(transfer, count, 8, "m_NameIndices"))
        {
            ShaderNameIndexPair pair;
            for (int32_t i = 0; i < count; ++i)
            {
                transfer.Transfer(pair, "data");
                table.emplace(pair.first, pair.second);   // a repeated key keeps its first index
            }
        }
    }
    else if constexpr (TransferFunction::kIsBuildingTypeTree)
    {
        ShaderNameIndexPair pair;
        transfer.Transfer(pair, "data");
    }
    else if constexpr (TransferFunction::kIsWriting)
    {
        for (const auto& entry : table)
        {
            ShaderNameIndexPair pair{entry.first, entry.second};
            transfer.Transfer(pair, "data");
        }
    }
    transfer.EndArray();
}

// Reads the stored field of a bool; false when the stored data lacks it.
bool ReadStoredPassBoolField(TypeTreeReadTransfer& transfer, bool& value, const char* name)
{
    StoredValueConverter converter = nullptr;
    StoredFieldMatch match = transfer.BeginTransfer(name, "bool", &converter, false);
    if (match == kStoredFieldAbsent)
        return false;
    if (match == kStoredFieldConvert)
    {
        if (converter != nullptr)
            converter(&value, transfer);
    }
    else
    {
        uint8_t stored = 0;
        transfer.ReadStoredValue(&stored, 1);
        value = stored != 0;
    }
    transfer.EndTransfer();
    return true;
}
} // namespace

template<class TransferFunction>
void ShaderBindChannel::Transfer(TransferFunction& transfer)
{
    TransferShaderSInt8(transfer, source, "source");
    TransferShaderSInt8(transfer, target, "target");
}

template<class TransferFunction>
void ParserBindChannels::Transfer(TransferFunction& transfer)
{
    TransferShaderArray(transfer, m_Channels, "m_Channels", 2);
    transfer.Align();
    transfer.Transfer(m_SourceMap, "m_SourceMap");
}

template<class TransferFunction>
void VectorParameter::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_NameIndex, "m_NameIndex");
    transfer.Transfer(m_Index, "m_Index");
    transfer.Transfer(m_ArraySize, "m_ArraySize");
    TransferShaderSInt8(transfer, m_Type, "m_Type");
    TransferShaderSInt8(transfer, m_Dim, "m_Dim", kMetaAlign);
}

template<class TransferFunction>
void MatrixParameter::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_NameIndex, "m_NameIndex");
    transfer.Transfer(m_Index, "m_Index");
    transfer.Transfer(m_ArraySize, "m_ArraySize");
    TransferShaderSInt8(transfer, m_Type, "m_Type");
    TransferShaderSInt8(transfer, m_RowCount, "m_RowCount", kMetaAlign);
}

template<class TransferFunction>
void TextureParameter::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_NameIndex, "m_NameIndex");
    transfer.Transfer(m_Index, "m_Index");
    transfer.Transfer(m_SamplerIndex, "m_SamplerIndex");
    transfer.Transfer(m_MultiSampled, "m_MultiSampled");
    TransferShaderSInt8(transfer, m_Dim, "m_Dim", kMetaAlign);
}

template<class TransferFunction>
void BufferBinding::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_NameIndex, "m_NameIndex");
    transfer.Transfer(m_Index, "m_Index");
}

template<class TransferFunction>
void StructParameter::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_NameIndex, "m_NameIndex");
    transfer.Transfer(m_Index, "m_Index");
    transfer.Transfer(m_ArraySize, "m_ArraySize");
    transfer.Transfer(m_StructSize, "m_StructSize");
    TransferShaderArray(transfer, m_VectorMembers, "m_VectorMembers", 16);
    TransferShaderArray(transfer, m_MatrixMembers, "m_MatrixMembers", 16);
}

template<class TransferFunction>
void ConstantBuffer::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_NameIndex, "m_NameIndex");
    TransferShaderArray(transfer, m_MatrixParams, "m_MatrixParams", 16);
    TransferShaderArray(transfer, m_VectorParams, "m_VectorParams", 16);
    TransferShaderArray(transfer, m_StructParams, "m_StructParams", 24);
    transfer.Transfer(m_Size, "m_Size");
}

template<class TransferFunction>
void UAVParameter::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_NameIndex, "m_NameIndex");
    transfer.Transfer(m_Index, "m_Index");
    transfer.Transfer(m_OriginalIndex, "m_OriginalIndex");
}

template<class TransferFunction>
void SamplerParameter::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(sampler, "sampler");
    transfer.Transfer(bindPoint, "bindPoint");
}

template<class TransferFunction>
void SerializedSubProgram::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(m_BlobIndex, "m_BlobIndex");
    transfer.Transfer(m_Channels, "m_Channels");
    TransferArray(transfer, m_KeywordIndices, "m_KeywordIndices", sizeof(uint16_t));
    TransferShaderSInt8(transfer, m_ShaderHardwareTier, "m_ShaderHardwareTier");
    TransferShaderSInt8(transfer, m_GpuProgramType, "m_GpuProgramType", kMetaAlign);
    TransferShaderArray(transfer, m_VectorParams, "m_VectorParams", 16);
    TransferShaderArray(transfer, m_MatrixParams, "m_MatrixParams", 16);
    TransferShaderArray(transfer, m_TextureParams, "m_TextureParams", 16);
    TransferShaderArray(transfer, m_BufferParams, "m_BufferParams", 8);
    TransferShaderArray(transfer, m_ConstantBuffers, "m_ConstantBuffers", 20);
    TransferShaderArray(transfer, m_ConstantBufferBindings, "m_ConstantBufferBindings", 8);
    TransferShaderArray(transfer, m_UAVParams, "m_UAVParams", 12);
    TransferShaderArray(transfer, m_Samplers, "m_Samplers", 8);
    if constexpr (TransferFunction::kIsWriting)
    {
        // Bit 0x100 is a run-time bit and is never stored.
        int32_t stored = m_ShaderRequirements & ~0x100;
        transfer.Transfer(stored, "m_ShaderRequirements");
    }
    else
        transfer.Transfer(m_ShaderRequirements, "m_ShaderRequirements");
}

template<class TransferFunction>
void SerializedProgram::Transfer(TransferFunction& transfer)
{
    TransferShaderArray(transfer, m_SubPrograms, "m_SubPrograms", 56);
}

template<class TransferFunction>
void SerializedShaderFloatValue::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(val, "val");
    TransferShaderPropertyName(transfer, name, "name");
}

template<class TransferFunction>
void SerializedShaderVectorValue::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(x, "x");
    transfer.Transfer(y, "y");
    transfer.Transfer(z, "z");
    transfer.Transfer(w, "w");
    TransferShaderPropertyName(transfer, name, "name");
}

SerializedShaderRTBlendState::SerializedShaderRTBlendState()
{
    srcBlend.val = 1.0f;
    srcBlendAlpha.val = 1.0f;
    colMask.val = 15.0f;
}

template<class TransferFunction>
void SerializedShaderRTBlendState::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(srcBlend, "srcBlend");
    transfer.Transfer(destBlend, "destBlend");
    transfer.Transfer(srcBlendAlpha, "srcBlendAlpha");
    transfer.Transfer(destBlendAlpha, "destBlendAlpha");
    transfer.Transfer(blendOp, "blendOp");
    transfer.Transfer(blendOpAlpha, "blendOpAlpha");
    transfer.Transfer(colMask, "colMask");
}

template<class TransferFunction>
void SerializedStencilOp::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(pass, "pass");
    transfer.Transfer(fail, "fail");
    transfer.Transfer(zFail, "zFail");
    transfer.Transfer(comp, "comp");
}

template<class TransferFunction>
void SerializedTagMap::Transfer(TransferFunction& transfer)
{
    std::map<core::string, core::string> texts;
    if constexpr (TransferFunction::kIsWriting)
    {
        for (const auto& entry : tags)
            texts.emplace(GetShaderTagName(entry.first), GetShaderTagName(entry.second));
    }
    int32_t count = int32_t(texts.size());
    if (!transfer.BeginArray("tags", "map", count))
        return;
    if constexpr (TransferFunction::kIsReading)
    {
        if (IsStoredCountPlausible(transfer, count, 8, "tags"))
        {
            ShaderTagTextPair pair;
            for (int32_t i = 0; i < count; ++i)
            {
                transfer.Transfer(pair, "data");
                texts.emplace(pair.first, pair.second);
            }
        }
    }
    else if constexpr (TransferFunction::kIsBuildingTypeTree)
    {
        ShaderTagTextPair pair;
        transfer.Transfer(pair, "data");
    }
    else if constexpr (TransferFunction::kIsWriting)
    {
        for (const auto& entry : texts)
        {
            ShaderTagTextPair pair{entry.first, entry.second};
            transfer.Transfer(pair, "data");
        }
    }
    transfer.EndArray();
    if constexpr (TransferFunction::kIsReading)
    {
        // Merged into the map: a key read again takes the new value.
        for (const auto& entry : texts)
            tags[GetShaderTagID(entry.first)] = GetShaderTagID(entry.second);
    }
}

template<class TransferFunction>
void SerializedShaderState::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    TransferString(transfer, m_Name, "m_Name");
    static const char* const kBlendNames[8] = {"rtBlend0", "rtBlend1", "rtBlend2", "rtBlend3",
                                               "rtBlend4", "rtBlend5", "rtBlend6", "rtBlend7"};
    for (int i = 0; i < 8; ++i)
        transfer.Transfer(rtBlend[i], kBlendNames[i]);
    transfer.Transfer(rtSeparateBlend, "rtSeparateBlend", kMetaAlign);
    if constexpr (kIsTypeTreeRead<TransferFunction>)
    {
        // The first layout kept one blend state in the state itself.
        if (transfer.StoredVersionEquals(1))
        {
            rtBlend[0].Transfer(transfer);
            rtSeparateBlend = false;
        }
    }
    transfer.Transfer(zClip, "zClip");
    transfer.Transfer(zTest, "zTest");
    transfer.Transfer(zWrite, "zWrite");
    transfer.Transfer(culling, "culling");
    transfer.Transfer(offsetFactor, "offsetFactor");
    transfer.Transfer(offsetUnits, "offsetUnits");
    transfer.Transfer(alphaToMask, "alphaToMask");
    transfer.Transfer(stencilOp, "stencilOp");
    transfer.Transfer(stencilOpFront, "stencilOpFront");
    transfer.Transfer(stencilOpBack, "stencilOpBack");
    transfer.Transfer(stencilReadMask, "stencilReadMask");
    transfer.Transfer(stencilWriteMask, "stencilWriteMask");
    transfer.Transfer(stencilRef, "stencilRef");
    transfer.Transfer(fogStart, "fogStart");
    transfer.Transfer(fogEnd, "fogEnd");
    transfer.Transfer(fogDensity, "fogDensity");
    transfer.Transfer(fogColor, "fogColor");
    transfer.Transfer(fogMode, "fogMode");
    transfer.Transfer(gpuProgramID, "gpuProgramID");
    transfer.Transfer(m_Tags, "m_Tags");
    transfer.Transfer(m_LOD, "m_LOD");
    transfer.Transfer(lighting, "lighting", kMetaAlign);
}

template<class TransferFunction>
void SerializedPass::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::kIsWriting)
        BuildNameIndices();
    TransferPassNameIndices(transfer, m_NameIndices);
    transfer.Transfer(m_Type, "m_Type");
    transfer.Transfer(m_State, "m_State");
    transfer.Transfer(m_ProgramMask, "m_ProgramMask");
    transfer.Transfer(m_Programs[1], "progVertex");
    transfer.Transfer(m_Programs[2], "progFragment");
    transfer.Transfer(m_Programs[3], "progGeometry");
    transfer.Transfer(m_Programs[4], "progHull");
    transfer.Transfer(m_Programs[5], "progDomain");
    transfer.Transfer(m_HasInstancingVariant, "m_HasInstancingVariant");
    if constexpr (kIsTypeTreeRead<TransferFunction>)
    {
        // Passes stored before this field numbered the vertex channels differently.
        if (!ReadStoredPassBoolField(transfer, m_HasProceduralInstancingVariant, "m_HasProceduralInstancingVariant"))
        {
            for (SerializedProgram& program : m_Programs)
            {
                for (SerializedSubProgram& subProgram : program.m_SubPrograms)
                {
                    subProgram.m_Channels.UpgradeChannels();
                    subProgram.m_LegacyLayout = true;
                }
            }
        }
    }
    else
        transfer.Transfer(m_HasProceduralInstancingVariant, "m_HasProceduralInstancingVariant", kMetaAlign);
    TransferString(transfer, m_UseName, "m_UseName");
    TransferString(transfer, m_Name, "m_Name");
    TransferString(transfer, m_TextureName, "m_TextureName");
    transfer.Transfer(m_Tags, "m_Tags");
    if constexpr (TransferFunction::kIsReading)
        ResolveNameIndices();
}

template<class TransferFunction>
void SerializedTextureProperty::Transfer(TransferFunction& transfer)
{
    TransferString(transfer, m_DefaultName, "m_DefaultName");
    transfer.Transfer(m_TexDim, "m_TexDim");
}

template<class TransferFunction>
void SerializedProperty::Transfer(TransferFunction& transfer)
{
    TransferString(transfer, m_Name, "m_Name");
    TransferString(transfer, m_Description, "m_Description");
    TransferStringArray(transfer, m_Attributes, "m_Attributes");
    transfer.Transfer(m_Type, "m_Type");
    transfer.Transfer(m_Flags, "m_Flags");
    transfer.Transfer(m_DefValue[0], "m_DefValue[0]");
    transfer.Transfer(m_DefValue[1], "m_DefValue[1]");
    transfer.Transfer(m_DefValue[2], "m_DefValue[2]");
    transfer.Transfer(m_DefValue[3], "m_DefValue[3]");
    transfer.Transfer(m_DefTexture, "m_DefTexture");
}

template<class TransferFunction>
void SerializedProperties::Transfer(TransferFunction& transfer)
{
    TransferShaderArray(transfer, m_Props, "m_Props", 40);
}

template<class TransferFunction>
void SerializedSubShader::Transfer(TransferFunction& transfer)
{
    TransferShaderArray(transfer, m_Passes, "m_Passes", 64);
    transfer.Transfer(m_Tags, "m_Tags");
    transfer.Transfer(m_LOD, "m_LOD");
}

template<class TransferFunction>
void SerializedShaderDependency::Transfer(TransferFunction& transfer)
{
    TransferString(transfer, from, "from");
    TransferString(transfer, to, "to");
}

template<class TransferFunction>
void SerializedShader::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_PropInfo, "m_PropInfo");
    TransferShaderArray(transfer, m_SubShaders, "m_SubShaders", 12);
    TransferString(transfer, m_Name, "m_Name");
    TransferString(transfer, m_CustomEditorName, "m_CustomEditorName");
    TransferString(transfer, m_FallbackName, "m_FallbackName");
    TransferShaderArray(transfer, m_Dependencies, "m_Dependencies", 8);
    transfer.Transfer(m_DisableNoSubshadersMessage, "m_DisableNoSubshadersMessage", kMetaAlign);
}

// The reference remap never enters the parsed form: it holds no references.
#define REDER_INSTANTIATE_SHADER_TRANSFER(Type)            \
    template void Type::Transfer(BinaryWriteTransfer&);     \
    template void Type::Transfer(BinaryReadTransfer&);      \
    template void Type::Transfer(TypeTreeBuildTransfer&);   \
    template void Type::Transfer(TypeTreeReadTransfer&);

REDER_INSTANTIATE_SHADER_TRANSFER(ShaderBindChannel)
REDER_INSTANTIATE_SHADER_TRANSFER(ParserBindChannels)
REDER_INSTANTIATE_SHADER_TRANSFER(VectorParameter)
REDER_INSTANTIATE_SHADER_TRANSFER(MatrixParameter)
REDER_INSTANTIATE_SHADER_TRANSFER(TextureParameter)
REDER_INSTANTIATE_SHADER_TRANSFER(BufferBinding)
REDER_INSTANTIATE_SHADER_TRANSFER(StructParameter)
REDER_INSTANTIATE_SHADER_TRANSFER(ConstantBuffer)
REDER_INSTANTIATE_SHADER_TRANSFER(UAVParameter)
REDER_INSTANTIATE_SHADER_TRANSFER(SamplerParameter)
REDER_INSTANTIATE_SHADER_TRANSFER(SerializedSubProgram)
REDER_INSTANTIATE_SHADER_TRANSFER(SerializedProgram)
REDER_INSTANTIATE_SHADER_TRANSFER(SerializedShaderFloatValue)
REDER_INSTANTIATE_SHADER_TRANSFER(SerializedShaderVectorValue)
REDER_INSTANTIATE_SHADER_TRANSFER(SerializedShaderRTBlendState)
REDER_INSTANTIATE_SHADER_TRANSFER(SerializedStencilOp)
REDER_INSTANTIATE_SHADER_TRANSFER(SerializedTagMap)
REDER_INSTANTIATE_SHADER_TRANSFER(SerializedShaderState)
REDER_INSTANTIATE_SHADER_TRANSFER(SerializedPass)
REDER_INSTANTIATE_SHADER_TRANSFER(SerializedTextureProperty)
REDER_INSTANTIATE_SHADER_TRANSFER(SerializedProperty)
REDER_INSTANTIATE_SHADER_TRANSFER(SerializedProperties)
REDER_INSTANTIATE_SHADER_TRANSFER(SerializedSubShader)
REDER_INSTANTIATE_SHADER_TRANSFER(SerializedShaderDependency)
REDER_INSTANTIATE_SHADER_TRANSFER(SerializedShader)
