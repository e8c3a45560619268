#include "engine/gfx/ImmediateModeData.h"
#include <cstring>
#include <iterator>
#include "engine/core/logging/LogAssert.h"
#include "engine/gfx/DynamicVBO.h"
#include "engine/gfx/GfxDevice.h"

namespace
{
ImmediateVertexFormatFunctions s_VertexFormatFunctions;

// The fixed layout of an immediate vertex: position, normal, colour, texture coordinates 0-3.
// Tangent, texture coordinates 4-7 and the skinning channels are absent.
VertexChannelsInfo ImmediateLayout()
{
    VertexChannelsInfo info;
    std::memset(&info, 0, sizeof(info));
    info.channels[0] = {0, 0, 0, 3};
    info.channels[1] = {0, 12, 0, 3};
    info.channels[3] = {0, 24, 0, 4};
    for (uint8_t unit = 0; unit < 4; ++unit)
        info.channels[4 + unit] = {0, uint8_t(40 + 12 * unit), 0, 3};
    return info;
}

// Without the mesh module only the channels the layout holds can be declared.
VertexChannelsInfo ImmediateChannels(uint32_t channelMask)
{
    VertexChannelsInfo info = ImmediateLayout();
    for (int channel = 0; channel < int(std::size(info.channels)); ++channel)
        if ((channelMask & (1u << channel)) == 0)
            info.channels[channel] = {};
    return info;
}

uint32_t PrimitiveCount(int mode, uint32_t n)
{
    switch (mode)
    {
    case kPrimitiveTriangles: return n / 3;
    case kPrimitiveTriangleStrip: return n < 2 ? 0 : n - 2;
    case kPrimitiveQuads: return n / 4;
    case kPrimitiveLines: return n / 2;
    case kPrimitiveLineStrip: return n == 0 ? 0 : n - 1;
    case kPrimitivePoints: return n;
    default: return 0;
    }
}
} // namespace

void SetImmediateVertexFormatFunctions(const ImmediateVertexFormatFunctions& functions)
{
    s_VertexFormatFunctions = functions;
}

ImmediateModeData::ImmediateModeData(GfxDevice& device) : m_Device(device)
{
    ResetVertex();
    m_Saved = m_Current;
    if (s_VertexFormatFunctions.createVertexFormat == nullptr)
        return;
    m_VertexFormat = s_VertexFormatFunctions.createVertexFormat(ImmediateLayout());
    m_DestroyVertexFormat = s_VertexFormatFunctions.destroyVertexFormat;
}

ImmediateModeData::~ImmediateModeData()
{
    if (m_VertexFormat != nullptr)
        m_DestroyVertexFormat(m_VertexFormat);
}

VertexDeclaration* ImmediateModeData::GetVertexDeclaration()
{
    if (m_VertexFormat != nullptr && s_VertexFormatFunctions.getVertexDeclaration != nullptr)
        return s_VertexFormatFunctions.getVertexDeclaration(*m_VertexFormat, m_Device, m_ChannelMask);
    return m_Device.GetCachedVertexDeclaration(0, ImmediateChannels(m_ChannelMask));
}

void ImmediateModeData::ResetVertex()
{
    std::memset(&m_Current, 0, sizeof(m_Current));
    for (float& channel : m_Current.color)
        channel = 1.0f;
}

void ImmediateModeData::ReserveChunk()
{
    void* vertices = nullptr;
    if (m_Device.GetDynamicVBO().AcquireChunk(kVertexStride, kChunkVertices, 0, 0, m_Mode, &vertices, nullptr))
        m_Write = static_cast<uint8_t*>(vertices);
    else
        m_Write = nullptr;
}

void ImmediateModeData::Begin(int mode, uint32_t channelMask, bool skipShaderCheck)
{
    if (m_Write != nullptr)
        return;
    m_ChannelMask = channelMask;
    m_Mode = mode;
    m_SkipShaderCheck = skipShaderCheck;
    m_Count = 0;
    ReserveChunk();
    ResetVertex();
}

void ImmediateModeData::WriteVertex(const ImmediateVertexData& vertex)
{
    std::memcpy(m_Write, &vertex, kVertexStride);
    m_Write += kVertexStride;
    ++m_Count;
}

void ImmediateModeData::Vertex(float x, float y, float z)
{
    if (m_Write == nullptr)
        return;
    m_Current.position[0] = x;
    m_Current.position[1] = y;
    m_Current.position[2] = z;
    WriteVertex(m_Current);
    if (m_Count == kChunkVertices - 1 && m_Mode == kPrimitiveTriangleStrip)
        m_Saved = m_Current;
    if (m_Count == kChunkVertices)
    {
        End();
        ReserveChunk();
        // 766 strip triangles per chunk is even, so the continued strip keeps its winding.
        if (m_Write != nullptr && m_Mode == kPrimitiveTriangleStrip)
        {
            WriteVertex(m_Saved);
            WriteVertex(m_Current);
        }
    }
}

void ImmediateModeData::Normal(float x, float y, float z)
{
    m_Current.normal[0] = x;
    m_Current.normal[1] = y;
    m_Current.normal[2] = z;
}

void ImmediateModeData::Color(float r, float g, float b, float a)
{
    m_Current.color[0] = r;
    m_Current.color[1] = g;
    m_Current.color[2] = b;
    m_Current.color[3] = a;
}

void ImmediateModeData::TexCoordAll(float x, float y, float z)
{
    for (float* texCoord : m_Current.texCoords)
    {
        texCoord[0] = x;
        texCoord[1] = y;
        texCoord[2] = z;
    }
}

void ImmediateModeData::TexCoord(int unit, float x, float y, float z)
{
    if (uint32_t(unit) > 3)
        return;
    m_Current.texCoords[unit][0] = x;
    m_Current.texCoords[unit][1] = y;
    m_Current.texCoords[unit][2] = z;
}

void ImmediateModeData::End()
{
    if (m_Write == nullptr)
        return;
    const uint32_t primitives = PrimitiveCount(m_Mode, m_Count);
    bool shaderBound = true;
    if (!m_SkipShaderCheck && !m_Device.IsShaderActive(1))
    {
        ErrorString("GL.End requires material.SetPass before!");
        shaderBound = false;
    }
    VertexDeclaration* declaration = GetVertexDeclaration();
    DynamicVBO& vbo = m_Device.GetDynamicVBO();
    vbo.CommitChunk(m_Count, 0);
    if (primitives != 0 && shaderBound)
        vbo.DrawCommittedChunk(declaration);
    m_Count = 0;
    m_Write = nullptr;
}
