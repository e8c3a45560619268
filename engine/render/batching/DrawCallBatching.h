// Fewer draw calls for runs of nodes of one pass: meshes combined ahead of time are drawn with one
// call over their sub-mesh ranges (static batching), and small meshes are moved to world space by
// geometry jobs into one shared chunk and drawn together (dynamic batching).
#pragma once
#include <cstdint>
#include "engine/gfx/GfxDeviceTypes.h"
#include "engine/render/batching/RenderNodeData.h"
#include "engine/render/batching/InstancingBatcher.h"

class GfxDevice;
struct DrawBuffersRange;

inline constexpr uint32_t kMaxStaticBatchIndices = 0x60000;
inline constexpr uint32_t kMaxDynamicBatchVertices = 300;
inline constexpr uint32_t kMaxDynamicBatchChannelVertices = 900;
inline constexpr uint32_t kMaxDynamicBatchIndices = 32000;
inline constexpr uint32_t kMaxDynamicBatchTotalVertices = 65535;
inline constexpr int kMaxNodesPerBatchJob = 88;
inline constexpr int kMaxMeshesPerDynamicBatch = 64;

struct BatchNodeEntry
{
    uint32_t node;
    uint32_t subMesh;
};

// Bytes of a channel: its format's size times its dimension; 0 for an unknown format.
uint32_t BatchChannelSize(const BatchVertexChannel& channel);
// Whether positions, normals and tangents lie as float3, float3, float4 from offset 0 of stream 0,
// followed by the other channels back to back, in a whole number of 4-byte words.
bool HasPackedStream0Layout(const BatchVertexChannel* channels);
// The pass's channel mask with every channel between its lowest and highest set channel among
// 3-11 also set.
uint32_t ExtendBatchChannelMask(uint32_t channelMask);

// Writes source indices + (dstBase - srcBase); strips join the previous mesh with two degenerate
// indices and are padded to even length. Returns the indices written.
uint32_t CopyIndicesWithOffset(uint16_t* destination, const uint16_t* source, uint32_t sourceByteOffset, uint32_t count, int32_t sourceBase,
                               int32_t destinationBase, bool strip);

// What a run of nodes of one pass is drawn with.
struct BatchRun
{
    // A node drawn alone goes through its own callback; instanced fill jobs keep their fences here.
    RenderNodeQueue* queue = nullptr;
    const BatchNodeEntry* entries = nullptr;
    int32_t count = 0;
    uint32_t channelMask = 0;
    bool passAllowsBatching = true;
    // A pass with an instancing set-up draws the whole run instanced, over the queue's nodes.
    const InstancingBatcher* instancing = nullptr;
    InstancedNodeDraw instancedDraw;
};

void RenderBatchedMeshes(GfxDevice& device, const BatchRun& run);
void DrawStaticBatch(GfxDevice& device, const Matrix4x4f& world, const RenderNode* nodes, const BatchNodeEntry* entries, int count, uint32_t channelMask);
void DrawDynamicBatch(GfxDevice& device, const RenderNode* nodes, const BatchNodeEntry* entries, int count, uint32_t channelMask, int topology);

// The vertex a dynamic batch writes: the masked channels of the meshes' layout, back to back.
struct DynamicBatchLayout
{
    VertexChannelsInfo channels{};
    uint8_t size[kBatchChannelCount] = {};
    uint32_t stride = 0;
};
DynamicBatchLayout MakeDynamicBatchLayout(const BatchMeshData& mesh, uint32_t channelMask);

// One dynamic batch built on the calling thread: meshes are moved to world space into a chunk of
// the device's dynamic vertex buffer as they are added, then drawn together.
class DynamicBatcher
{
public:
    explicit DynamicBatcher(GfxDevice& device) : m_Device(device) {}
    // Opens a chunk for the masked channels of the format's layout; false when none is available.
    bool Begin(const BatchMeshData& format, uint32_t channelMask, uint32_t vertexCapacity, uint32_t indexCapacity, int topology);
    // Nothing without an open chunk or room for the mesh.
    void AddMesh(const Matrix4x4f& matrix, const BatchMeshData& mesh, const BatchSubMesh& subMesh);
    // Draws the chunk with the identity matrix and counts the batch in the frame statistics.
    void End(int transformType);

private:
    GfxDevice& m_Device;
    bool m_Open = false;
    uint64_t m_StartNanoseconds = 0;
    int32_t m_Topology = 0;
    uint32_t m_VertexCapacity = 0, m_IndexCapacity = 0;
    uint32_t m_Vertices = 0, m_Indices = 0, m_Meshes = 0;
    uint8_t* m_VertexWrite = nullptr;
    uint16_t* m_IndexWrite = nullptr;
    DynamicBatchLayout m_Layout;
};
