// The renderers culling sees: the frame's intermediate renderers, the six renderer lists the
// persistent renderers are kept in, and one intermediate list per camera. Each list is a pair of
// parallel arrays, scene nodes and their world bounds.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/math/AABB.h"
#include "engine/objects/Object.h"

class BaseRenderer;

// Scene-node flag bits: LOD group in 0-27, invisible in 29, cast-shadows mode in 30-31.
enum SceneNodeFlags : uint32_t
{
    kSceneNodeLODGroupMask = 0x0FFFFFFFu,
    kSceneNodeInvisible = 1u << 29,
    kSceneNodeCastShadowsShift = 30,
    kSceneNodeShadowsOnly = 3u << 30,
};

struct SceneNode
{
    uint64_t sceneCullMask = 0;
    BaseRenderer* renderer = nullptr;
    uint32_t layer = 0;
    int32_t lodIndex = -1;
    uint16_t reserved = 0;
    uint8_t byte0 = 0;
    uint8_t byte1 = 0;
    uint32_t flags = 0;
};

struct SceneNodeList
{
    dynamic_array<SceneNode> nodes;
    dynamic_array<AABB> bounds;
    // Set once culling of the list has begun: adding to it then is refused.
    bool culling = false;

    size_t size() const { return nodes.size(); }
};

inline constexpr int kRendererListCount = 6;

struct RendererScene
{
    SceneNodeList intermediateRenderers;
    SceneNodeList lists[kRendererListCount];
    struct CameraList
    {
        InstanceID cameraID;
        SceneNodeList* list;
    };
    dynamic_array<CameraList> cameraLists;
};

RendererScene& GetRendererScene();
// The camera's intermediate list; created on first use unless create is false (null then).
SceneNodeList* GetCameraIntermediateRenderers(InstanceID cameraID, bool create);
// Clears and forgets the camera's list (after it rendered, or when it goes away).
void ClearCameraIntermediateRenderers(InstanceID cameraID);
void ClearAllCameraIntermediateRenderers();
// Destroys every intermediate renderer and the camera lists (shut-down, tests).
void ResetRendererScene();
