// 2D collider shapes that follow a sliced or tiled sprite renderer: the collider's paths (or box),
// authored for the sprite's own size, are cut along the sprite's border lines into nine regions
// and re-laid with the renderer's nine-slice rules for its current size. Jobs do the work; the
// collider waits on the fence and then reads the output.
// The sprite renderer puts these in the 2D physics hooks (engine/physics2d/ColliderTilingHooks).
#pragma once
#include <cstdint>
#include "engine/physics2d/ColliderTilingHooks.h"

// The parts of every path in each of the nine regions of the old layout (row × 3 + column, rows
// from the bottom), in region-local coordinates; crossings of the border lines go to both sides.
void SplitColliderPathsIntoRegions(const SpriteTilingProperty& property, const ColliderPaths& paths, ColliderPaths (&regions)[9]);

// Polygon colliders: the re-laid paths are appended to output once the fence is done.
void GenerateTiledColliderPaths(JobFence& fence, const SpriteTilingProperty& property, int32_t pathListCapacity, const ColliderPaths& paths,
                                ColliderPaths& output, float tolerance);
// Box colliders: corners[0] and corners[1] (minimum, maximum) re-laid into output[0] and output[1].
void GenerateTiledColliderBox(JobFence& fence, const SpriteTilingProperty& property, const Vector2f* corners, Vector2f* output, float tolerance);
// The sprite renderer's tiling values as its "OnSpriteTilingPropertyChange" carries them.
bool QueryColliderTilingProperty(GameObject& gameObject, SpriteTilingProperty& property);
// The shown sprite's physics shape, or its outline traced from the texture (alpha 200, holes, detail 0.25).
bool QueryColliderSpritePaths(GameObject& gameObject, Polygon2D& paths);
