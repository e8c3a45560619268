// A state's motion evaluated from the current parameters: the weight rules of each blend node
// type (1D, simple directional 2D, freeform directional and cartesian 2D, direct), multiplied down
// the tree to a flat list of weighted clip leaves and the weighted duration. The records are sized
// once; evaluation allocates nothing.
#pragma once
#include <cstdint>
#include "engine/animation/runtime/ControllerConstant.h"
#include "engine/animation/runtime/RuntimeAllocators.h"
#include "engine/animation/runtime/ValueArray.h"

struct BlendTreeInput
{
    const ValueArrayConstant* parameters = nullptr;
    const ValueArray* values = nullptr;
};

struct BlendTreeLeaf
{
    float weight = 0.0f;
    int32_t clipIndex = 0; // -1: an empty entry
    float reciprocalDuration = 1.0f;
    uint8_t mirror = 0;
    float cycleOffset = 0.0f;
    int32_t leafOrdinal = 0; // leaves met before this one, weighted or not
};

struct BlendTreeOutput
{
    BlendTreeLeaf* leaves = nullptr;
    uint32_t capacity = 0;
    float duration = 0.0f;
};

struct BlendTreeWorkspace
{
    float* nodeWeights = nullptr;
    float* childWeights = nullptr;
    float* scratch = nullptr;
    Vector2f* samples = nullptr; // the freeform rules' per-child points
    uint32_t capacity = 0;
};

BlendTreeOutput* CreateBlendTreeOutput(uint32_t leafCapacity, RuntimeBaseAllocator& allocator);
void DestroyBlendTreeOutput(BlendTreeOutput* output, RuntimeBaseAllocator& allocator);
BlendTreeWorkspace* CreateBlendTreeWorkspace(uint32_t nodeCapacity, RuntimeBaseAllocator& allocator);
void DestroyBlendTreeWorkspace(BlendTreeWorkspace* workspace, RuntimeBaseAllocator& allocator);

// clipLengths[c] is the length of clip c (0 when it or its muscle clip is missing).
void EvaluateBlendTree(const BlendTreeConstant& tree, const BlendTreeInput& input, BlendTreeOutput& output, BlendTreeWorkspace& workspace,
                       const float* clipLengths, uint32_t clipCount);
void ComputeBlendNodeWeights(const BlendTreeNodeConstant& node, BlendTreeWorkspace& workspace, float* weights, float x, float y);
void Compute1DBlendWeights(const Blend1dDataConstant& data, float* weights, float x);
void Compute2DSimpleDirectionalWeights(const Blend2dDataConstant& data, float* weights, float x, float y);
float FreeformPairInfluence(const Blend2dDataConstant& data, const Vector2f* samples, uint32_t i, uint32_t j, Vector2f input);
void ComputeFreeformDirectionalWeights(const Blend2dDataConstant& data, float* weights, Vector2f* samples, float x, float y);
void ComputeFreeformCartesianWeights(const Blend2dDataConstant& data, float* weights, Vector2f* samples, float x, float y);
// Leaves reached from the root, a leaf reached along several paths counted each time.
uint32_t CountBlendTreeLeaves(const BlendTreeConstant& tree);
