#include "engine/animation/runtime/BlendTree.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include "engine/core/logging/LogAssert.h"

namespace
{
constexpr float kPi = 3.14159265358979323846f;

template<class T>
T* NewArray(RuntimeBaseAllocator& allocator, uint32_t count)
{
    if (count == 0)
        return nullptr;
    T* elements = allocator.ConstructArray<T>(count, alignof(T) < 4 ? 4 : alignof(T));
    if (elements == nullptr)
        FatalErrorString("Out of memory for a blend tree");
    std::memset(static_cast<void*>(elements), 0, sizeof(T) * count);
    return elements;
}

void* NewRecordBlock(RuntimeBaseAllocator& allocator, size_t size)
{
    void* block = allocator.Allocate(size, 8);
    if (block == nullptr)
        FatalErrorString("Out of memory for a blend tree");
    return block;
}

void Free(RuntimeBaseAllocator& allocator, void* pointer)
{
    if (pointer != nullptr)
        allocator.Deallocate(pointer);
}

bool ReadParameter(const BlendTreeInput& input, uint32_t id, float& value)
{
    if (input.parameters == nullptr || input.values == nullptr)
        return false;
    const int32_t index = FindValueIndex(input.parameters, id);
    if (index < 0)
        return false;
    const uint32_t slot = input.parameters->m_ValueArray[size_t(index)].m_Index;
    if (slot >= input.values->m_FloatCount)
        return false;
    value = input.values->m_FloatValues[slot];
    return true;
}

float Blend1DChildWeight(const float* t, uint32_t n, uint32_t i, float x)
{
    const float v = t[i];
    float b;
    if (x >= v)
    {
        if (i == n - 1)
            return 1.0f;
        b = t[i + 1];
        if (x > b)
            return 0.0f;
    }
    else
    {
        if (i == 0)
            return 1.0f;
        b = t[i - 1];
        if (x < b)
            return 0.0f;
    }
    return v - b == 0.0f ? 1.0f : (x - b) / (v - b);
}

bool IsOrigin(const Vector2f& p)
{
    return p.x == 0.0f && p.y == 0.0f;
}

float Length(const Vector2f& p)
{
    return std::sqrt(p.x * p.x + p.y * p.y);
}

// Equal weights when none carries any.
void NormalizeWeights(float* weights, uint32_t n)
{
    float sum = 0.0f;
    for (uint32_t i = 0; i < n; ++i)
        sum += weights[i];
    for (uint32_t i = 0; i < n; ++i)
        weights[i] = sum > 0.0f ? weights[i] * (1.0f / sum) : 1.0f / float(n);
}
} // namespace

BlendTreeOutput* CreateBlendTreeOutput(uint32_t leafCapacity, RuntimeBaseAllocator& allocator)
{
    BlendTreeOutput* output = new (NewRecordBlock(allocator, sizeof(BlendTreeOutput))) BlendTreeOutput();
    output->capacity = leafCapacity;
    output->leaves = leafCapacity != 0 ? allocator.ConstructArray<BlendTreeLeaf>(leafCapacity, 4) : nullptr;
    if (leafCapacity != 0 && output->leaves == nullptr)
        FatalErrorString("Out of memory for a blend tree");
    return output;
}

void DestroyBlendTreeOutput(BlendTreeOutput* output, RuntimeBaseAllocator& allocator)
{
    if (output == nullptr)
        return;
    Free(allocator, output->leaves);
    allocator.Deallocate(output);
}

BlendTreeWorkspace* CreateBlendTreeWorkspace(uint32_t nodeCapacity, RuntimeBaseAllocator& allocator)
{
    BlendTreeWorkspace* workspace = new (NewRecordBlock(allocator, sizeof(BlendTreeWorkspace))) BlendTreeWorkspace();
    workspace->capacity = nodeCapacity;
    workspace->nodeWeights = NewArray<float>(allocator, nodeCapacity);
    workspace->childWeights = NewArray<float>(allocator, nodeCapacity);
    workspace->scratch = NewArray<float>(allocator, nodeCapacity);
    workspace->samples = NewArray<Vector2f>(allocator, nodeCapacity);
    return workspace;
}

