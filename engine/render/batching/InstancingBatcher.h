// GPU instancing: what the device offers (InstancingCaps), the per-pass layout of the instancing
// constant buffers (InstancingBatcher), how many instances fit one draw, and the batch loops that
// size, fill (in jobs) and draw runs of render nodes or the arrays of one property sheet.
#pragma once
#include <cstdint>
#include <utility>
#include "engine/core/containers/DynamicArray.h"
#include "engine/gfx/GfxDeviceTypes.h"
#include "engine/render/batching/InstancedProperties.h"

class GfxDevice;
class GpuProgramParameters;
class ShaderPropertySheet;
class SharedMaterialData;
struct GraphicsCaps;
struct RenderNode;
struct RenderNodeQueue;
struct DrawBuffersRange;

enum InstancingCapBits : uint32_t
{
    kInstancingSupported = 1,
    kInstancingRuntimeSized = 2,
    kInstancingFixedLimit = 4,
    kInstancingExactSizes = 8,
};

struct InstancingCaps
{
    uint32_t bits = 0;
    uint32_t maxConstantBufferSize = 0;
    uint32_t instanceLimit = 0xFFFFFFFFu;
};

const InstancingCaps& GetInstancingCaps();
// Recomputed whenever the graphics capabilities are set up (graphics initialisation runs it).
void ComputeInstancingCaps(const GraphicsCaps& caps, int32_t renderer);
bool IsInstancingSupported();
bool IsInstancingFixedLimit();
// Kind 1 enables INSTANCING_ON, 2 PROCEDURAL_INSTANCING_ON, anything else clears both.
void SetInstancingKeywords(uint64_t& keywordMask, int kind);

inline constexpr uint32_t kNoInstancedData = 0xFFFFFFFFu;
inline constexpr int32_t kPropertyClassUniform = 3;

// Scratch blocks of one batch and the buffer handles they go to.
struct InstancedBufferBlocks
{
    void* blocks[8] = {};
    int32_t sizes[8] = {};
    ConstantBufferHandle handles[8] = {};
    int32_t count = 0;
};

class InstancingBatcher
{
public:
    InstancingBatcher() { Reset(); }
    void Reset();
    // Up to six stage programs; null entries are skipped.
    void Build(const GpuProgramParameters* const* programs, int count);
    bool IsSheetInstanceable(const ShaderPropertySheet& sheet) const;
    bool HasInstancedData() const { return m_MaxInstances != kNoInstancedData; }

    uint32_t GetMaxInstances() const { return m_MaxInstances; }
    bool IsRuntimeSized() const { return m_RuntimeSized; }
    uint32_t GetBuiltinMask() const { return m_BuiltinMask; }
    uint32_t GetGroupMask() const { return m_GroupMask; }
    const dynamic_array<InstancedProperty>& GetProperties() const { return m_Properties; }
    const dynamic_array<std::pair<int32_t, int32_t>>& GetBuffers() const { return m_Buffers; }
    const dynamic_array<std::pair<int32_t, int32_t>>& GetPropertyClasses() const { return m_PropertyClasses; }
    InstancingLayoutView GetLayoutView() const { return {m_Properties.data(), m_Properties.size(), m_GroupMask}; }
    // Entries per instance of a node run: the node, 7 coefficient, 1 occlusion, 2 lightmap entries.
    int GetEntriesPerInstance() const;

    // Sizes the buffers for n instances, rebinds them (runtime-sized mode) and allocates scratch.
    void SizeInstancedBuffers(GfxDevice& device, InstancedBufferBlocks& out, dynamic_array<std::pair<int32_t, int32_t>>& bufferSizes, uint32_t n) const;

private:
    bool m_RuntimeSized = false;
    uint32_t m_MaxInstances = kNoInstancedData;
    uint32_t m_BuiltinMask = 0;
    uint32_t m_GroupMask = 0;
    dynamic_array<std::pair<int32_t, int32_t>> m_PropertyClasses{kMemGfxDevice};
    dynamic_array<std::pair<int32_t, int32_t>> m_Buffers{kMemGfxDevice};
    dynamic_array<int32_t> m_LastProperty{kMemGfxDevice};
    dynamic_array<InstancedProperty> m_Properties{kMemGfxDevice};
};

// Called for the first node of a batch that needs pass set-up; false skips the batches up to the
// next set-up. Fills the sub-mesh draw range of the node.
typedef bool (*InstancedSetupFunction)(void* userData, const RenderNode& node, uint32_t subMesh, DrawBuffersRange& range);

// The mesh buffers every instance of a run draws with.
struct InstancedMeshBuffers
{
    GfxBuffer* indexBuffer = nullptr;
    int32_t indexStride = 2;
    GfxBuffer* const* vertexBuffers = nullptr;
    const int32_t* strides = nullptr;
    int32_t bufferCount = 0;
    VertexDeclaration* declaration = nullptr;
};

struct InstancedNodeDraw
{
    const RenderNode* nodes = nullptr;
    // The queue holding the nodes: the fill jobs read them after the draw returns (the upload may
    // wait on the render thread), so the queue keeps their fences until it is cleared.
    RenderNodeQueue* queue = nullptr;
    const InstanceEntry* entries = nullptr;
    int32_t entryCount = 0;
    const ShaderPropertySheet* material = nullptr;
    SharedMaterialData* materialData = nullptr;   // the fill jobs hold a reference on it
    InstancedMeshBuffers mesh;
    InstancedSetupFunction setup = nullptr;
    void* setupData = nullptr;
};

void DrawInstancedNodes(GfxDevice& device, const InstancingBatcher& batcher, const InstancedNodeDraw& draw);

struct InstancedSheetDraw
{
    const ShaderPropertySheet* sheet = nullptr;
    const ShaderPropertySheet* material = nullptr;
    SharedMaterialData* materialData = nullptr;   // the fill jobs hold a reference on it
    InstancedMeshBuffers mesh;
    DrawBuffersRange range;   // the prepared sub-mesh; false preparation draws nothing
    bool prepared = false;
};

void DrawInstancedFromSheet(GfxDevice& device, const InstancingBatcher& batcher, const InstancedSheetDraw& draw);
// The warm-up's buffers, in runtime-sized mode only: sized for the most instances a draw takes
// (bufferSizes as the draw loops keep them), instance 0 filled from an empty sheet on the calling
// thread; false otherwise, the buffers then keeping their declared sizes.
bool BindSingleInstance(GfxDevice& device, const InstancingBatcher& batcher, dynamic_array<std::pair<int32_t, int32_t>>& bufferSizes);
