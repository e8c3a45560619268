// The stored form of one compiled shader variant: its vertex input bindings, keywords, tier,
// program type and parameter records. Records and keywords name their text by an index into
// their pass's name table (SerializedPass::m_NameIndices); the pass fills the texts after a read
// and renumbers them before a write. The program code lives in the shader's program blob.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/string/CoreString.h"
#include "engine/objects/TransferDeclare.h"
#include "engine/shaders/ShaderKeywords.h"

// Declares a stored structure's type name and its Transfer, instantiated for the five kinds in
// SerializedShader.cpp.
#define REDER_SHADER_STORED(TypeName)                           \
    static const char* GetTypeString() { return TypeName; }     \
    template<class TransferFunction>                            \
    void Transfer(TransferFunction& transfer);

class Shader;

struct ShaderBindChannel
{
    int32_t source = -1;
    int32_t target = -1;
    REDER_SHADER_STORED("ShaderBindChannel")
};

struct ParserBindChannels
{
    dynamic_array<ShaderBindChannel> m_Channels{kMemShader};
    int32_t m_SourceMap = 0;
    REDER_SHADER_STORED("ParserBindChannels")

    // A binding with the same target takes the new source, else the pair is added; target -1
    // adds nothing. The source's bit is set either way.
    void Bind(int32_t source, int32_t target);
    // The same after checking that the device can feed the target from the source; a pair it
    // cannot goes to the shader's errors as "Invalid channel binding (source to target)" (to the
    // log without a shader) and changes nothing.
    bool Bind(int32_t source, int32_t target, bool validate, Shader* shader);
    static bool IsValidBinding(int32_t source, int32_t target);
    // The sources of the bindings whose target is not -1.
    int32_t CalculateSourceMap() const;
    // Renumbers bindings stored before two vertex channels moved.
    void UpgradeChannels();
};

struct VectorParameter
{
    core::string m_Name;
    int32_t m_NameIndex = -1;
    int32_t m_Index = -1;
    int32_t m_ArraySize = 0;
    int32_t m_Type = 0;
    int8_t m_Dim = 0;
    REDER_SHADER_STORED("VectorParameter")
};

struct MatrixParameter
{
    core::string m_Name;
    int32_t m_NameIndex = -1;
    int32_t m_Index = -1;
    int32_t m_ArraySize = 0;
    int32_t m_Type = 0;
    int8_t m_RowCount = 0;
    REDER_SHADER_STORED("MatrixParameter")
};

struct TextureParameter
{
    core::string m_Name;
    int32_t m_NameIndex = -1;
    int32_t m_Index = -1;
    int32_t m_SamplerIndex = -1;
    bool m_MultiSampled = false;
    int32_t m_Dim = 0;
    REDER_SHADER_STORED("TextureParameter")
};

struct BufferBinding
{
    core::string m_Name;
    int32_t m_NameIndex = -1;
    int32_t m_Index = -1;
    int32_t m_ExtraValue = -1;   // in memory only: the blob's extra word of a buffer parameter
    REDER_SHADER_STORED("BufferBinding")
};

struct StructParameter
{
    core::string m_Name;
    int32_t m_NameIndex = -1;
    int32_t m_Index = -1;
    int32_t m_ArraySize = 0;
    int32_t m_StructSize = 0;
    dynamic_array<VectorParameter> m_VectorMembers{kMemShader};
    dynamic_array<MatrixParameter> m_MatrixMembers{kMemShader};
    REDER_SHADER_STORED("StructParameter")
};

struct ConstantBuffer
{
    core::string m_Name;
    int32_t m_NameIndex = -1;
    dynamic_array<MatrixParameter> m_MatrixParams{kMemShader};
    dynamic_array<VectorParameter> m_VectorParams{kMemShader};
    dynamic_array<StructParameter> m_StructParams{kMemShader};
    int32_t m_Size = 0;
    REDER_SHADER_STORED("ConstantBuffer")
};

struct UAVParameter
{
    core::string m_Name;
    int32_t m_NameIndex = -1;
    int32_t m_Index = -1;
    int32_t m_OriginalIndex = -1;
    REDER_SHADER_STORED("UAVParameter")
};

struct SamplerParameter
{
    uint32_t sampler = 0;
    int32_t bindPoint = -1;
    REDER_SHADER_STORED("SamplerParameter")
};

inline constexpr uint32_t kNoProgramBlobEntry = 0xFFFFFFFFu;

struct SerializedSubProgram
{
    SerializedSubProgram();

    int32_t m_ShaderHardwareTier = 3;
    int32_t m_GpuProgramType = 0;
    int32_t m_ShaderRequirements = 0;
    dynamic_array<uint8_t> m_ProgramCode{kMemShader};   // not stored: filled from the program blob
    uint32_t m_BlobIndex = kNoProgramBlobEntry;
    ParserBindChannels m_Channels;
    dynamic_array<uint16_t> m_KeywordIndices{kMemShader};
    ShaderKeywordSet m_KeywordSet;                      // not stored: from m_KeywordIndices
    dynamic_array<VectorParameter> m_VectorParams{kMemShader};
    dynamic_array<MatrixParameter> m_MatrixParams{kMemShader};
    dynamic_array<TextureParameter> m_TextureParams{kMemShader};
    dynamic_array<UAVParameter> m_UAVParams{kMemShader};
    dynamic_array<BufferBinding> m_BufferParams{kMemShader};
    dynamic_array<ConstantBuffer> m_ConstantBuffers{kMemShader};
    dynamic_array<BufferBinding> m_ConstantBufferBindings{kMemShader};
    dynamic_array<SamplerParameter> m_Samplers{kMemShader};
    bool m_LegacyLayout = false;                        // not stored: read from the older pass layout
    REDER_SHADER_STORED("SerializedSubProgram")

    void AddConstantBuffer(const char* name, int32_t size);
    void AddConstantBufferBinding(const char* name, int32_t index);
    // A dotted name whose prefix names a struct of the last constant buffer becomes that
    // struct's member; otherwise it goes to the last constant buffer, or the top level.
    void AddVectorParam(const char* name, int32_t index, int32_t arraySize, int32_t type, int32_t dim);
    void AddMatrixParam(const char* name, int32_t index, int32_t arraySize, int32_t type, int32_t rowCount);
    // Dropped when there is no constant buffer.
    void AddStructParam(const char* name, int32_t index, int32_t arraySize, int32_t structSize);
    void AddTextureParam(const char* name, int32_t index, int32_t samplerIndex, bool multisampled, int32_t dim);
    void AddBufferParam(const char* name, int32_t index, int32_t extraValue = -1);
    void AddUAVParam(const char* name, int32_t index, int32_t originalIndex);
    void AddSampler(uint32_t sampler, int32_t bindPoint);
};

struct SerializedProgram
{
    dynamic_array<SerializedSubProgram> m_SubPrograms{kMemShader};
    REDER_SHADER_STORED("SerializedProgram")
};
