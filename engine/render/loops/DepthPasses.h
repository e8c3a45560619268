// The records of the two loops that draw objects with another pass than their own: the depth
// pass (shadow-caster passes into a depth texture) and the replacement pass (a replacement
// shader's subshader chosen by tag, for depth-normals). Both sort by a 64-bit key and are drawn
// in slices of at least 256 records per job.
#pragma once
#include <cstdint>
#include <vector>
#include "engine/render/loops/RenderLoopContext.h"
#include "engine/core/math/Matrix4x4.h"

class GfxDevice;
struct RenderSurfaceBase;
class RenderTexture;
class Shader;
struct DeferredOutputs;
struct RenderLoopContext;
struct RenderNodeQueue;
struct RenderObjectEntry;
struct ShaderPassContext;

// One material slot of a node as the passes see it.
struct DepthPassSlotInput
{
    // Negative: the shader's queue.
    int32_t customQueue = -1;
    int32_t shaderQueue = 2000;
    // The subshader the replacement lookup (or the material's shader) gives, negative for none.
    int32_t subShader = 0;
    // The subshader has a shadow-caster pass, or the shader a fallback one.
    bool hasShadowCasterPass = true;
    bool hasFallbackShadowCasterPass = false;
    int32_t materialInstanceID = 0;
    const Shader* shader = nullptr;
};

struct DepthPassNodeInput
{
    // 3: shadows only, never drawn into the camera's depth.
    int32_t castShadows = 1;
    uint16_t instancingKey = 0;
    uint32_t staticBatchSubMeshCount = 0;
    uint32_t firstStaticBatchSubMesh = 0;
    // View-space depth of the bounds centre, or the list entry's sort distance.
    float depth = 0.0f;
    float lodFade = 0.0f;
    uint32_t layeringKey = 0;
    uint32_t sortingGroup = 0;
    uint16_t tieBreak = 0;
    const DepthPassSlotInput* slots = nullptr;
    uint32_t slotCount = 0;
};

struct DepthPassRecord
{
    uint64_t sortKey;
    int32_t nodeIndex;
    int32_t subShaderIndex;
    const Shader* shader;
    int32_t materialSlot;
};

struct ReplacementPassRecord
{
    uint64_t sortKey;
    int32_t nodeIndex;
    int32_t subShaderIndex;
    const Shader* shader;
    int32_t materialSlot;
    float lodFade;
    uint32_t layeringKey;
    uint32_t sortingGroup;
    uint16_t tieBreak;
};

// Subshader in bits 56-63, the static batch's instancing key (or all ones) in 42-55, the top 10
// bits of the depth float in 32-41, material instance ID bits 1-8 in 24-31, the first
// static-batch sub-mesh in 16-23 and the instancing key in 0-15.
uint64_t MakeDepthPassSortKey(int32_t subShader, const DepthPassNodeInput& node, int32_t materialInstanceID);

// Opaque slots (queue 2500 or less) with a subshader and a shadow-caster pass of nodes that are
// not shadows-only.
void BuildDepthPassRecords(const DepthPassNodeInput* nodes, uint32_t nodeCount, std::vector<DepthPassRecord>& records);
// Every slot with a replacement subshader; shader is the replacement shader.
void BuildReplacementPassRecords(const DepthPassNodeInput* nodes, uint32_t nodeCount, const Shader* shader,
                                 std::vector<ReplacementPassRecord>& records);

// By key, then material slot.
void SortDepthPassRecords(std::vector<DepthPassRecord>& records);
// By the low 32 bits of the layering key, then key, then tie-break value descending.
void SortReplacementPassRecords(std::vector<ReplacementPassRecord>& records);

// The device's job count, capped so each job but the last draws at least 256 records.
int GetDepthPassJobCount(int recordCount, int deviceJobCount);
struct DepthPassJobRange
{
    int first;
    int count;
};
// Job i of jobCount over recordCount records: equal slices, the last taking the rest.
DepthPassJobRange GetDepthPassJobRange(int job, int jobCount, int recordCount);

