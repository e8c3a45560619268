#include "engine/render/skinning/DeviceSkinning.h"
#include <cstring>
#include "engine/core/gles/VertexAttributesGLES.h"
#include "engine/gfx/GfxDevice.h"

void DispatchDeviceSkinning(GfxDevice& device, GfxBuffer* const* streams, const uint32_t* strides, int streamCount, const void* channels,
                            SkinPoseBuffer* poses, int vertexCount, int bonesPerVertex, GfxBuffer* destination, uint32_t channelFlags, bool last)
{
    VertexStreamSource sources[4] = {};
    const int count = streamCount < 4 ? streamCount : 4;
    for (int s = 0; s < count; ++s)
        sources[s] = VertexStreamSource{streams[s], strides[s]};
    VertexChannelsGLES layout;
    static_assert(sizeof(layout.channels) == 4 * kShaderChannelCount);
    std::memcpy(layout.channels, channels, sizeof(layout.channels));
    device.SkinOnGPU(sources, count, poses, uint64_t(uintptr_t(&layout)), vertexCount, bonesPerVertex, destination, channelFlags, last);
}
