// Everything needed to draw a sprite: the textures it samples, its mesh (a counted
// SharedMeshGeometry) and device buffers (a counted MeshGPUData), and the mapping from mesh
// positions to texture pixels. Readers on other threads take a reference on the mesh; every writer
// first makes the mesh its own, so a reader's copy never changes under it.
#pragma once
#include <cstdint>
#include <cstring>
#include "engine/core/math/Rect.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/math/Vector4.h"
#include "engine/objects/Object.h"
#include "engine/objects/PPtr.h"
#include "engine/objects/Serialize.h"
#include "engine/render/mesh/MeshGPUData.h"
#include "engine/render/mesh/SharedMeshData.h"

#include "engine/textures/Texture2D.h"

// A reference field kept as an instance ID.
template<class T, class TransferFunction>
void TransferReference(TransferFunction& transfer, InstanceID& id, const char* name)
{
    PPtr<T> reference = PPtr<T>::FromInstanceID(id);
    transfer.Transfer(reference, name);
    id = reference.GetInstanceID();
}

// Bits of settingsRaw.
enum SpriteRenderDataSettings : uint32_t
{
    kSpritePacked = 1u << 0,
    kSpritePackingModeTight = 1u << 1,
    kSpritePackingRotationShift = 2,
    kSpritePackingRotationMask = 0xFu << kSpritePackingRotationShift,
    kSpriteMeshTight = 1u << 6,
    kSpriteUVsFinal = 1u << 7,
    kSpritePreparableWithoutTexture = 1u << 8,
};

// The old stored vertex record.
struct SpriteVertex
{
    Vector3f pos;
    Vector2f uv;

    static const char* GetTypeString() { return "SpriteVertex"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(pos, "pos");
        if (transfer.IsVersionSmallerOrEqual(1))
            transfer.Transfer(uv, "uv");
    }
};

// A stored "BoneWeights4" of the old "m_SourceSkin" field.
struct StoredBoneWeights4
{
    BoneWeights4 value{};

    static const char* GetTypeString() { return "BoneWeights4"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kWeights[4] = {"weight[0]", "weight[1]", "weight[2]", "weight[3]"};
        static const char* const kIndices[4] = {"boneIndex[0]", "boneIndex[1]", "boneIndex[2]", "boneIndex[3]"};
        for (int i = 0; i < 4; ++i)
            transfer.Transfer(value.weight[i], kWeights[i]);
        for (int i = 0; i < 4; ++i)
            transfer.Transfer(value.boneIndex[i], kIndices[i]);
    }
};

class SpriteRenderData
{
public:
    SpriteRenderData();
    ~SpriteRenderData() { Release(); }
    SpriteRenderData(const SpriteRenderData&) = delete;
    SpriteRenderData& operator=(const SpriteRenderData&) = delete;

    // Drops this record's references to the mesh and the GPU record; the buffers go with the last
    // owning release, so nodes still holding the GPU record keep drawing.
    void Release();
    void UnshareMeshData();
    void UnshareGfxData();
    void ResetGfxData();
    // One more reference on the current mesh; the caller releases it.
    SharedMeshGeometry* AcquireSharedMeshData();
    SharedMeshGeometry* AcquireUniqueSharedMeshData();
    SharedMeshGeometry* GetMesh() const { return m_Mesh; }
    MeshGPUData* GetGPUData() const { return m_GPUData; }

    void SetVertexCount(uint32_t count);
    void SetIndexCount(uint32_t count);
    void SetSkin(const BoneWeights4* weights, int32_t count);

    void GenerateQuadMesh(const Rectf& rect, const Vector2f& offset, float pixelsPerUnit);
    // Falls back to the quad when the outline gives no triangles; outRect is relative to rect's origin.
    void GenerateTightMesh(const Rectf& rect, const Vector2f& offset, uint32_t extrude, Rectf& outRect, bool isPolygon,
                           const dynamic_array<dynamic_array<Vector2f>>* outline, float pixelsPerUnit, float detail);
    // The resolved texture, or null (and nothing done) without one.
    Texture2D* GenerateUVs(bool force, const Vector2f& pivot, const Rectf& rect);
    // The UV of a mesh position on a W x H texture, packing rotation applied (0 to 3).
    Vector2f MapToUV(float x, float y, float W, float H, const Vector2f& pivot, const Rectf& rect) const;
    void UploadGfxBuffers();
    static void UploadMeshToGfxData(const SharedMeshGeometry& mesh, MeshGPUData& gpuData);

    // What scripts read: x and y of each position, the 16-bit indices, the UVs as stored (the
    // sprite regenerates stale UVs first, Sprite::GetUVs).
    dynamic_array<Vector2f> GetVertices() const;
    dynamic_array<uint16_t> GetTriangles() const;
    dynamic_array<Vector2f> GetUVs() const;

