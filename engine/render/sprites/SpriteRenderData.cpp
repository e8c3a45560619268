#include "engine/render/sprites/SpriteRenderData.h"
#include <cstring>
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/render/mesh/MeshVertexFormat.h"
#include "engine/render/sprites/SpriteOutline.h"
#include "engine/textures/Texture2D.h"

namespace
{
constexpr uint32_t kSpriteChannels = (1u << kMeshChannelPosition) | (1u << kMeshChannelUV0);
constexpr uint32_t kSkinChannels = (1u << kMeshChannelBoneWeights) | (1u << kMeshChannelBoneIndices);

// Position, normal and tangent first; colour and UVs in the next stream when skinned; skin last.
VertexChannelOrder SpriteStreamOrder(uint32_t mask)
{
    VertexChannelOrder order{};
    const bool skinned = (mask & kSkinChannels) != 0;
    const int colorStream = skinned && (mask & 0xFF8) != 0 ? 1 : 0;
    const int skinStream = skinned ? colorStream + 1 : 0;
    for (int c = 0; c < kMeshChannelCount; ++c)
    {
        const int stream = c <= kMeshChannelTangent ? 0 : c <= kMeshChannelUV7 ? colorStream : skinStream;
        order[c] = uint8_t((stream << 4) | c);
    }
    return order;
}
} // namespace

SpriteRenderData::SpriteRenderData()
{
    m_Mesh = REDER_NEW(SharedMeshGeometry, kMemSprites)(kMemSprites);
    m_GPUData = REDER_NEW(MeshGPUData, kMemSprites)(kMemSprites);
}

void SpriteRenderData::Release()
{
    SharedGfxData::Release(m_Mesh);
    m_Mesh = nullptr;
    MeshGPUData::Release(m_GPUData);
    m_GPUData = nullptr;
}

void SpriteRenderData::UnshareMeshData()
{
    if (m_Mesh == nullptr)
        m_Mesh = REDER_NEW(SharedMeshGeometry, kMemSprites)(kMemSprites);
    if (m_Mesh->GetRefCount() == 1)
        return;
    SharedMeshGeometry* copy = REDER_NEW(SharedMeshGeometry, kMemSprites)(kMemSprites, *m_Mesh);
    SharedGfxData::Release(m_Mesh);
    m_Mesh = copy;
}

void SpriteRenderData::UnshareGfxData()
{
    if (m_GPUData != nullptr && m_GPUData->GetRefCount() == 1)
        return;
    // Holders of the old record keep drawing its buffers; the last of them deletes them.
    MeshGPUData::Release(m_GPUData);
    m_GPUData = REDER_NEW(MeshGPUData, kMemSprites)(kMemSprites);
}

void SpriteRenderData::ResetGfxData()
{
    UnshareGfxData();
    if (GetGfxDevice() != nullptr)
        m_GPUData->ReleaseBuffers();
    SetDirty();
}

SharedMeshGeometry* SpriteRenderData::AcquireSharedMeshData()
{
    if (m_Mesh == nullptr)
        UnshareMeshData();
    m_Mesh->AddRef();
    return m_Mesh;
}

SharedMeshGeometry* SpriteRenderData::AcquireUniqueSharedMeshData()
{
    UnshareMeshData();
    return AcquireSharedMeshData();
}

void SpriteRenderData::SetVertexCount(uint32_t count)
{
    UnshareMeshData();
    VertexData& data = m_Mesh->m_VertexData;
    data.Resize(count, kSpriteChannels, kAllShaderChannels & ~kSpriteChannels, SpriteStreamOrder(kSpriteChannels), kDefaultVertexChannelFormats);
}

void SpriteRenderData::SetIndexCount(uint32_t count)
{
    UnshareMeshData();
    m_Mesh->m_IndexBuffer.resize_initialized(size_t(count) * 2);
}

void SpriteRenderData::SetSkin(const BoneWeights4* weights, int32_t count)
{
    UnshareMeshData();
    VertexData& data = m_Mesh->m_VertexData;
    if (count <= 0 || weights == nullptr)
    {
        const uint32_t mask = data.GetChannelMask() & ~kSkinChannels;
        data.Resize(data.GetVertexCount(), 0, kSkinChannels, SpriteStreamOrder(mask), kDefaultVertexChannelFormats);
    }
    else
    {
        const uint32_t vertices = std::max(uint32_t(count), data.GetVertexCount());
        const uint32_t mask = data.GetChannelMask() | kSkinChannels;
        VertexChannelFormats formats = kDefaultVertexChannelFormats;
        formats[kMeshChannelBoneWeights] = {kVertexFmtFloat32, 4};
        formats[kMeshChannelBoneIndices] = {kVertexFmtSInt32, 4};
        data.Resize(vertices, kSkinChannels, 0, SpriteStreamOrder(mask), formats);
        uint32_t stride = 0;
        uint8_t* skin = data.GetChannelData(kMeshChannelBoneWeights, 0, stride);
        if (skin != nullptr && stride == sizeof(BoneWeights4))
            std::memcpy(skin, weights, size_t(count) * sizeof(BoneWeights4));
        m_Mesh->ClearSkinCache();
    }
    gpuDirty = true;
}

