// Immediate-mode drawing: vertices given one by one stream into chunks of the device's DynamicVBO,
// each full chunk (768 vertices) costing one draw. A triangle strip continues across chunks.
#pragma once
#include <cstdint>

class GfxDevice;
class MeshVertexFormat;
struct VertexChannelsInfo;
struct VertexDeclaration;

// The mesh module's vertex formats, reached up from the device: a format made for the immediate
// layout supplies the declaration of the pass's channels, with default data for those it lacks.
struct ImmediateVertexFormatFunctions
{
    MeshVertexFormat* (*createVertexFormat)(const VertexChannelsInfo& layout) = nullptr;
    void (*destroyVertexFormat)(MeshVertexFormat* format) = nullptr;
    VertexDeclaration* (*getVertexDeclaration)(MeshVertexFormat& format, GfxDevice& device, uint32_t channelMask) = nullptr;
};
void SetImmediateVertexFormatFunctions(const ImmediateVertexFormatFunctions& functions);

class ImmediateModeData
{
public:
    static constexpr uint32_t kChunkVertices = 768;
    static constexpr uint32_t kVertexStride = 88;

    explicit ImmediateModeData(GfxDevice& device);
    ~ImmediateModeData();
    ImmediateModeData(const ImmediateModeData&) = delete;
    ImmediateModeData& operator=(const ImmediateModeData&) = delete;

    // Ignored while a primitive is open.
    void Begin(int mode, uint32_t channelMask, bool skipShaderCheck);
    void Vertex(float x, float y, float z);
    void Normal(float x, float y, float z);
    void Color(float r, float g, float b, float a);
    void TexCoordAll(float x, float y, float z);
    void TexCoord(int unit, float x, float y, float z);
    // Draws what was written and closes the primitive; refuses to draw without a bound vertex
    // program ("GL.End requires material.SetPass before!").
    void End();
    void ResetVertex();
    bool IsOpen() const { return m_Write != nullptr; }

private:
    // Position, normal, colour and four texture coordinates: 88 bytes.
    struct ImmediateVertexData
    {
        float position[3];
        float normal[3];
        float color[4];
        float texCoords[4][3];
    };
    static_assert(sizeof(ImmediateVertexData) == kVertexStride);

    void ReserveChunk();
    VertexDeclaration* GetVertexDeclaration();
    void WriteVertex(const ImmediateVertexData& vertex);

    GfxDevice& m_Device;
    uint32_t m_ChannelMask = 0;
    MeshVertexFormat* m_VertexFormat = nullptr;
    void (*m_DestroyVertexFormat)(MeshVertexFormat*) = nullptr;
    uint8_t* m_Write = nullptr;
    ImmediateVertexData m_Current;
    ImmediateVertexData m_Saved;
    int m_Mode = 0;
    uint32_t m_Count = 0;
    bool m_SkipShaderCheck = false;
};
