// The geometry asset: vertices in up to fourteen channels, an index buffer cut into sub-meshes, skin
// weights, bind poses and blend shapes, and the device buffers made from them. The geometry lives in
// a counted SharedMeshGeometry and the buffers in a counted MeshGPUData; render nodes and jobs hold
// references, and every change first makes the mesh's records its own (copy on write), so a reader
// keeps the geometry it took whatever the main thread does next.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/math/AABB.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Vector3.h"
#include "engine/core/math/Vector4.h"
#include "engine/core/memory/VersionedIndexAllocator.h"
#include "engine/core/string/CoreString.h"
#include "engine/objects/MessageId.h"
#include "engine/objects/NamedObject.h"
#include "engine/serialize/StreamingInfo.h"
#include "engine/render/mesh/MeshBlendShape.h"
#include "engine/render/mesh/MeshBuffers.h"
#include "engine/render/mesh/MeshGPUData.h"
#include "engine/render/mesh/SharedMeshData.h"
#include "engine/render/renderer/MeshRendererMeshSource.h"

class GfxDevice;
struct MeshAsyncUploadRecord;
struct AsyncUploadFence;
namespace Reder
{
class Component;
}

extern MessageId kOnDidModifyMeshDelete;
extern MessageId kOnDidModifyMeshBounds;
extern MessageId kOnDidModifyMesh;
extern MessageId kOnMeshFilterChanged;

// A listener an intermediate renderer registers on a mesh.
class AssetUser
{
public:
    virtual ~AssetUser() = default;
    virtual void OnAssetDeleted() = 0;
    virtual void OnAssetBoundsChanged() = 0;
};


class Mesh;

// The 3D physics module's collision meshes of one mesh: opaque kit handles, made on demand from the
// mesh's geometry or at load from its baked bytes, and null without a physics module.
struct BakedCollisionMeshes
{
    // Mesh usage flags asking for each kind.
    static constexpr int32_t kWantsConvex = 0x08;
    static constexpr int32_t kWantsTriangles = 0x10;

    void* m_ConvexPhysicsMesh = nullptr;
    void* m_TrianglePhysicsMesh = nullptr;
    bool m_Dirty = false;

    // Releases both through the physics module.
    void Cleanup();
    void MarkDirty()
    {
        if (m_ConvexPhysicsMesh != nullptr || m_TrianglePhysicsMesh != nullptr)
            m_Dirty = true;
    }
    // Cooks the kinds the mesh's flags ask for and lacks (a changed mesh cooks anew).
    void CreateFromMesh(const Mesh& mesh, int32_t usageFlags);
    // A kind made from bytes cooked earlier; nothing for empty bytes.
    void LoadBaked(bool convex, const dynamic_array<uint8_t>& bytes);
};

// A strided view over one vertex channel; empty (null, stride 0) when the channel does not match.
template<class T>
struct StrideIterator
{
    uint8_t* pointer = nullptr;
    uint32_t stride = 0;

    bool IsEmpty() const { return pointer == nullptr; }
    T& operator*() const { return *reinterpret_cast<T*>(pointer); }
    T& operator[](size_t i) const { return *reinterpret_cast<T*>(pointer + i * stride); }
    StrideIterator& operator++()
    {
        pointer += stride;
        return *this;
    }
    bool operator==(const StrideIterator&) const = default;
};

// What to draw for one sub-mesh.
struct MeshDrawRange
{
    int32_t topology = 0;
    uint32_t firstByte = 0;
    uint32_t indexCount = 0;
    uint32_t baseVertex = 0;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
};

// The min/max box of one bone.
struct MinMaxBox
{
    Vector3f min;
    Vector3f max;
};

// The process-wide small integer identities of meshes: 0 means none; the last freed index is the
// next one handed out, with its version advanced.
VersionedIndexAllocator& GetMeshIDGenerator();

// A mesh is also what mesh renderers draw (MeshRendererLink.cpp).
class Mesh : public NamedObject, public MeshRendererMeshSource
{
    REDER_DECLARE_CLASS(Mesh, NamedObject)
    REDER_DECLARE_TRANSFER()
public:
    enum StateBits : uint8_t
    {
        kVerticesChanged = 1,
        kIndicesChanged = 2,
        kDynamic = 4,
    };

    explicit Mesh(MemLabelId label);
    ~Mesh() override;