    uint32_t GetPackingRotation() const { return (settingsRaw & kSpritePackingRotationMask) >> kSpritePackingRotationShift; }
    void SetDirty() { uvsDirty = gpuDirty = true; }

    static const char* GetTypeString() { return "SpriteRenderData"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    InstanceID texture = 0;
    InstanceID alphaTexture = 0;
    Rectf textureRect{0, 0, 0, 0};
    Vector2f textureRectOffset{0, 0};
    Vector2f atlasRectOffset{-1, -1};
    Vector4f uvTransform{1, 0, 1, 0};
    float downscaleMultiplier = 1.0f;
    uint32_t settingsRaw = 0;
    bool uvsDirty = true;
    bool gpuDirty = true;

private:
    template<class TransferFunction>
    void TransferOldVertices(TransferFunction& transfer);

    SharedMeshGeometry* m_Mesh = nullptr;
    MeshGPUData* m_GPUData = nullptr;
};

constexpr uint32_t kSpriteMeshFieldMetaFlags = 1;

template<class TransferFunction>
void SpriteRenderData::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(3);
    TransferReference<Texture2D>(transfer, texture, "texture");
    TransferReference<Texture2D>(transfer, alphaTexture, "alphaTexture");
    if constexpr (!TransferFunction::kIsRemapping)
    {
        if constexpr (TransferFunction::kIsReading)
            UnshareMeshData();
        SharedMeshGeometry& mesh = *m_Mesh;
        const bool hasNewLayout =
            TransferArrayElementByElement(transfer, mesh.m_SubMeshes, "m_SubMeshes", 48, kSpriteMeshFieldMetaFlags | kMetaAlign);
        if (TransferFunction::kIsReading && !hasNewLayout && transfer.IsVersionSmallerOrEqual(1))
            TransferOldVertices(transfer);
        else
        {
            TransferArray(transfer, mesh.m_IndexBuffer, "m_IndexBuffer", 1, kSpriteMeshFieldMetaFlags | kMetaAlign);
            transfer.Transfer(mesh.m_VertexData, "m_VertexData", kSpriteMeshFieldMetaFlags);
            TransferArray(transfer, mesh.m_BindPoses, "m_Bindpose", 64, kSpriteMeshFieldMetaFlags | kMetaAlign);
            transfer.Align();
            // Before version 3 the skin was stored beside the mesh; an absent one removes it.
            if constexpr (TransferFunction::kIsReading)
                if (transfer.IsVersionSmallerOrEqual(2))
            {
                dynamic_array<StoredBoneWeights4> skin(kMemTempAlloc);
                TransferArray(transfer, skin, "m_SourceSkin", 32);
                dynamic_array<BoneWeights4> weights(kMemTempAlloc);
                for (const StoredBoneWeights4& entry : skin)
                    weights.push_back(entry.value);
                SetSkin(weights.data(), int32_t(weights.size()));
            }
        }
        mesh.m_IndexFormat = kMeshIndexFormat16;
    }
    transfer.Transfer(textureRect, "textureRect");
    transfer.Transfer(textureRectOffset, "textureRectOffset");
    transfer.Transfer(atlasRectOffset, "atlasRectOffset");
    transfer.Transfer(settingsRaw, "settingsRaw");
    transfer.Transfer(uvTransform, "uvTransform");
    transfer.Transfer(downscaleMultiplier, "downscaleMultiplier");
}

template<class TransferFunction>
void SpriteRenderData::TransferOldVertices(TransferFunction& transfer)
{
    dynamic_array<SpriteVertex> vertices(kMemTempAlloc);
    dynamic_array<uint16_t> indices(kMemTempAlloc);
    TransferArray(transfer, vertices, "vertices", 12);
    TransferArray(transfer, indices, "indices", 2);
    if (vertices.empty() || indices.empty())
        return;
    SetVertexCount(uint32_t(vertices.size()));
    SetIndexCount(uint32_t(indices.size()));
    SharedMeshGeometry& mesh = *m_Mesh;
    uint32_t positionStride = 0, uvStride = 0;
    uint8_t* positions = mesh.m_VertexData.GetChannelData(kMeshChannelPosition, 0, positionStride);
    uint8_t* uvs = mesh.m_VertexData.GetChannelData(kMeshChannelUV0, 0, uvStride);
    for (size_t i = 0; i < vertices.size(); ++i)
    {
        std::memcpy(positions + i * positionStride, &vertices[i].pos, sizeof(Vector3f));
        std::memcpy(uvs + i * uvStride, &vertices[i].uv, sizeof(Vector2f));
    }
    std::memcpy(mesh.m_IndexBuffer.data(), indices.data(), indices.size() * 2);
    SubMesh subMesh;
    subMesh.indexCount = uint32_t(indices.size());
    subMesh.vertexCount = uint32_t(vertices.size());
    mesh.m_SubMeshes.clear();
    mesh.m_SubMeshes.push_back(subMesh);
}
