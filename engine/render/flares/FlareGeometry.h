// The quads of lens flares: each element of a flare asset becomes a screen-aligned quad on the line
// from the flare's view position through the screen centre, coloured and sized by brightness and
// distance, textured from one cell of the shared flare texture. Built in a geometry job.
#pragma once
#include <cstdint>
#include "engine/core/math/Color.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/math/Vector3.h"
#include "engine/render/flares/FlareManager.h"

struct GeometryJobDesc;

inline constexpr int kFlareVertexStride = 24;
inline constexpr uint32_t kFlareVertexChannels = 25; // position, colour, first texture coordinate

struct FlareVertex
{
    Vector3f position;
    uint32_t color;
    Vector2f uv;
};
static_assert(sizeof(FlareVertex) == kFlareVertexStride, "the flare vertex format's stride");

struct FlareUVRect
{
    float ua, va, ub, vb;
};

// The texture cell of an image of a layout (0 and 1 the two fixed large-and-small layouts, L >= 2 a
// grid of L - 1 cells per side), inset by half a texel and with v turned upside down.
FlareUVRect CalculateFlareUVRect(int32_t layout, int32_t imageIndex, float halfTexelU, float halfTexelV);

// Everything the geometry job reads of one flare; the elements follow the block.
struct FlareDrawBlock
{
    Matrix4x4f view;
    Matrix4x4f inverseView;
    float brightness;
    ColorRGBAf color;
    int32_t textureLayout;
    float fogDensity;
    float twiceNear;
    bool directional;
    bool useFog;
    bool stereo;
    bool linearColorSpace;
    Vector3f position;
    float halfTexelU;
    float halfTexelV;
    int32_t elementCount;

    FlareElement* Elements() { return reinterpret_cast<FlareElement*>(this + 1); }
    const FlareElement* Elements() const { return reinterpret_cast<const FlareElement*>(this + 1); }
};

// Writes 4 vertices and 6 indices per element.
void BuildFlareGeometry(const FlareDrawBlock& block, FlareVertex* vertices, uint16_t* indices);
// The job form: the block sits behind the description's user data.
void BuildFlareGeometryJob(GeometryJobDesc* desc);

// View space: corners turned by the half extents (px, py), so rotating elements face their direction.
void WriteFlareQuad(FlareVertex* vertices, const Vector2f& halfExtents, const Vector2f& uvMin, const Vector2f& uvMax, uint32_t color,
                    const Vector3f& centre);
// World space, facing the camera (stereo).
void WriteFlareBillboard(FlareVertex* vertices, const Vector2f& halfExtents, const Vector2f& uvMin, const Vector2f& uvMax, uint32_t color,
                         const Matrix4x4f& cameraToWorld, const Vector3f& centre, bool rotate);
