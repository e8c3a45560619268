// Mesh data written by older versions from outside: the bytes of one of the stored layouts below
// (versions 1 to 9, with strip-flagged sub-meshes, separate vertex arrays, four-bone skin arrays
// and compressed records), read through its type tree, byte-swapped or not, then awoken.
#include <cstdlib>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/math/Vector4.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/null/GfxDeviceNull.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/render/mesh/CompressedMesh.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/serialize/BinaryWriteTransfer.h"
#include "engine/serialize/MemoryCacheReader.h"
#include "engine/serialize/MemoryCacheWriter.h"
#include "engine/serialize/TypeTreeBuildTransfer.h"
#include "engine/serialize/TypeTreeReadTransfer.h"
#include "fuzz/FuzzObjects.h"
#include "fuzz/FuzzSupport.h"

namespace
{
struct OldSubMesh
{
    uint32_t firstByte = 0;
    uint32_t indexCount = 0;
    uint32_t isTriStrip = 0;
    uint32_t vertexCount = 0;
    static const char* GetTypeString() { return "SubMesh"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(firstByte, "firstByte");
        transfer.Transfer(indexCount, "indexCount");
        transfer.Transfer(isTriStrip, "isTriStrip");
        transfer.Transfer(vertexCount, "vertexCount");
    }
};

struct OldSkin
{
    float weight[4] = {1, 0, 0, 0};
    int32_t boneIndex[4] = {};
    static const char* GetTypeString() { return "BoneWeights4"; }
    template<class T>
    void Transfer(T& transfer)
    {
        const char* weights[4] = {"weight[0]", "weight[1]", "weight[2]", "weight[3]"};
        const char* bones[4] = {"boneIndex[0]", "boneIndex[1]", "boneIndex[2]", "boneIndex[3]"};
        for (int i = 0; i < 4; ++i)
            transfer.Transfer(weight[i], weights[i]);
        for (int i = 0; i < 4; ++i)
            transfer.Transfer(boneIndex[i], bones[i]);
    }
};

struct OldColor
{
    uint32_t rgba = 0xFF00FF00u;
    static const char* GetTypeString() { return "ColorRGBA"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(rgba, "rgba");
    }
};

// Every layout: version picks which old fields are stored.
struct OldMesh
{
    int32_t version = 5;
    uint8_t compression = 0;
    dynamic_array<OldSubMesh> subMeshes{kMemTempAlloc};
    int32_t indexFormat = 0;
    dynamic_array<uint8_t> indexBuffer{kMemTempAlloc};
    dynamic_array<OldSkin> skin{kMemTempAlloc};
    dynamic_array<Vector3f> vertices{kMemTempAlloc};
    dynamic_array<Vector2f> uv{kMemTempAlloc};
    dynamic_array<Vector2f> uv1{kMemTempAlloc};
    dynamic_array<Vector4f> tangents{kMemTempAlloc};
    dynamic_array<Vector3f> normals{kMemTempAlloc};
    dynamic_array<OldColor> colors{kMemTempAlloc};
    VertexData* vertexData = nullptr;
    CompressedMesh compressed;

