// A mesh's blend shapes as stored: per-vertex deltas, frames that name ranges of them, and the
// channels that group frames under a name.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/math/Vector3.h"
#include "engine/core/string/CoreString.h"
#include "engine/objects/Serialize.h"

struct BlendShapeVertex
{
    Vector3f vertex{};
    Vector3f normal{};
    Vector3f tangent{};
    uint32_t index = 0;   // the mesh vertex the deltas apply to

    static const char* GetTypeString() { return "BlendShapeVertex"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(vertex, "vertex", 0x200000);
        transfer.Transfer(normal, "normal", 0x200000);
        transfer.Transfer(tangent, "tangent", 0x200000);
        transfer.Transfer(index, "index");
    }
};

// One frame of a channel.
struct MeshBlendShape
{
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    bool hasNormals = false;
    bool hasTangents = false;

    static const char* GetTypeString() { return "MeshBlendShape"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(firstVertex, "firstVertex");
        transfer.Transfer(vertexCount, "vertexCount");
        transfer.Transfer(hasNormals, "hasNormals");
        transfer.Transfer(hasTangents, "hasTangents", kMetaAlign);
    }
};

struct MeshBlendShapeChannel
{
    core::string name = core::string(kMemGeometry);
    uint32_t nameHash = 0;
    int32_t frameIndex = 0;
    int32_t frameCount = 0;

    static const char* GetTypeString() { return "MeshBlendShapeChannel"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferString(transfer, name, "name");
        transfer.Transfer(nameHash, "nameHash");
        transfer.Transfer(frameIndex, "frameIndex");
        transfer.Transfer(frameCount, "frameCount");
    }
};

struct BlendShapeData
{
    dynamic_array<BlendShapeVertex> vertices = dynamic_array<BlendShapeVertex>(kMemGeometry);
    dynamic_array<MeshBlendShape> shapes = dynamic_array<MeshBlendShape>(kMemGeometry);
    dynamic_array<MeshBlendShapeChannel> channels = dynamic_array<MeshBlendShapeChannel>(kMemGeometry);
    dynamic_array<float> fullWeights = dynamic_array<float>(kMemGeometry);

    // Storage goes too; storage the arrays do not own is only let go.
    void Clear()
    {
        vertices.clear_and_free();
        shapes.clear_and_free();
        channels.clear_and_free();
        fullWeights.clear_and_free();
    }

    static const char* GetTypeString() { return "BlendShapeData"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferArray(transfer, vertices, "vertices", 40);
        TransferArrayElementByElement(transfer, shapes, "shapes", 12);
        TransferArrayElementByElement(transfer, channels, "channels", 16);
        TransferArray(transfer, fullWeights, "fullWeights", 4);
    }
};