void SpriteRenderData::GenerateQuadMesh(const Rectf& rect, const Vector2f& offset, float pixelsPerUnit)
{
    const float w = rect.width * 0.5f, h = rect.height * 0.5f, s = pixelsPerUnit;
    uvTransform = Vector4f(s, rect.x + w + offset.x, s, rect.y + h + offset.y);
    UnshareMeshData();
    SetVertexCount(4);
    SetIndexCount(6);
    VertexData& data = m_Mesh->m_VertexData;
    const Vector3f corners[4] = {
        Vector3f((-w - offset.x) / s, (h - offset.y) / s, 0.0f),
        Vector3f((w - offset.x) / s, (h - offset.y) / s, 0.0f),
        Vector3f((-w - offset.x) / s, (-h - offset.y) / s, 0.0f),
        Vector3f((w - offset.x) / s, (-h - offset.y) / s, 0.0f),
    };
    uint32_t stride = 0;
    uint8_t* positions = data.GetChannelData(kMeshChannelPosition, 0, stride);
    uint32_t uvStride = 0;
    uint8_t* uvs = data.GetChannelData(kMeshChannelUV0, 0, uvStride);
    for (int i = 0; i < 4; ++i)
    {
        std::memcpy(positions + i * stride, &corners[i], sizeof(Vector3f));
        std::memset(uvs + i * uvStride, 0, sizeof(Vector2f));
    }
    const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    std::memcpy(m_Mesh->m_IndexBuffer.data(), indices, sizeof(indices));
    SubMesh subMesh;
    subMesh.indexCount = 6;
    subMesh.vertexCount = 4;
    m_Mesh->m_SubMeshes.clear();
    m_Mesh->m_SubMeshes.push_back(subMesh);
    SetDirty();
}

void SpriteRenderData::GenerateTightMesh(const Rectf& rect, const Vector2f& offset, uint32_t extrude, Rectf& outRect, bool isPolygon,
                                         const dynamic_array<dynamic_array<Vector2f>>* outline, float pixelsPerUnit, float detail)
{
    UnshareMeshData();
    SpriteOutlineRequest request;
    request.texture = texture;
    request.rect = rect;
    request.offset = offset;
    request.alphaTolerance = 0;
    request.holeDetection = true;
    request.extrude = int32_t(std::min<uint32_t>(extrude, 0x7FFFFFFF));
    request.tracerFlag = 1;
    request.isPolygon = isPolygon;
    request.pixelsPerUnit = pixelsPerUnit;
    request.detail = detail;
    request.givenPaths = outline;
    request.mesh = m_Mesh;
    request.coveredRect = &outRect;
    request.uvTransform = &uvTransform;
    GenerateSpriteOutline(request);
    if (m_Mesh->m_IndexBuffer.empty())
    {
        m_Mesh->m_SubMeshes.clear();
        GenerateQuadMesh(rect, offset, pixelsPerUnit);
    }
    SetDirty();
}

Texture2D* SpriteRenderData::GenerateUVs(bool force, const Vector2f& pivot, const Rectf& rect)
{
    if (!uvsDirty && !force)
        return nullptr;
    Texture2D* resolved = ObjectCast<Texture2D>(ResolveInstanceID(texture));
    if (resolved == nullptr)
        return nullptr;
    if ((settingsRaw & kSpriteUVsFinal) != 0 && !force)
        return resolved;
    settingsRaw &= ~kSpriteUVsFinal;
    UnshareMeshData();
    VertexData& data = m_Mesh->m_VertexData;
    uint32_t positionStride = 0, uvStride = 0;
    const uint8_t* positions = data.GetChannelData(kMeshChannelPosition, 0, positionStride);
    uint8_t* uvs = data.GetChannelData(kMeshChannelUV0, 0, uvStride);
    const float W = float(resolved->GetDataWidth()), H = float(resolved->GetDataHeight());
    if (positions != nullptr && uvs != nullptr && GetPackingRotation() <= 3 && W > 0.0f && H > 0.0f)
    {
        for (uint32_t i = 0; i < data.GetVertexCount(); ++i)
        {
            Vector3f p;
            std::memcpy(&p, positions + i * positionStride, sizeof(p));
            const Vector2f uv = MapToUV(p.x, p.y, W, H, pivot, rect);
            std::memcpy(uvs + i * uvStride, &uv, sizeof(uv));
        }
    }
    uvsDirty = false;
    gpuDirty = true;
    return resolved;
}

