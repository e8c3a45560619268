// Binding a draw's vertex attributes: one attribute per shader channel that the program reads
// and the vertex declaration provides, every other attribute disabled.
#pragma once
#include <cstdint>

class ApiGLES;
struct GfxBuffer;

constexpr int kShaderChannelCount = 14;

// Where one shader channel lives in the draw's vertex streams. All four bytes zero: absent.
struct ChannelInfo
{
    uint8_t stream = 0;
    uint8_t offset = 0;
    uint8_t format = 0;
    uint8_t dimension = 0; // low 4 bits: component count
    bool IsPresent() const { return (stream | offset | format | dimension) != 0; }
};
static_assert(sizeof(ChannelInfo) == 4);

struct VertexChannelsGLES
{
    ChannelInfo channels[kShaderChannelCount];
};

struct VertexStreamSource
{
    GfxBuffer* buffer = nullptr;
    uint32_t stride = 0;
};

// What the binding needs of the real device and its capabilities.
class IGLESDeviceServices
{
public:
    virtual ~IGLESDeviceServices() = default;
    virtual int32_t GetMaxVertexAttributes() const = 0;
    // The device's default vertex buffer of a kind, big enough for vertexCount vertices (may be null).
    virtual VertexStreamSource GetDefaultVertexBuffer(int32_t kind, uint32_t vertexCount) = 0;
    // The GL name of the buffer object that currently holds the buffer's data.
    virtual uint32_t GetBufferName(const GfxBuffer& buffer) const = 0;
};

// Attribute locations were bound consecutively from 0 in channel order, so a channel's attribute
// is the number of mask bits below it. A stream index equal to streamCount names the device's
// default vertex buffer (skipped when defaultVertexCount is 0). Attributes 1 to max - 1 that were
// not bound are disabled; attribute 0 never is.
void BindVertexAttributes(ApiGLES& api, IGLESDeviceServices& device, uint32_t channelMask, const VertexChannelsGLES& channels,
                          const VertexStreamSource* streams, uint32_t streamCount, uint32_t firstVertex, uint32_t defaultVertexCount);
