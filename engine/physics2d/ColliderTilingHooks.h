// How tiled and sliced sprites re-lay 2D collider shapes: the nine-slice layout belongs to the
// sprite module, which sits above physics, so it fills these at start-up. While they are empty a
// collider keeps its authored shape.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/jobs/JobTypes.h"
#include "engine/core/math/Vector2.h"
#include "engine/physics2d/ColliderTilingExtension.h"

using ColliderPath = dynamic_array<Vector2f>;
using ColliderPaths = dynamic_array<ColliderPath>;

struct ColliderTilingHooks
{
    // Polygon colliders: the re-laid paths are appended to output once the fence is done.
    void (*generatePaths)(JobFence& fence, const SpriteTilingProperty& property, int32_t pathListCapacity, const ColliderPaths& paths,
                          ColliderPaths& output, float tolerance) = nullptr;
    // Box colliders: corners[0] and corners[1] (minimum, maximum) re-laid into output[0] and output[1].
    void (*generateBox)(JobFence& fence, const SpriteTilingProperty& property, const Vector2f* corners, Vector2f* output, float tolerance) = nullptr;
};

ColliderTilingHooks& GetColliderTilingHooks();
