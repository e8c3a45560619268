// Four vertices per particle for one view: view, world, local, facing and velocity aligned
// billboards, horizontal and vertical ones, with size limits, pivots, random flips and texture
// sheet frames. The job writes the shared quad indices (0, 1, 2) and (0, 2, 3).
#pragma once
#include "engine/particles/ParticleKernelMath.h"
#include <cstdint>
#include "engine/core/math/Color.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"
#include "engine/particles/ParticleSorting.h"

class ParticleSystemParticles;
struct SpriteUVEntry;

// ParticleViewBlock flag bits.
enum ParticleViewFlags : uint32_t
{
    kParticleViewTilesXMask = 0x3FF,
    kParticleViewTilesYShift = 10,
    kParticleViewTilesYMask = 0x1FF,
    kParticleViewUVChannelShift = 19,
    kParticleViewSheetActive = 1u << 25,
    kParticleViewFlipActive = 1u << 26,
    kParticleViewLinearColors = 1u << 27,
    kParticleViewShadowCaster = 1u << 28,
    kParticleViewScaledSimulation = 1u << 29,
    kParticleViewOrthographic = 1u << 30,
    kParticleViewAlignToDirection = 1u << 31,
};

struct ParticleViewBlock
{
    Matrix4x4f worldToCamera;
    Matrix4x4f cameraToWorld;
    Matrix4x4f simulationToWorld;
    Quaternionf systemRotation;
    float depthPlane[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    Vector3f cameraVelocity{0.0f, 0.0f, 0.0f};
    Vector3f axis1{-1.0f, 0.0f, 0.0f};
    Vector3f axis2{0.0f, 0.0f, 1.0f};
    Vector3f systemScale{1.0f, 1.0f, 1.0f};
    float minSlope = 0.0f, maxSlope = 0.0f;
    float minOffset = 0.0f, maxOffset = -1.0f;
    float nearDistance = 0.0f;
    float sheetFrameCount = 1.0f;
    float normalBend = 1.0f;
    uint32_t flags = 1u | (1u << kParticleViewTilesYShift);
};

// The renderer settings a billboard job reads.
struct BillboardSettings
{
    uint16_t renderMode = 0;
    int32_t renderAlignment = 0;
    Vector3f pivot{0.0f, 0.0f, 0.0f};
    Vector3f flip{0.0f, 0.0f, 0.0f};
    float shadowBias = 0.0f;
    float cameraVelocityScale = 0.0f;
    float velocityScale = 0.0f;
    float lengthScale = 2.0f;
    float normalDirection = 1.0f;
    bool allowRoll = true;
    float rollAngle = 0.0f; // added to every rotation when roll is not allowed (view and facing)
};

// The fixed billboard vertex: 36 bytes.
struct BillboardVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    float u, v;
};
static_assert(sizeof(BillboardVertex) == 36);

// What custom vertex streams need of each drawn slot beyond the fixed vertex: the centre and the
// world velocity, the tangent with its sign, and the next sheet frame's corners.
struct BillboardExtras
{
    uint32_t particle;
    Vector3f centre;
    Vector3f velocity;
    float tangent[4];
    float uv2[4][2];
};

struct BillboardInput
{
    const ParticleSystemParticles* particles = nullptr;
    uint32_t count = 0;
    const ColorRGBA32* colors = nullptr;
    const float* sheetFrames = nullptr;
    const ParticleSortPair* sortOrder = nullptr; // null: storage order
    // Sprite mode of the texture sheet and its frames (none: default corners, size factor 1).
    bool spriteMode = false;
    const SpriteUVEntry* sprites = nullptr;
    uint32_t spriteCount = 0;
    // The slots written: slotCount (a multiple of four) from firstSlot (also a multiple of four);
    // slotCount 0 writes every slot.
    uint32_t firstSlot = 0, slotCount = 0;
    // One entry per written slot when custom streams are written; null otherwise.
    BillboardExtras* extras = nullptr;
};

// Half extents after the size limits at a depth: the larger side between minS and maxS (a negative
// maxS means no limit), the other in proportion; dead particles (age 100 or more) get none.
void ClampBillboardHalfSizes(float sizeX, float sizeY, float minS, float maxS, float agePercent, float& hX, float& hY);
// The texture corner each vertex of the four lanes of a block shows after the particle's random
// flip, and the tangent sign.
void ApplyRandomFlip(const uint32_t (&seed)[4], float flipX, float flipY, int (&table)[4][4], float (&tangentSign)[4]);
// Texture rectangles of the four lanes of a block; corner c0 is (uLeft, vTop), c2 (uRight, vBottom).
struct SheetRects
{
    float uLeft[4], uRight[4], vBottom[4], vTop[4];
};
// Grid frames of frame values (0..1; NaN shows the first) on a tilesX x tilesY sheet, row 0 at the
// top; nextFrame takes the frame after each, unwrapped.
void GridSheetRects(const float (&frame)[4], float frameCount, bool nextFrame, int tilesX, int tilesY, SheetRects& rects);
// The sprite a frame value shows: floor(frame x count), within the table; NaN shows the first.
uint32_t SpriteFrameIndex(float frame, float frameCount, uint32_t spriteCount);
// The camera's roll about its forward axis d against the world up axis, in radians; 0 when d runs
// along that axis (no roll is defined there).
float CalcCameraRollAngle(const Quaternionf& rotation, const Vector3f& d);
// Pivots, 3D sizes and sprite sheets need the pivoted generators.
bool UsesPivotedBillboards(const Vector3f& pivot, bool uses3DSize, bool spriteSheet);

// Writes 4 vertices for every slot up to the count rounded up to four (spare slots repeat the last
// particle), or for the input's range of them, and returns the vertex count written. One of eighteen forms, chosen once a call by the
// pivot group, render mode, rotation kind and alignment; a render mode above 3 writes nothing.
uint32_t GenerateBillboardGeometry(BillboardVertex* out, const ParticleViewBlock& view, const BillboardSettings& settings, const BillboardInput& input);