Vector2f SpriteRenderData::MapToUV(float x, float y, float W, float H, const Vector2f& pivot, const Rectf& rect) const
{
    const Vector4f& t = uvTransform;
    const Rectf& T = textureRect;
    const Vector2f& o = textureRectOffset;
    const float u = o.x + T.width + t.y - rect.width * pivot.x;
    const float v = o.y + T.height + t.w - rect.height * pivot.y;
    const uint32_t rotation = GetPackingRotation();
    float U = (x * t.x + t.y) / W;
    float V = (y * t.z + t.w) / H;
    if (rotation == 1 || rotation == 3)
        U = (u - T.width) / W + (u / W - U);
    if (rotation == 2 || rotation == 3)
        V = (v - T.height) / H + (v / H - V);
    return Vector2f(U * downscaleMultiplier, V * downscaleMultiplier);
}

void SpriteRenderData::UploadGfxBuffers()
{
    if (!gpuDirty || GetGfxDevice() == nullptr)
        return;
    UnshareGfxData();
    m_GPUData->ReleaseBuffers();
    SharedMeshGeometry* mesh = AcquireSharedMeshData();
    UploadMeshToGfxData(*mesh, *m_GPUData);
    GetGfxDevice()->ReleaseSharedMeshData(mesh);
    gpuDirty = false;
}

void SpriteRenderData::UploadMeshToGfxData(const SharedMeshGeometry& mesh, MeshGPUData& gpuData)
{
    GfxDevice& device = *GetGfxDevice();
    const VertexData& data = mesh.m_VertexData;
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        const StreamInfo& stream = data.GetStream(s);
        const uint64_t bytes = uint64_t(stream.stride) * data.GetVertexCount();
        if (stream.channelMask == 0 || data.GetVertexCount() == 0 || data.GetData() == nullptr || bytes > 0xFFFFFFFFull)
        {
            gpuData.ReleaseVertexBuffer(s);
            continue;
        }
        const uint8_t* streamBytes = data.GetData() + stream.offset;
        GfxBuffer* buffer = gpuData.GetVertexBuffer(s).buffer;
        if (buffer != nullptr)
            device.UpdateBufferRanges(buffer, streamBytes, 0);
        else
        {
            GfxBufferDesc desc;
            desc.size = uint32_t(bytes);
            desc.target = kGfxBufferTargetVertex;
            desc.stride = stream.stride;
            desc.usage = 0;
            buffer = device.CreateBuffer(desc);
            if (buffer != nullptr)
            {
                device.InitBuffer(buffer, streamBytes, 0);
                device.SetBufferName(buffer, "Sprite-Mesh-VB");
            }
        }
        gpuData.SetVertexBuffer(s, buffer, stream.stride);
    }
    gpuData.SetVertexFormat(GetMeshVertexFormatManager().GetVertexFormat(data.GetChannels()));

    const uint32_t indexCount = uint32_t(mesh.m_IndexBuffer.size() / 2);
    if (indexCount == 0)
    {
        gpuData.ReleaseIndexBuffer();
        return;
    }
    GfxBufferDesc desc;
    desc.size = indexCount * 2;
    desc.target = kGfxBufferTargetIndex;
    desc.stride = 2;
    desc.usage = 0;
    gpuData.SetIndexBuffer(desc, mesh.m_IndexBuffer.data(), 0);
    if (gpuData.GetIndexBuffer() != nullptr)
        device.SetBufferName(gpuData.GetIndexBuffer(), "Sprite-Mesh-IB");
}

namespace
{
dynamic_array<Vector2f> ReadChannelXY(const SharedMeshGeometry* mesh, ShaderChannel channel)
{
    dynamic_array<Vector2f> out(kMemSprites);
    uint32_t stride = 0;
    const uint8_t* data = mesh != nullptr ? mesh->m_VertexData.GetChannelData(channel, 0, stride) : nullptr;
    if (data == nullptr)
        return out;
    out.resize_uninitialized(mesh->GetVertexCount());
    for (size_t i = 0; i < out.size(); ++i)
        std::memcpy(&out[i], data + i * stride, sizeof(Vector2f));
    return out;
}
} // namespace

dynamic_array<Vector2f> SpriteRenderData::GetVertices() const
{
    return ReadChannelXY(m_Mesh, kMeshChannelPosition);
}

dynamic_array<uint16_t> SpriteRenderData::GetTriangles() const
{
    dynamic_array<uint16_t> out(kMemSprites);
    if (m_Mesh == nullptr)
        return out;
    out.resize_uninitialized(m_Mesh->m_IndexBuffer.size() / 2);
    if (!out.empty())
        std::memcpy(out.data(), m_Mesh->m_IndexBuffer.data(), out.size() * 2);
    return out;
}

dynamic_array<Vector2f> SpriteRenderData::GetUVs() const
{
    return ReadChannelXY(m_Mesh, kMeshChannelUV0);
}
