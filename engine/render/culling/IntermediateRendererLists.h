// The frame's intermediate renderers, in the list every camera culls and in one list per camera.
// Each list is a pair of parallel arrays, scene nodes and their world bounds. The persistent
// renderers are in the renderer scene (engine/render/renderer/RendererScene.h).
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/math/AABB.h"
#include "engine/objects/Object.h"

class BaseRenderer;

// Scene-node flag bits: LOD group in 0-27, invisible in 29, cast-shadows mode in 30-31 (the
// renderer scene's entries use the same bits).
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

// The scene's list, drawn by every camera; cleared once a frame.
SceneNodeList& GetSceneIntermediateRenderers();
// The camera's list; created on first use unless create is false (null then).
SceneNodeList* GetCameraIntermediateRenderers(InstanceID cameraID, bool create);
// Clears and forgets the camera's list (after it rendered, or when it goes away).
void ClearCameraIntermediateRenderers(InstanceID cameraID);
void ClearAllCameraIntermediateRenderers();
// Destroys every intermediate renderer and the camera lists (shut-down, tests).
void ResetIntermediateRenderers();