    // The main-thread clean-up: tells the users, deletes the buffers, drops both records and the ID.
    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeMode mode) override;
    // The loading thread starts the read of streamed vertex bytes.
    void AwakeAfterThreadedLoad() override;
    void ResetToDefaults() override;

    // Copy on write.
    void UnshareMeshData();
    void UnshareGPUData();
    // One more reference on the current geometry; the caller gives it to the device's
    // ReleaseSharedMeshData (or SharedGfxData::Release) when done.
    SharedMeshGeometry* AcquireSharedMeshData();
    SharedMeshGeometry& GetSharedMeshData() const { return *m_SharedData; }
    MeshGPUData* GetGPUData() const { return m_GPUData; }

    int32_t GetIndexFormat() const { return m_SharedData->m_IndexFormat; }
    void SetIndexFormat(int32_t format);
    const SubMesh& GetSubMesh(int index) const { return m_SharedData->m_SubMeshes[size_t(index)]; }
    uint32_t GetVertexCount() const { return m_SharedData->GetVertexCount(); }
    uint32_t GetChannelMask() const { return m_SharedData->m_VertexData.GetChannelMask(); }
    // Script-facing: 0..13 with the channel present.
    bool HasChannel(int channel) const;
    bool HasVertexData() const { return m_SharedData->m_VertexData.GetData() != nullptr; }
    uint8_t GetStateBits() const { return m_StateBits; }

    // Channel layout (neither unshare nor mark).
    VertexChannelOrder GetStreamOrder(uint32_t channelMaskAfter) const;
    void AddChannels(uint32_t mask);
    void SetChannelFormat(int channel, uint8_t format, uint8_t dimension);
    void RemoveChannels(uint32_t mask);
    void SetVertexCountAndChannels(uint32_t count, uint32_t mask, uint32_t extraAddMask, const VertexChannelFormats& formats,
                                   const VertexChannelOrder& order);
    void ResizeVertices(uint32_t count, uint32_t mask);
    void ResizeVerticesWithFormats(uint32_t count, uint32_t mask, uint32_t addMask, const VertexChannelFormats& formats);
    void MarkChannelsChanged(uint32_t mask, bool indicesChanged);

    // Copy-out into vertexCount elements.
    void CopyPositionsTo(Vector3f* out) const;
    void CopyColorsTo32(ColorRGBA32* out) const;
    void CopyColorsToFloat(ColorRGBAf* out) const;
    void CopyUvTo(int uvIndex, float* out, int dimension) const;
    // The channel converted to 32-bit float × dimension.
    void CopyChannelToFloats(int channel, float* out, int dimension) const;

    // Setters; false (logged) when the count does not fit. A null array or count 0 removes the channel.
    bool SetPositions(const Vector3f* values, size_t count);
    bool SetNormals(const Vector3f* values, size_t count);
    bool SetTangents(const Vector4f* values, size_t count);
    bool SetColors32(const ColorRGBA32* values, size_t count);
    bool SetColorsFloat(const ColorRGBAf* values, size_t count);
    bool SetUvChannel(int uvIndex, const float* values, int dimension, size_t count);
    bool SetBoneWeights(const BoneWeights4* values, size_t count);
    void AssignBoneWeights(const BoneWeights4* values, size_t count);
    // Null (count 0) without bone indices.
    const BoneWeights4* GetBoneWeights(size_t& count) const;
    void SetBindPoses(const Matrix4x4f* matrices, size_t count);
    const dynamic_array<Matrix4x4f>& GetBindPoses() const { return m_SharedData->m_BindPoses; }
    void SetLocalBounds(const AABB& bounds);
    const AABB& GetLocalAABB() const { return m_LocalAABB; }

    // The script calls' channel array access: format ≠ 0 means Color32 for colours.
    bool SetArrayForChannel(int channel, int format, int dimension, const void* values, size_t count);
    // False (nothing written) for a dimension the call does not give.
    bool GetArrayFromChannel(int channel, int format, int dimension, dynamic_array<float>& floats, dynamic_array<ColorRGBA32>& colors) const;
    void PrintErrorCantAccessChannel(int channel) const;

    template<class T>
    StrideIterator<T> ChannelBegin(int channel, uint8_t format, uint32_t minDimension) const;
    template<class T>
    StrideIterator<T> ChannelEnd(int channel, uint8_t format, uint32_t minDimension) const;

    // Indices and sub-meshes.
    void GetTriangles(int subMesh, bool applyBaseVertex, dynamic_array<uint32_t>& out) const;
    void GetIndices(int subMesh, bool applyBaseVertex, dynamic_array<uint32_t>& out) const;
    // The script setter: sub-mesh -1 first cuts the mesh to one sub-mesh.
    bool SetIndices(int subMesh, int topology, const uint32_t* indices, size_t count, bool calculateBounds, uint32_t baseVertex);
    bool SetSubMeshIndices(const uint32_t* indices, size_t count, int subMesh, int topology, bool calculateBounds, uint32_t baseVertex);
    void UpdateSubMeshVertexRange(int subMesh);
    void SetSubMeshCount(size_t count, bool recalculateBounds);
    // The script setter: a negative count is logged and refused.
    bool SetSubMeshCountChecked(int count);
    void ResizeIndexBuffer(size_t indexCount);
    const uint8_t* GetSubMeshIndexData(int subMesh) const;
    bool IndicesFitVertexCount(uint32_t vertexCount) const;
    void SwapIndexByteOrder();
    void BuildTriangleListCopies(dynamic_array<uint8_t>& buffer);
    MeshDrawRange GetSubMeshDrawRange(int subMesh, bool stripsAsTriangles) const;

    // Bounds, normals and bone boxes.
    void RecalculateBounds();
    void RecalculateSubMeshBounds(int subMesh);
    void RecalculateBoundsAndNotify();
    void RecalculateSubMeshBoundsAndNotify(int subMesh);
    void RecalculateNormals();
    const dynamic_array<MinMaxBox>& GetCachedBoneBounds();
    bool BoneIndicesFitBoneCount(int boneCount);

    // Upload and life cycle.
    void UploadMeshData();
    bool GetMeshBuffers(MeshBuffers& buffers, uint32_t requestedChannels, const Mesh* additionalStreamsMesh, bool appendMode);
    static bool FillMeshBuffers(MeshBuffers& buffers, const SharedMeshGeometry* sharedData, const SharedMeshGeometry* additionalSharedData,
                                const MeshGPUData* gpuData, const MeshGPUData* additionalGpuData, uint32_t requestedChannels, GfxBuffer* extraBuffer,
                                bool appendMode);
    void UploadAfterLoad(bool markNoLongerReadable);
    // Streamed vertex bytes (m_StreamData): start the background read and upload, and on the main
    // thread wait for it and install the buffers; a failure is logged and leaves no buffers.
    void StartAsyncUpload();
    void CompleteAsyncUpload();
    AsyncUploadFence GetAsyncUploadHandle() const;
    void Clear(bool keepVertexLayout);
    void MarkDynamic();
    float GetMeshMetric(int uvSetIndex) const;

    // Users told about changes.
    void AddObjectUser(Reder::Component* user);
    void RemoveObjectUser(Reder::Component* user);
    void AddAssetUser(AssetUser* user);
    void RemoveAssetUser(AssetUser* user);

    // What mesh renderers ask of their mesh.
    InstanceID GetMeshInstanceID() const override { return GetInstanceID(); }
    AABB GetLocalBounds() const override { return m_LocalAABB; }
    int GetSubMeshCount() const override { return int(m_SharedData->m_SubMeshes.size()); }
    AABB GetSubMeshBounds(int index) const override { return m_SharedData->m_SubMeshes[size_t(index)].localAABB; }
    uint64_t GetGeometryID() const override { return m_MeshID; }
    bool HasPendingDeviceChanges() const override { return (m_StateBits & (kVerticesChanged | kIndicesChanged)) != 0; }
    void CreateGPUBuffersIfDirty() override;
    void* FillRenderData(PagedBuffer& allocator, MeshRendererMeshSource* additionalStreams) override;
    void AddUser(MeshRenderer& renderer) override;
    void RemoveUser(MeshRenderer& renderer) override;
    static void InitializeClass();

    // The private copy a component may change: the same one on later calls for that owner.
    static Mesh* GetInstantiatedMesh(Mesh* mesh, Object& owner);
    InstanceID GetOwnerInstanceID() const { return m_Owner; }

    uint32_t GetMeshID() const { return m_MeshID; }
    bool HasBlendShapes() const { return !m_Shapes.channels.empty(); }
    const BlendShapeData& GetBlendShapeData() const { return m_Shapes; }
    BlendShapeData& GetBlendShapeDataForWrite() { return m_Shapes; }
    // Device buffers for GPU blend shapes and skinning, made on first request; null when the mesh has
    // no blend-shape vertices, no weights for that bone count (1, 2 or 4) or there is no device.
    GfxBuffer* GetBlendShapeBuffer();
    GfxBuffer* GetSkinBuffer(int boneCount);
    void ReleaseBlendShapeBuffer();
    void ReleaseSkinBuffers();

    uint8_t m_MeshCompression = 0;
    bool m_IsReadable = true;
    bool m_KeepVertices = false;
    bool m_KeepIndices = false;
    int32_t m_MeshUsageFlags = 0;
    dynamic_array<uint32_t> m_BoneNameHashes = dynamic_array<uint32_t>(kMemGeometry);
    uint32_t m_RootBoneNameHash = 0;
    float m_MeshMetrics[2] = {1.0f, 1.0f};
    // Where the vertex bytes lie when they are streamed from a resource file.
    StreamingInfo m_StreamData{kMemGeometry};
    BakedCollisionMeshes m_CollisionMeshes;

