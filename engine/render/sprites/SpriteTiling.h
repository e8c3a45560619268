// The meshes of sliced and tiled sprite renderers: the sprite's rectangle cut into nine cells by
// its borders, each cell stretched (sliced) or repeated (tiled) over the renderer's size. The cells
// and counts are computed on the main thread; a job fills the vertices and indices.
#pragma once
#include <cstdint>
#include "engine/core/jobs/JobTypes.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/math/Vector4.h"
#include "engine/render/sprites/SpriteRenderData.h"

class Sprite;

constexpr uint64_t kMaxSlicedTiledVertices = 65534;
constexpr uint64_t kMaxSlicedTiledIndices = 196604;

struct SpriteSlice
{
    int32_t cell = 0; // row * 3 + column, rows from the bottom
    Vector2f sourcePosition{0, 0};
    Vector2f sourceSize{0, 0};
    Vector2f destinationPosition{0, 0};
    Vector2f destinationSize{0, 0};
};

struct SpriteTilingJobData
{
    SharedMeshGeometry* mesh = nullptr;
    SpriteSlice slices[9];
    Vector4f uvRect{0, 0, 0, 0}; // uMin, vMin, uMax, vMax
    Vector2f spriteSize{0, 0};
    float adaptiveThreshold = 0.5f;
    int32_t drawMode = 0;
    int32_t sliceCount = 0;
    bool adaptive = false;
};

// Borders (left, bottom, right, top) and sizes in units; returns the slice count.
int32_t ComputeSpriteSlices(const Vector4f& borders, const Vector2f& origin, const Vector2f& size, const Vector2f& spriteSize,
                            SpriteSlice* slicesOut);
// Tiles of one slice along one axis and their size; counts saturate instead of overflowing.
void ComputeTiles(float destination, float source, bool adaptive, float threshold, double& count, float& tileSize);
void CountSlicedTiledGeometry(float threshold, int32_t drawMode, bool adaptive, const SpriteSlice* slices, int32_t count, uint64_t& vertices,
                              uint64_t& indices);
// False when the target already holds its final mesh (the fallback quad); true when a job must fill it.
bool SetupSlicedTiledMesh(SpriteRenderData& target, const Vector2f& size, int32_t drawMode, bool adaptive, const Sprite& sprite,
                          SpriteTilingJobData& jobData, float threshold);
void ScheduleSlicedTiledMeshJob(JobFence& fence, const SpriteTilingJobData& jobData);
// The job body: fills the record's mesh, drops its reference and frees the record.
void GenerateSlicedTiledMesh(void* record);