// The sub-mesh a material slot of a node draws: the first static-batch sub-mesh plus the slot,
// clamped to the batch's last one.
uint32_t GetDepthPassSubMesh(uint32_t firstSubMesh, uint32_t subMeshCount, int32_t slot);

// One draw job of the depth pass: the records' shadow-caster passes through a draw batcher, seen
// from worldToCamera, with the hard directional shadow keywords and no light bias.
void DrawDepthPassRecords(GfxDevice& device, ShaderPassContext& passContext, RenderNodeQueue& nodes, const DepthPassRecord* records, int count,
                          const Matrix4x4f& worldToCamera, int shadowProjection, bool dynamicBatching);
// One draw job of the replacement pass: every pass of each record's subshader, one draw each.
void DrawReplacementPassRecords(GfxDevice& device, ShaderPassContext& passContext, RenderNodeQueue& nodes, const ReplacementPassRecord* records,
                                int count, const Matrix4x4f& worldToCamera);
// A depth pass: records drawn with their shadow-caster passes, seen from worldToCamera.
struct DepthPass
{
    std::vector<DepthPassRecord> records;
    Matrix4x4f worldToCamera;
    int shadowProjection = 1;
    bool dynamicBatching = true;
    // Sort, split into the device's jobs and hand them to its asynchronous execution, each job
    // with its own copy of the global pass context.
    void Draw(RenderNodeQueue& nodes);
};

// A replacement pass: every pass of each record's replacement subshader, seen from worldToCamera.
struct ReplacementPass
{
    std::vector<ReplacementPassRecord> records;
    Matrix4x4f worldToCamera;
    void Draw(RenderNodeQueue& nodes);
};

// The camera's depth texture: a depth pass over every prepared node of the queue, each slot drawn
// with its material shader's active subshader, or with a replacement shader's subshader chosen by
// the tag (slots without one are left out). Returns the number of records drawn.
int RenderCameraDepthPass(RenderNodeQueue& nodes, const Matrix4x4f& worldToCamera, int shadowProjection, bool dynamicBatching,
                          Shader* replacementShader = nullptr, int32_t replacementTag = 0);

// A depth pass over list entries (one node and material slot each; the sort distance is the
// depth), each slot drawn with the entry's subshader, or its shader's active one when none is
// chosen yet. Returns the number of records drawn.
int RenderDepthPassForList(const RenderObjectEntry* entries, size_t count, RenderNodeQueue& nodes, const Matrix4x4f& worldToCamera,
                           int shadowProjection, bool dynamicBatching);

// The deferred paths' receiver depth: the list's shadow receivers with an active subshader (every
// entry when takeListAsGiven) drawn with their shadow-caster passes into the given surfaces of
// target, without dynamic batching, with a constant depth bias of 1 when the device asks for it.
// Nothing happens when no receiver remains; returns the number of records drawn.
int RenderShadowReceiverDepth(RenderLoopContext& context, RenderTexture* target, const RenderObjectEntry* entries, size_t count,
                              RenderSurfaceBase* colorSurface, RenderSurfaceBase* depthSurface, bool takeListAsGiven);

// A replacement pass over list entries: each slot draws the replacement subshader whose tag value
// matches its material's (override tag) or its own shader's. Returns the number of records drawn.
int RenderReplacementPassForList(const RenderObjectEntry* entries, size_t count, RenderNodeQueue& nodes, const Matrix4x4f& worldToCamera,
                                 const Shader& replacement, int32_t tag);
// The same over every prepared node of the queue, each slot with its material's shader; the depth
// is the view-space z of the node's bounds centre. Returns the number of records drawn.
int RenderReplacementPassForScene(RenderNodeQueue& nodes, const Matrix4x4f& worldToCamera, const Shader& replacement, int32_t tag);

// Objects drawn after a deferred path join the depth and depth-normals textures it made, where
// the camera asks for them; the camera's target and set-up come back after each. Nothing without
// those textures or with an empty list.
void RenderDepthTextureAdditions(RenderLoopContext& context, const DeferredOutputs& outputs, const dynamic_array<RenderObjectEntry>& list,
                                 bool skipDepth);