    static const char* GetTypeString() { return "Mesh"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(version);
        TransferArray(transfer, subMeshes, "m_SubMeshes", 16);
        transfer.Transfer(compression, "m_MeshCompression");
        transfer.Transfer(indexFormat, "m_IndexFormat");
        TransferArray(transfer, indexBuffer, "m_IndexBuffer", 1);
        if (version <= 8)
            TransferArray(transfer, skin, "m_Skin", 32);
        if (version <= 5)
        {
            TransferArray(transfer, vertices, "m_Vertices", 12);
            TransferArray(transfer, uv, "m_UV", 8);
            TransferArray(transfer, uv1, "m_UV1", 8);
            TransferArray(transfer, tangents, "m_Tangents", 16);
            TransferArray(transfer, normals, "m_Normals", 12);
            TransferArray(transfer, colors, "m_Colors", 4);
        }
        else if (vertexData != nullptr)
            transfer.Transfer(*vertexData, "m_VertexData");
        transfer.Transfer(compressed, "m_CompressedMesh");
    }
};

constexpr int kLayoutCount = 3;
TypeTree g_Trees[kLayoutCount];

// Layout 0: version 5 with separate arrays; 1: version 8 with vertex data and skin; 2: version 9
// compressed.
void MakeLayout(int layout, OldMesh& stored, Mesh& source)
{
    const uint16_t indices[3] = {0, 1, 2};
    stored.indexBuffer.assign(reinterpret_cast<const uint8_t*>(indices), reinterpret_cast<const uint8_t*>(indices) + 6);
    stored.subMeshes.resize_initialized(1);
    stored.subMeshes[0].indexCount = 3;
    stored.subMeshes[0].isTriStrip = 1;
    stored.subMeshes[0].vertexCount = 3;
    const Vector3f positions[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    source.SetPositions(positions, 3);
    stored.version = layout == 0 ? 5 : layout == 1 ? 8 : 9;
    if (layout == 0)
    {
        stored.vertices.assign(positions, positions + 3);
        stored.uv.resize_initialized(2, Vector2f(0.5f, 0.5f));
        stored.uv1.resize_initialized(3, Vector2f(1, 0));
        stored.tangents.resize_initialized(3, Vector4f(1, 0, 0, 1));
        stored.normals.resize_initialized(3, Vector3f(0, 0, 1));
        stored.colors.resize_initialized(3);
    }
    if (layout <= 1)
        stored.skin.resize_initialized(3);
    if (layout == 1)
        stored.vertexData = &source.GetSharedMeshData().m_VertexData;
    if (layout == 2)
    {
        stored.compression = 1;
        stored.indexFormat = 1;
        const uint32_t triangle[3] = {0, 1, 2};
        source.SetIndices(0, kPrimitiveTriangles, triangle, 3, false, 0);
        stored.compressed.Compress(source, 1);
    }
}

void BuildLayouts()
{
    for (int layout = 0; layout < kLayoutCount; ++layout)
    {
        Mesh* source = NewObject<Mesh>(kMemGeometry);
        OldMesh stored;
        MakeLayout(layout, stored, *source);
        TypeTreeBuildTransfer build(g_Trees[layout], 0, &stored, sizeof(stored));
        build.BeginTransfer("Base", OldMesh::GetTypeString(), &stored, 0);
        stored.Transfer(build);
        build.EndTransfer();
        if (FuzzSeedFolder() != nullptr)
        {
            dynamic_array<uint8_t> object(kMemTempAlloc);
            MemoryCacheWriter sink(object);
            BinaryWriteTransfer write(0);
            write.GetWriter().Init(&sink);
            stored.Transfer(write);
            write.GetWriter().Finish();
            dynamic_array<uint8_t> bytes(kMemTempAlloc);
            bytes.push_back(uint8_t(layout));
            bytes.insert(bytes.end(), object.begin(), object.end());
            const char* names[kLayoutCount] = {"version5", "version8", "compressed"};
            WriteFuzzSeed(names[layout], bytes.data(), bytes.size());
        }
        DestroyObject(source);
    }
}

void RegisterMeshFuzzClasses()
{
    Mesh::RegisterClass("Core");
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzProcess();
    StartFuzzObjectModel(&RegisterMeshFuzzClasses);
    static GfxDeviceNull device;
    SetRealGfxDevice(&device);
    SetGfxDevice(&device);
    BuildLayouts();
    if (FuzzSeedFolder() != nullptr)
        std::exit(0);
    KeepCurrentObjects();
    return 0;
}

// Byte 0: the layout (low bits) and the byte-swap flag (bit 7); the rest is the object's bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    LogCapture quiet;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data + 1, data + size);
    const TypeTree& tree = g_Trees[(data[0] & 0x7F) % kLayoutCount];
    const uint32_t flags = (data[0] & 0x80) != 0 ? kTransferSwapEndian : 0;
    Mesh* mesh = NewObject<Mesh>(kMemGeometry);
    {
        MemoryCacheReader source(bytes);
        TypeTreeReadTransfer transfer(flags, kMemTempAlloc);
        transfer.Setup(tree.Root(), &source, 0, bytes.size());
        mesh->ReadTypeTree(transfer);
    }
    mesh->AwakeAfterLoad(kAwakeAfterLoad);
    dynamic_array<uint32_t> triangles(kMemTempAlloc);
    mesh->GetTriangles(-1, true, triangles);
    // A layout without its bytes (streamed data) has nothing to copy out.
    if (mesh->HasVertexData())
    {
        std::vector<float> values(size_t(mesh->GetVertexCount()) * 4);
        for (int channel = 0; channel < kMeshChannelBoneWeights; ++channel)
            mesh->CopyChannelToFloats(channel, values.data(), 4);
    }
    mesh->GetCachedBoneBounds();
    DestroyAllObjects();
    return 0;
}