void DestroyBlendTreeWorkspace(BlendTreeWorkspace* workspace, RuntimeBaseAllocator& allocator)
{
    if (workspace == nullptr)
        return;
    Free(allocator, workspace->nodeWeights);
    Free(allocator, workspace->childWeights);
    Free(allocator, workspace->scratch);
    Free(allocator, workspace->samples);
    allocator.Deallocate(workspace);
}

void Compute1DBlendWeights(const Blend1dDataConstant& data, float* weights, float x)
{
    const uint32_t n = data.m_ChildCount;
    if (n == 0)
        return;
    const float* t = data.m_ChildThresholdArray.Get();
    x = std::min(std::max(x, t[0]), t[n - 1]);
    for (uint32_t i = 0; i < n; ++i)
        weights[i] = Blend1DChildWeight(t, n, i, x);
}

void Compute2DSimpleDirectionalWeights(const Blend2dDataConstant& data, float* weights, float x, float y)
{
    const uint32_t n = data.m_ChildCount;
    const Vector2f* p = data.m_ChildPositionArray.Get();
    for (uint32_t i = 0; i < n; ++i)
        weights[i] = 0.0f;
    if (n == 0)
        return;
    if (n == 1)
    {
        weights[0] = 1.0f;
        return;
    }
    if (x == 0.0f && y == 0.0f)
    {
        for (uint32_t i = 0; i < n; ++i)
            if (IsOrigin(p[i]))
            {
                weights[i] = 1.0f;
                return;
            }
        for (uint32_t i = 0; i < n; ++i)
            weights[i] = 1.0f / float(n);
        return;
    }
    int32_t centre = -1, right = -1, left = -1;
    float bestRight = -100000.0f, bestLeft = -100000.0f;
    for (uint32_t i = 0; i < n; ++i)
    {
        if (IsOrigin(p[i]))
        {
            if (centre >= 0)
                return; // two children at the centre: nothing can be blended
            centre = int32_t(i);
            continue;
        }
        const float length = Length(p[i]);
        const Vector2f u(p[i].x / length, p[i].y / length);
        const float d = u.x * x + u.y * y;
        if (u.x * y - u.y * x > 0.0f)
        {
            if (d > bestRight)
                bestRight = d, right = int32_t(i);
        }
        else if (d > bestLeft)
            bestLeft = d, left = int32_t(i);
    }
    float h = 1.0f;
    if (right >= 0 && left >= 0)
    {
        const Vector2f& r = p[right];
        const Vector2f& l = p[left];
        const float det = r.x * l.y - r.y * l.x;
        float a = (l.y * x - l.x * y) / det;
        float b = (r.x * y - r.y * x) / det;
        h = 1.0f - a - b;
        if (h < 0.0f)
        {
            h = 0.0f;
            const float sum = a + b;
            a /= sum;
            b /= sum;
        }
        else if (h > 1.0f)
        {
            h = 1.0f;
            a = 0.0f;
            b = 0.0f;
        }
        weights[right] = a;
        weights[left] = b;
    }
    if (centre >= 0)
        weights[centre] = h;
    else
        for (uint32_t i = 0; i < n; ++i)
            weights[i] += h / float(n);
}

float FreeformPairInfluence(const Blend2dDataConstant& data, const Vector2f* samples, uint32_t i, uint32_t j, Vector2f input)
{
    const uint32_t n = data.m_ChildCount;
    const Vector2f& v = data.m_ChildPairVectorArray[size_t(j) * n + i];
    const float m = data.m_ChildPairAvgMagInvArray[size_t(j) * n + i];
    const Vector2f* p = data.m_ChildPositionArray.Get();
    float vx = v.x, sx = samples[i].x;
    if (IsOrigin(p[i]))
        vx = samples[j].x;
    else if (IsOrigin(p[j]))
        vx = samples[i].x;
    else if (v.x == 0.0f || IsOrigin(input))
        sx = v.x;
    return 1.0f - (v.y * samples[i].y * m + vx * sx) / (v.y * v.y + vx * vx);
}

