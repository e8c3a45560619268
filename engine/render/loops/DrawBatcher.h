// The submitter of one draw job: applies a pass, decides per draw whether it joins the pending
// batch (dynamic batching or GPU instancing) or is drawn alone, and flushes batches through the
// render nodes' draw callbacks. The per-object built-ins of the current batch are kept in a
// property sheet so that a batch can be compared and replayed.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/math/Vector4.h"
#include "engine/render/batching/InstancingBatcher.h"
#include "engine/render/nodes/RenderNode.h"
#include "engine/shaders/ShaderPropertySheet.h"

class GfxDevice;
class Shader;
class ShaderLabPass;
class SharedMaterialData;
struct BuiltinShaderParamValues;
struct ShaderPassContext;

// What one draw job works on: its device (a job of a threaded device has its own) and its copy of
// the shader pass context.
struct DrawJobState
{
    GfxDevice* device = nullptr;
    ShaderPassContext* passContext = nullptr;
};

// A node's draw flags, as the batcher reads them.
enum RenderNodeDrawFlags : uint32_t
{
    kNodeDrawAllowsBatching = 1,
    kNodeDrawAllowsInstancing = 2,
    kNodeDrawAllowsProceduralInstancing = 4,
};
uint32_t GetRenderNodeDrawFlags(const RenderNode& node);

// The shader's "DisableBatching" tag: 0 none, 1 "true", 2 "LodFading".
int GetShaderDisableBatching(const Shader* shader);

// Flags byte of the pass set-up.
enum DrawBatcherPassFlags : uint8_t
{
    kPassAllowsBatching = 1,
    kPassMultiPass = 2,
    kPassDisableBatchingShift = 2,
};

// Flags byte of the instancing set-up.
enum DrawBatcherInstancingFlags : uint8_t
{
    kInstancingForMaterial = 1,
    kInstancingProcedural = 2,
    kInstancingOcclusionPerInstance = 8,
    kInstancingNodeCapsShift = 4,
    kInstancingBlockLayoutMatches = 64,
};

// The pending draws handed to a node kind's batch draw. Entries are 16 bytes: (node index,
// sub-mesh) for each draw, followed when instancing by the per-instance built-ins.
struct DrawBatchDescriptor
{
    const InstanceEntry* entries = nullptr;
    int32_t drawCount = 0;
    int32_t entriesPerDraw = 1;
    bool dynamicBatching = false;
    uint32_t instancingFlags = 0;
    const InstancingBatcher* instancing = nullptr;
    const SharedMaterialData* material = nullptr;
    // The material's instancing property sheet, when it has its own.
    const ShaderPropertySheet* instancingData = nullptr;
    int32_t passState = -1;
};

// Draws a batch of nodes of one kind: mesh nodes through static and dynamic batching or
// instancing (in runs of one mesh), sprite and line nodes through their list callbacks, anything
// else one by one.
void DrawRenderNodeBatch(GfxDevice& device, RenderNodeQueue& queue, const DrawBatchDescriptor& batch);

class DrawBatcher
{
public:
    DrawBatcher(const DrawJobState& jobState, RenderNodeQueue& nodes, bool dynamicBatching, bool instancing, bool singleDrawMode);
    ~DrawBatcher();
    DrawBatcher(const DrawBatcher&) = delete;
    DrawBatcher& operator=(const DrawBatcher&) = delete;

    // A non-zero grabState means a grab pass was already taken for this draw list and is skipped;
    // instancingData is the material's instancing property sheet, when it has one.
    void SetupPass(ShaderPassContext& properties, const SharedMaterialData& material, Shader* shader, ShaderLabPass& pass, int passIndex,
                   uint32_t nodeDrawFlags, bool multiPass, bool occlusionPerInstance, int grabState, const ShaderPropertySheet* instancingData);
    void SubmitSingle(ShaderPassContext& properties, const SharedMaterialData& material, Shader* shader, ShaderLabPass& pass, int passIndex,
                      uint32_t nodeIndex, uint32_t subMesh, int grabState, bool occlusionPerInstance);
    void Add(uint32_t nodeIndex, uint32_t subMesh);
    // The reason only tells why (trackers pass their own); it does not change what is drawn.
    void Flush(int reason = 0);
    void Finish();

    // Whether a node's property block and draw functions and flags are those of the batch, so a
    // loop may skip its per-object apply step.
    bool HasSameNodeProperties(uint32_t nodeIndex, uint32_t subMesh) const;
    // 0 when a draw of the node may join the pending batch with its own property block (packed
    // per instance where it differs); otherwise the flush reason: 1 other instancing capability
    // bits, 29 another block layout, 12 no instanced layout, 13 a block that cannot go per instance.
    int GetJoinReason(uint32_t nodeIndex, uint32_t subMesh) const;

    bool HasPendingDraws() const { return m_Pending.size() != 0; }
    int GetPendingDrawCount() const;
    int32_t GetPassState() const { return m_PassState; }
    uint8_t GetPassFlags() const { return m_PassFlags; }
    uint8_t GetInstancingFlags() const { return m_InstancingFlags; }
    // Whether a per-object built-in (instanced mask bit) goes per instance instead of to the sheet.
    bool IsPerInstance(uint32_t builtinMaskBits) const;
    bool IsInstancing() const { return m_Instancing.HasInstancedData(); }

    GfxDevice& GetDevice() const { return *m_Device; }
    BuiltinShaderParamValues& GetBuiltins() const { return *m_Builtins; }
    RenderNodeQueue& GetNodes() const { return *m_Nodes; }

    // The trackers' writes: the device block, and unless the value goes per instance the sheet.
    void WriteBuiltinVector(int index, const Vector4f& value, bool toSheet);
    void WriteBuiltinMatrix(int index, const Matrix4x4f& value, bool toSheet);
    void WriteBuiltinTexture(int index, int32_t textureID, bool toSheet);

private:
    void ApplySheet();
    void DrawAlone(uint32_t nodeIndex, uint32_t subMesh);
    void AppendInstanceBuiltins();
    void ResetInstancing();

    BuiltinShaderParamValues* m_Builtins = nullptr;
    GfxDevice* m_Device = nullptr;
    DynamicPropertySheet m_Sheet;
    bool m_SheetChanged = false;
    dynamic_array<InstanceEntry> m_Pending;
    bool m_DynamicBatching = false;
    bool m_InstancingAllowed = false;
    bool m_SingleDrawMode = false;
    RenderNodeQueue* m_Nodes = nullptr;

    RenderNodeDrawCallback m_DrawSingle = nullptr;
    RenderNodeDrawCallback m_DrawBatch = nullptr;
    uint32_t m_NodeFlags[2] = {};
    bool m_HasNodeFunctions = false;

    int32_t m_PassState = -1;
    uint8_t m_PassFlags = 0;
    uint32_t m_PropertyBlockKey = 0;
    uint32_t m_PropertyBlockLayoutHash = 0;

    const SharedMaterialData* m_Material = nullptr;
    const ShaderPropertySheet* m_InstancingData = nullptr;
    // The stage programs the instanced layout was built from.
    const void* m_InstancedLayoutCache[6] = {};
    InstancingBatcher m_Instancing;
    uint8_t m_InstancingFlags = 0;
};