private:
    void NotifyObjectUsers(const MessageId& message);
    void NotifyBoundsChanged();
    void ClearSkinCaches();
    void DeleteSkinBuffers()
    {
        ReleaseSkinBuffers();
        ReleaseBlendShapeBuffer();
    }
    void ExtendBoundsByPositions(Vector3f& min, Vector3f& max) const;
    // Refuses stored data that cannot describe a mesh (logged, mesh cleared): true when it is sound.
    bool ValidateLoadedData(bool readFailed);
    // The channel arrays of versions up to 5 (an OldVertexArrays of MeshTransfer.cpp) into the vertex data.
    void ConvertOldVertexArrays(const void* stored);
    // The baked collision bytes, handed to the 3D physics module as they load.
    template<class TransferFunction>
    void TransferCollisionMeshes(TransferFunction& transfer);
    void ReleaseCPUData();

    SharedMeshGeometry* m_SharedData = nullptr;
    MeshGPUData* m_GPUData = nullptr;
    GfxBuffer* m_BlendShapeBuffer = nullptr;
    GfxBuffer* m_SkinBuffers[3] = {};
    uint8_t m_StateBits = kVerticesChanged | kIndicesChanged;
    AABB m_LocalAABB{};
    BlendShapeData m_Shapes;
    dynamic_array<MinMaxBox> m_CachedBoneBounds = dynamic_array<MinMaxBox>(kMemGeometry);
    int32_t m_MaxBoneIndex = -1;   // -1 not computed, -2 some index negative
    uint32_t m_MeshID = 0;
    dynamic_array<Reder::Component*> m_ObjectUsers = dynamic_array<Reder::Component*>(kMemGeometry);
    dynamic_array<AssetUser*> m_AssetUsers = dynamic_array<AssetUser*>(kMemGeometry);
    InstanceID m_Owner = 0;
    MeshAsyncUploadRecord* m_AsyncUpload = nullptr;
};

