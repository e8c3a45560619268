// Outlines of a sprite's opaque pixels, for tight meshes and collider shapes: cut the sprite's
// pixels out of its texture, trace and simplify them, tessellate into the sprite's mesh; and the
// boundary of an existing triangle mesh.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/math/Rect.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/math/Vector3.h"
#include "engine/core/math/Vector4.h"
#include "engine/objects/Object.h"

class SharedMeshGeometry;

struct SpritePixelBounds
{
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// False when the rectangle lies more than a pixel outside the texture or is empty; x1 and y1 are
// clamped to the texture.
bool GetSpritePixelBounds(int32_t textureWidth, int32_t textureHeight, const Rectf& rect, SpritePixelBounds& bounds);

using SpriteOutlinePaths = dynamic_array<dynamic_array<Vector2f>>;

// Inputs and the optional outputs (null when not wanted) of one outline generation.
struct SpriteOutlineRequest
{
    InstanceID texture = 0;
    Rectf rect{0, 0, 0, 0};
    Vector2f offset{0, 0};
    uint8_t alphaTolerance = 0;
    bool holeDetection = true;
    int32_t extrude = 0;
    int32_t tracerFlag = 1;
    bool isPolygon = false;
    float pixelsPerUnit = 100.0f;
    float detail = -1.0f;
    const SpriteOutlinePaths* givenPaths = nullptr;
    SpriteOutlinePaths* paths = nullptr;
    SharedMeshGeometry* mesh = nullptr;
    Rectf* coveredRect = nullptr;
    Vector4f* uvTransform = nullptr;
};

// What the tracer is run with, exposed for the callers' checks.
int32_t ClampOutlineExtrude(int32_t extrude);
float OutlineSimplification(float detail);

void GenerateSpriteOutline(const SpriteOutlineRequest& request);

// One path of every boundary loop of a 16-bit triangle list, loop after loop.
void BuildOutlineFromTriangles(const uint16_t* indices, uint32_t indexCount, const Vector3f* positions, uint32_t positionStride,
                               uint32_t vertexCount, dynamic_array<Vector2f>& path);
