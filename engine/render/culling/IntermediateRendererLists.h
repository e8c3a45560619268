// The frame's intermediate renderers, in the list every camera culls and in one list per camera.
// Each list is a pair of parallel arrays, scene nodes and their world bounds. The persistent
// renderers are in the renderer scene (engine/render/renderer/RendererScene.h).
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/math/AABB.h"
#include "engine/objects/Object.h"
#include "engine/render/scene/SceneNode.h"

class BaseRenderer;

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