// What to draw for one sub-mesh: strips (with tessellation) or quads (without) from their
// triangle-list copy.
MeshDrawRange GetSubMeshDrawRange(const SharedMeshGeometry& shared, int subMesh, bool stripsAsTriangles);

// Strip and quad conversion to triangle lists (degenerate strip triangles skipped).
size_t CountStripTriangles(const uint32_t* strip, size_t count);
void AppendStripAsTriangles(const uint32_t* strip, size_t count, dynamic_array<uint32_t>& out);
void AppendQuadsAsTriangles(const uint32_t* quads, size_t count, dynamic_array<uint32_t>& out);

// The channel names messages use ("vertices", "normals", ... "blend indices").
const char* GetMeshChannelName(int channel);

template<class T>
StrideIterator<T> Mesh::ChannelBegin(int channel, uint8_t format, uint32_t minDimension) const
{
    const VertexData& data = m_SharedData->m_VertexData;
    const ChannelInfo& info = data.GetChannel(channel);
    if (info.format != format || info.GetComponents() < minDimension || !info.IsValid())
        return {};
    uint32_t stride;
    uint8_t* p = data.GetChannelData(ShaderChannel(channel), 0, stride);
    // Stored layouts may put a channel at any byte offset; typed access needs aligned elements.
    if (p == nullptr || (reinterpret_cast<uintptr_t>(p) | stride) % alignof(T) != 0)
        return {};
    return {p, stride};
}

template<class T>
StrideIterator<T> Mesh::ChannelEnd(int channel, uint8_t format, uint32_t minDimension) const
{
    StrideIterator<T> it = ChannelBegin<T>(channel, format, minDimension);
    if (!it.IsEmpty())
        it.pointer += size_t(it.stride) * GetVertexCount();
    return it;
}
