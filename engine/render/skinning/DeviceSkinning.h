// The device's own GPU skinning of one mesh: its vertex streams and channel layout handed to the
// device, which writes the skinned vertices into the destination buffer. Kept apart from the mesh
// headers: the device's stream and channel records share names with the mesh's own.
#pragma once
#include <cstdint>

class GfxDevice;
struct GfxBuffer;
struct SkinPoseBuffer;

// Flags of the skinned channels.
enum DeviceSkinChannels : uint32_t
{
    kDeviceSkinPositions = 1,
    kDeviceSkinNormals = 2,
    kDeviceSkinTangents = 4,
};

// channels: 14 four-byte channel records (stream, offset, format, dimension) of the source streams.
void DispatchDeviceSkinning(GfxDevice& device, GfxBuffer* const* streams, const uint32_t* strides, int streamCount, const void* channels,
                            SkinPoseBuffer* poses, int vertexCount, int bonesPerVertex, GfxBuffer* destination, uint32_t channelFlags, bool last);
