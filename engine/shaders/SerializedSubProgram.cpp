#include "engine/shaders/SerializedSubProgram.h"
#include <cstring>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/shaders/Shader.h"

void ParserBindChannels::Bind(int32_t source, int32_t target)
{
    if (target != -1)
    {
        bool replaced = false;
        for (ShaderBindChannel& channel : m_Channels)
        {
            if (channel.target == target)
            {
                channel.source = source;
                replaced = true;
                break;
            }
        }
        if (!replaced)
            m_Channels.push_back(ShaderBindChannel{source, target});
    }
    if (source >= 0 && source < 32)
        m_SourceMap |= int32_t(1u << source);
}

bool ParserBindChannels::IsValidBinding(int32_t source, int32_t target)
{
    if (target == -1 || (source == 0 && target == 0) || (target >= 13 && target <= 28))
        return true;
    if (source == target && source >= 1 && source <= 3)
        return true;
    return source >= 4 && source <= 11 && target >= 4 && target <= 12;
}

bool ParserBindChannels::Bind(int32_t source, int32_t target, bool validate, Shader* shader)
{
    if (validate && !IsValidBinding(source, target))
    {
        const core::string message = FormatString("Invalid channel binding (%d to %d)", source, target);
        if (shader != nullptr)
            shader->GetErrors().AddError(message, 0, false);
        else
            ErrorString(message.c_str());
        return false;
    }
    Bind(source, target);
    return true;
}

int32_t ParserBindChannels::CalculateSourceMap() const
{
    uint32_t map = 0;
    for (const ShaderBindChannel& channel : m_Channels)
    {
        if (channel.target != -1 && channel.source >= 0 && channel.source < 32)
            map |= 1u << channel.source;
    }
    return int32_t(map);
}

void ParserBindChannels::UpgradeChannels()
{
    for (ShaderBindChannel& channel : m_Channels)
    {
        if (channel.source == 7)
            channel.source = 2;
        else if (channel.source >= 2)
            channel.source += 1;
        if (channel.target == 2)
            channel.target = 1;
        else if (channel.target == 1)
            channel.target = 3;
        else if (channel.target >= 3)
            channel.target += 1;
    }
    uint32_t old = uint32_t(m_SourceMap);
    uint32_t upgraded = old & 0x3u;
    upgraded |= ((old >> 7) & 1u) << 2;
    upgraded |= ((old >> 2) & 0x1Fu) << 3;
    upgraded |= (old & ~0xFFu) << 1;
    m_SourceMap = int32_t(upgraded);
}

SerializedSubProgram::SerializedSubProgram()
{
    m_VectorParams.reserve(8);
    m_MatrixParams.reserve(4);
    m_TextureParams.reserve(4);
}

void SerializedSubProgram::AddConstantBuffer(const char* name, int32_t size)
{
    ConstantBuffer& buffer = m_ConstantBuffers.emplace_back();
    buffer.m_Name = name;
    buffer.m_Size = size;
}

void SerializedSubProgram::AddConstantBufferBinding(const char* name, int32_t index)
{
    BufferBinding& binding = m_ConstantBufferBindings.emplace_back();
    binding.m_Name = name;
    binding.m_Index = index;
}

namespace
{
// The struct of the last constant buffer that a dotted name's prefix names, with the member
// name after the dot; null when there is none.
StructParameter* FindStructOfDottedName(dynamic_array<ConstantBuffer>& buffers, const char* name, const char*& memberName)
{
    const char* dot = std::strchr(name, '.');
    if (dot == nullptr || buffers.empty())
        return nullptr;
    size_t prefixLength = size_t(dot - name);
    for (StructParameter& record : buffers.back().m_StructParams)
    {
        if (record.m_Name.size() == prefixLength && std::memcmp(record.m_Name.data(), name, prefixLength) == 0)
        {
            memberName = dot + 1;
            return &record;
        }
    }
    return nullptr;
}
} // namespace

void SerializedSubProgram::AddVectorParam(const char* name, int32_t index, int32_t arraySize, int32_t type, int32_t dim)
{
    const char* memberName = name;
    StructParameter* owner = FindStructOfDottedName(m_ConstantBuffers, name, memberName);
    dynamic_array<VectorParameter>& list = owner != nullptr ? owner->m_VectorMembers
                                           : !m_ConstantBuffers.empty() ? m_ConstantBuffers.back().m_VectorParams
                                                                        : m_VectorParams;
    VectorParameter& record = list.emplace_back();
    record.m_Name = memberName;
    record.m_Index = index;
    record.m_ArraySize = arraySize;
    record.m_Type = type;
    record.m_Dim = int8_t(dim);
}

void SerializedSubProgram::AddMatrixParam(const char* name, int32_t index, int32_t arraySize, int32_t type, int32_t rowCount)
{
    const char* memberName = name;
    StructParameter* owner = FindStructOfDottedName(m_ConstantBuffers, name, memberName);
    dynamic_array<MatrixParameter>& list = owner != nullptr ? owner->m_MatrixMembers
                                           : !m_ConstantBuffers.empty() ? m_ConstantBuffers.back().m_MatrixParams
                                                                        : m_MatrixParams;
    MatrixParameter& record = list.emplace_back();
    record.m_Name = memberName;
    record.m_Index = index;
    record.m_ArraySize = arraySize;
    record.m_Type = type;
    record.m_RowCount = int8_t(rowCount);
}

void SerializedSubProgram::AddStructParam(const char* name, int32_t index, int32_t arraySize, int32_t structSize)
{
    if (m_ConstantBuffers.empty())
        return;
    StructParameter& record = m_ConstantBuffers.back().m_StructParams.emplace_back();
    record.m_Name = name;
    record.m_Index = index;
    record.m_ArraySize = arraySize;
    record.m_StructSize = structSize;
}

void SerializedSubProgram::AddTextureParam(const char* name, int32_t index, int32_t samplerIndex, bool multisampled, int32_t dim)
{
    TextureParameter& record = m_TextureParams.emplace_back();
    record.m_Name = name;
    record.m_Index = index;
    record.m_SamplerIndex = samplerIndex;
    record.m_MultiSampled = multisampled;
    record.m_Dim = dim;
}

void SerializedSubProgram::AddBufferParam(const char* name, int32_t index, int32_t extraValue)
{
    BufferBinding& record = m_BufferParams.emplace_back();
    record.m_Name = name;
    record.m_Index = index;
    record.m_ExtraValue = extraValue;
}

void SerializedSubProgram::AddUAVParam(const char* name, int32_t index, int32_t originalIndex)
{
    UAVParameter& record = m_UAVParams.emplace_back();
    record.m_Name = name;
    record.m_Index = index;
    record.m_OriginalIndex = originalIndex;
}

void SerializedSubProgram::AddSampler(uint32_t sampler, int32_t bindPoint)
{
    m_Samplers.push_back(SamplerParameter{sampler, bindPoint});
}
