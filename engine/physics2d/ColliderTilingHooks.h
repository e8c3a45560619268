// How tiled and sliced sprites re-lay 2D collider shapes, and what a collider's smart reset reads
// of the renderer beside it: renderers and the nine-slice layout sit above physics, so the sprite
// module fills these at start-up. While they are empty a collider keeps its authored shape.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/math/AABB.h"
#include "engine/core/jobs/JobTypes.h"
#include "engine/core/math/Vector2.h"
#include "engine/physics2d/ColliderTilingExtension.h"

class GameObject;
class Polygon2D;

using ColliderPath = dynamic_array<Vector2f>;
class GameObject;

using ColliderPaths = dynamic_array<ColliderPath>;

struct ColliderTilingHooks
{
    // Polygon colliders: the re-laid paths are appended to output once the fence is done.
    void (*generatePaths)(JobFence& fence, const SpriteTilingProperty& property, int32_t pathListCapacity, const ColliderPaths& paths,
                          ColliderPaths& output, float tolerance) = nullptr;
    // Box colliders: corners[0] and corners[1] (minimum, maximum) re-laid into output[0] and output[1].
    void (*generateBox)(JobFence& fence, const SpriteTilingProperty& property, const Vector2f* corners, Vector2f* output, float tolerance) = nullptr;
    // Smart resets: the local bounds of the GameObject's renderer; false without one.
    bool (*rendererLocalBounds)(GameObject& gameObject, AABB& bounds) = nullptr;
    // The sprite renderer's current tiling values; false without a sprite renderer.
    bool (*spriteTilingProperty)(GameObject& gameObject, SpriteTilingProperty& property) = nullptr;
    // The paths of the sprite renderer's sprite (its physics shape, else its traced outline);
    // false without a sprite renderer showing a sprite.
    bool (*spritePaths)(GameObject& gameObject, Polygon2D& paths) = nullptr;
};

ColliderTilingHooks& GetColliderTilingHooks();
