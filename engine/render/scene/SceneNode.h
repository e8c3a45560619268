// The record culling reads for each renderer of the renderer scene and of the intermediate lists,
// and the index lists culling writes. A node's world bounds live in a parallel AABB array.
#pragma once
#include <cstdint>

class AABB;
class BaseRenderer;

// Flags word: bits 0-27 LOD group index (0: none), 28 the GameObject handles
// "OnWillRenderObject", 29 disabled (removal pending), 30-31 shadow-casting mode (3: shadows only).
enum SceneNodeFlags : uint32_t
{
    kSceneNodeLODGroupMask = 0x0FFFFFFFu,
    kSceneNodeNeedsCullCallback = 1u << 28,
    kSceneNodeDisabled = 1u << 29,
    kSceneNodeCastShadowsShift = 30,
    kSceneNodeCastShadowsMask = 3u << 30,
    kSceneNodeShadowsOnly = 3u << 30,
};

struct SceneNode
{
    uint64_t sceneMask = 1ull << 63;
    BaseRenderer* renderer = nullptr;
    uint32_t layer = 0;
    // The slot of a static occluder; -1 for every node here (no precomputed occlusion).
    int32_t staticIndex = -1;
    uint16_t lodDataIndex = 0;
    uint8_t lodLevelMask = 0;
    uint8_t occlusion = 1;
    uint32_t flags = 0;
};

// Node lists of a cull: static, dynamic, the scene's and the camera's intermediate renderers,
// two for an occlusion module.
inline constexpr int kSceneNodeListCount = 6;

// One culled list: nodes with their parallel world bounds.
struct SceneNodeListView
{
    const SceneNode* nodes = nullptr;
    const AABB* bounds = nullptr;
    int32_t count = 0;
};

// Node indices written by the kernels from position 0 and compacted in place by the filters.
struct IndexList
{
    int32_t* indices = nullptr;
    int32_t count = 0;
};

// Per LOD data set, one byte per LOD group: the levels active this frame; and the fade value
// of each group's cross-fade, which weighs the finer of its two levels.
struct LODDataSet
{
    const uint8_t* activeLevelMasks = nullptr;
    const float* fades = nullptr;
};
