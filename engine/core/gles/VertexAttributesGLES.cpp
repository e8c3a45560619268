#include "engine/core/gles/VertexAttributesGLES.h"
#include "engine/core/gles/ApiGLES.h"
#include "engine/core/logging/LogAssert.h"

void BindVertexAttributes(ApiGLES& api, IGLESDeviceServices& device, uint32_t channelMask, const VertexChannelsGLES& channels,
                          const VertexStreamSource* streams, uint32_t streamCount, uint32_t firstVertex, uint32_t defaultVertexCount)
{
    const int32_t maxAttributes = device.GetMaxVertexAttributes();
    uint32_t bound = 0; // attribute indices stay below the channel count
    int32_t attribute = 0;
    for (int c = 0; c < kShaderChannelCount && (uint64_t(1) << c) <= channelMask; ++c)
    {
        if ((channelMask & (1u << c)) == 0)
            continue;
        const int32_t index = attribute++; // a skipped channel still takes its attribute
        const ChannelInfo& info = channels.channels[c];
        if (!info.IsPresent() || info.stream > streamCount || (info.stream == streamCount && defaultVertexCount == 0))
            continue;
        const VertexStreamSource source = info.stream == streamCount ? device.GetDefaultVertexBuffer(0, defaultVertexCount) : streams[info.stream];
        if (source.buffer == nullptr)
            continue;
        if (index >= maxAttributes)
        {
            PrintConsole("OpenGL warning: Trying to bind too many vertex attributes (got %i max is %i).\n", index, maxAttributes);
            continue;
        }
        // The byte offset wraps in 32 bits as GL's pointer offset would.
        const uint32_t offset = source.stride * firstVertex + info.offset;
        api.SetVertexAttrib(uint32_t(index), device.GetBufferName(*source.buffer), info.format, info.dimension & 15, source.stride, offset);
        bound |= 1u << index;
    }
    for (int32_t k = 1; k < maxAttributes; ++k)
    {
        if (k >= kShaderChannelCount || (bound & (1u << k)) == 0)
            api.DisableVertexAttrib(uint32_t(k));
    }
}