void ComputeFreeformDirectionalWeights(const Blend2dDataConstant& data, float* weights, Vector2f* samples, float x, float y)
{
    const uint32_t n = data.m_ChildCount;
    if (n == 0)
        return;
    const Vector2f input(x, y);
    const Vector2f* p = data.m_ChildPositionArray.Get();
    const float g = Length(input);
    for (uint32_t i = 0; i < n; ++i)
    {
        const float magnitude = data.m_ChildMagnitudeCount == n ? data.m_ChildMagnitudeArray[i] : Length(p[i]);
        if (IsOrigin(input) || IsOrigin(p[i]))
        {
            samples[i] = Vector2f(0.0f, g - magnitude);
            continue;
        }
        const float cosine = std::clamp((p[i].x * x + p[i].y * y) / (g * Length(p[i])), -1.0f, 1.0f);
        const float angle = std::acos(cosine);
        samples[i] = Vector2f(p[i].x * y - p[i].y * x < 0.0f ? -angle : angle, g - magnitude);
    }
    for (uint32_t i = 0; i < n; ++i)
    {
        float w = 1.0f - std::fabs(samples[i].x) / kPi;
        if (i < data.m_ChildNeighborListCount)
        {
            const MotionNeighborList& neighbours = data.m_ChildNeighborListArray[i];
            for (uint32_t k = 0; k < neighbours.m_Count; ++k)
            {
                const float h = FreeformPairInfluence(data, samples, i, neighbours.m_NeighborArray[k], input);
                if (h <= 0.0f)
                {
                    w = 0.0f;
                    break;
                }
                w = std::min(w, h);
            }
        }
        weights[i] = w;
    }
    NormalizeWeights(weights, n);
}

void ComputeFreeformCartesianWeights(const Blend2dDataConstant& data, float* weights, Vector2f* samples, float x, float y)
{
    const uint32_t n = data.m_ChildCount;
    if (n == 0)
        return;
    const Vector2f* p = data.m_ChildPositionArray.Get();
    for (uint32_t i = 0; i < n; ++i)
        samples[i] = Vector2f(x - p[i].x, y - p[i].y);
    for (uint32_t i = 0; i < n; ++i)
    {
        float w = 1.0f;
        if (i < data.m_ChildNeighborListCount)
        {
            const MotionNeighborList& neighbours = data.m_ChildNeighborListArray[i];
            for (uint32_t k = 0; k < neighbours.m_Count; ++k)
            {
                const uint32_t j = neighbours.m_NeighborArray[k];
                if (j == i)
                    continue;
                const Vector2f& v = data.m_ChildPairVectorArray[size_t(j) * n + i];
                const float h = 1.0f - (samples[i].x * v.x + samples[i].y * v.y) * data.m_ChildPairAvgMagInvArray[size_t(j) * n + i];
                if (h < 0.0f)
                {
                    w = 0.0f;
                    break;
                }
                w = std::min(w, h);
            }
        }
        weights[i] = w;
    }
    // Children at one position can leave no weight at all: they share it equally.
    NormalizeWeights(weights, n);
}

void ComputeBlendNodeWeights(const BlendTreeNodeConstant& node, BlendTreeWorkspace& workspace, float* weights, float x, float y)
{
    switch (node.m_BlendType)
    {
        case kBlendTree1D:
            if (const Blend1dDataConstant* data = node.m_Blend1dData.Get())
                Compute1DBlendWeights(*data, weights, x);
            break;
        case kBlendTreeSimpleDirectional2D:
            if (const Blend2dDataConstant* data = node.m_Blend2dData.Get())
                Compute2DSimpleDirectionalWeights(*data, weights, x, y);
            break;
        case kBlendTreeFreeformDirectional2D:
            if (const Blend2dDataConstant* data = node.m_Blend2dData.Get())
                ComputeFreeformDirectionalWeights(*data, weights, workspace.samples, x, y);
            break;
        case kBlendTreeFreeformCartesian2D:
            if (const Blend2dDataConstant* data = node.m_Blend2dData.Get())
                ComputeFreeformCartesianWeights(*data, weights, workspace.samples, x, y);
            break;
        default:
            for (uint32_t i = 0; i < node.m_ChildCount; ++i)
                weights[i] = 0.0f;
            break;
    }
}

