// What one draw of a mesh binds: the index buffer, up to four vertex streams and the declaration.
#pragma once
#include <cstdint>
#include "engine/gfx/GfxDeviceTypes.h"
#include "engine/render/mesh/VertexData.h"

struct MeshVertexBufferSlot
{
    GfxBuffer* buffer = nullptr;
    uint32_t stride = 0;
};

struct MeshBuffers
{
    GfxBuffer* indexBuffer = nullptr;
    uint32_t streamCount = 0;
    MeshVertexBufferSlot streams[kMaxVertexStreams];
    VertexDeclaration* declaration = nullptr;

    // False when all four slots are taken.
    bool AppendStream(GfxBuffer* buffer, uint32_t stride)
    {
        if (streamCount >= uint32_t(kMaxVertexStreams))
            return false;
        streams[streamCount++] = {buffer, stride};
        return true;
    }
};
