// Stored vertex data from outside: read, then used as meshes use it (re-laid out into the default
// formats, filled, byte-swapped, skin weights derived). The first byte's bit 0 reads it as data of
// the other byte order.
#include <cstdlib>
#include "engine/core/logging/LogCapture.h"
#include "engine/render/mesh/SharedMeshData.h"
#include "engine/render/mesh/VertexData.h"
#include "engine/serialize/BinaryReadTransfer.h"
#include "engine/serialize/BinaryWriteTransfer.h"
#include "engine/serialize/MemoryCacheReader.h"
#include "engine/serialize/MemoryCacheWriter.h"
#include "fuzz/FuzzSupport.h"

namespace
{
void WriteVertexDataFuzzSeed(const char* name, VertexData& data)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.push_back(0);
    {
        MemoryCacheWriter sink(bytes);
        BinaryWriteTransfer transfer(0);
        transfer.GetWriter().Init(&sink);
        data.Transfer(transfer);
        transfer.GetWriter().Finish();
    }
    WriteFuzzSeed(name, bytes.data(), bytes.size());
}

void WriteVertexDataSeeds()
{
    VertexChannelOrder order{};
    for (int c = 0; c < kMeshChannelCount; ++c)
        order[c] = uint8_t(c >= kMeshChannelBoneWeights ? (1 << 4) | c : c);
    VertexChannelFormats formats = kDefaultVertexChannelFormats;
    formats[kMeshChannelNormal] = {kVertexFmtSNorm8, 4};
    formats[kMeshChannelUV0] = {kVertexFmtFloat16, 2};
    formats[kMeshChannelBoneIndices] = {kVertexFmtUInt8, 4};
    VertexData skinned;
    skinned.SetLayout(5, (1u << kMeshChannelPosition) | (1u << kMeshChannelNormal) | (1u << kMeshChannelColor) | (1u << kMeshChannelUV0) |
                             (1u << kMeshChannelBoneWeights) | (1u << kMeshChannelBoneIndices),
                      0, order, formats);
    skinned.AllocateData();
    skinned.FillDefaults(0, 5, kAllShaderChannels);
    WriteVertexDataFuzzSeed("skinned", skinned);

    VertexData plain;
    plain.SetLayout(3, 1u << kMeshChannelPosition, 0, order, kDefaultVertexChannelFormats);
    plain.AllocateData();
    WriteVertexDataFuzzSeed("positions", plain);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzProcess();
    if (FuzzSeedFolder() != nullptr)
    {
        WriteVertexDataSeeds();
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    LogCapture quiet;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data + 1, data + size);
    SharedMeshGeometry mesh;
    VertexData& vertices = mesh.GetVertexData();
    {
        MemoryCacheReader source(bytes);
        BinaryReadTransfer transfer((data[0] & 1) != 0 ? kTransferSwapEndian : 0, kMemTempAlloc);
        transfer.GetReader().Init(&source, 0, bytes.size());
        vertices.Transfer(transfer);
        transfer.GetReader().End();
    }
    // Without a block the vertex count is unchecked: a copy would allocate it all.
    if (vertices.GetData() == nullptr)
        return 0;
    VertexData widened(kMemVertexData, vertices, vertices.GetChannelMask(), vertices.GetChannelOrder(), kDefaultVertexChannelFormats);
    widened.FillDefaults(0, 2, kAllShaderChannels);
    vertices.SwapEndianData();
    mesh.GetSkinWeights(2);
    mesh.GetSkinWeights(1);
    vertices.Resize(vertices.GetVertexCount() / 2, 1u << kMeshChannelUV0, 1u << kMeshChannelColor, vertices.GetChannelOrder(),
                    kDefaultVertexChannelFormats);
    return 0;
}