void EvaluateBlendTree(const BlendTreeConstant& tree, const BlendTreeInput& input, BlendTreeOutput& output, BlendTreeWorkspace& workspace,
                       const float* clipLengths, uint32_t clipCount)
{
    for (uint32_t e = 0; e < output.capacity; ++e)
        output.leaves[e].clipIndex = -1;
    output.duration = 0.0f;
    if (tree.m_NodeCount == 0 || workspace.capacity < tree.m_NodeCount)
    {
        output.duration = 1.0f;
        return;
    }
    float* nodeWeights = workspace.nodeWeights;
    float* childWeights = workspace.childWeights;
    for (uint32_t i = 0; i < tree.m_NodeCount; ++i)
        nodeWeights[i] = 0.0f;
    nodeWeights[0] = 1.0f;
    uint32_t entry = 0;
    int32_t ordinal = 0;
    float weightSum = 0.0f;
    for (uint32_t i = 0; i < tree.m_NodeCount; ++i)
    {
        const BlendTreeNodeConstant& node = *tree.m_NodeArray[i];
        if (node.m_ClipID == kNoClip)
        {
            const uint32_t children = node.m_ChildCount;
            if (children == 0)
                continue;
            float x = 0.0f, y = 0.0f;
            if (node.m_BlendType == kBlendTreeDirect)
            {
                float total = 0.0f;
                for (uint32_t k = 0; k < children; ++k)
                {
                    float value = 0.0f;
                    const uint32_t id = node.m_BlendDirectData.Get() != nullptr ? node.m_BlendDirectData->m_ChildBlendEventIDArray[k] : kNoParameter;
                    if (id != kNoParameter)
                        ReadParameter(input, id, value);
                    childWeights[k] = std::max(value, 0.0f);
                    total += value;
                }
                if (total > 1.0f && node.m_BlendDirectData.Get() != nullptr && node.m_BlendDirectData->m_NormalizedBlendValues)
                    for (uint32_t k = 0; k < children; ++k)
                        childWeights[k] /= total;
            }
            else if (node.m_BlendType == kBlendTree1D)
            {
                if (ReadParameter(input, node.m_BlendEventID, x))
                    ComputeBlendNodeWeights(node, workspace, childWeights, x, 0.0f);
            }
            else if (ReadParameter(input, node.m_BlendEventID, x) && ReadParameter(input, node.m_BlendEventYID, y))
                ComputeBlendNodeWeights(node, workspace, childWeights, x, y);
            for (uint32_t k = 0; k < children; ++k)
                nodeWeights[node.m_ChildIndices[k]] = childWeights[k] * nodeWeights[i];
            continue;
        }
        const float weight = nodeWeights[i];
        if (weight > 0.0f && entry < output.capacity)
        {
            BlendTreeLeaf& leaf = output.leaves[entry++];
            leaf.clipIndex = int32_t(node.m_ClipID);
            leaf.weight = weight;
            leaf.reciprocalDuration = node.m_Duration != 0.0f ? 1.0f / node.m_Duration : 1.0f;
            leaf.cycleOffset = node.m_CycleOffset;
            leaf.mirror = node.m_Mirror ? 1 : 0;
            leaf.leafOrdinal = ordinal;
            const float length = node.m_ClipID < clipCount && clipLengths != nullptr ? clipLengths[node.m_ClipID] : 0.0f;
            output.duration += std::fabs(length * node.m_Duration) * weight;
            weightSum += weight;
        }
        ++ordinal;
    }
    if (weightSum == 0.0f)
        output.duration = 1.0f;
    else if (weightSum < 1.0f)
        output.duration /= weightSum;
}

uint32_t CountBlendTreeLeaves(const BlendTreeConstant& tree)
{
    if (tree.m_NodeCount == 0)
        return 0;
    // Counts paths: a node's count is the sum over the parents that list it.
    dynamic_array<uint32_t> paths(tree.m_NodeCount, 0u, kMemTempAlloc);
    paths[0] = 1;
    uint32_t leaves = 0;
    for (uint32_t i = 0; i < tree.m_NodeCount; ++i)
    {
        const BlendTreeNodeConstant& node = *tree.m_NodeArray[i];
        if (node.m_ChildCount == 0)
            leaves += paths[i];
        for (uint32_t k = 0; k < node.m_ChildCount; ++k)
            if (node.m_ChildIndices[k] < tree.m_NodeCount)
                paths[node.m_ChildIndices[k]] += paths[i];
    }
    return leaves;
}
