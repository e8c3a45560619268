// Blend tree weights per node type, and the walk that lists weighted leaves with the duration.
#include <gtest/gtest.h>
#include <initializer_list>
#include <vector>
#include "engine/animation/runtime/BlendTree.h"

using ravidez::memory::ChainedAllocator;

namespace
{
std::vector<float> Weights(const float* weights, size_t count)
{
    return std::vector<float>(weights, weights + count);
}

class BlendTrees : public testing::Test
{
protected:
    template<class T>
    T* Array(std::initializer_list<T> values)
    {
        T* elements = allocator.ConstructArray<T>(uint32_t(values.size()), alignof(T) < 4 ? 4 : alignof(T));
        std::copy(values.begin(), values.end(), elements);
        return elements;
    }

    Blend1dDataConstant Thresholds(std::initializer_list<float> values)
    {
        Blend1dDataConstant data;
        data.m_ChildCount = uint32_t(values.size());
        data.m_ChildThresholdArray = Array(values);
        return data;
    }

    // Positions only, every child the neighbour of every other, with the pair data the
    // cartesian rule reads.
    Blend2dDataConstant Positions(std::initializer_list<Vector2f> positions)
    {
        Blend2dDataConstant data;
        const uint32_t n = uint32_t(positions.size());
        data.m_ChildCount = n;
        data.m_ChildPositionArray = Array(positions);
        data.m_ChildPairVectorCount = data.m_ChildPairAvgMagInvCount = n * n;
        data.m_ChildPairVectorArray = allocator.ConstructArray<Vector2f>(n * n, 4);
        data.m_ChildPairAvgMagInvArray = allocator.ConstructArray<float>(n * n, 4);
        data.m_ChildNeighborListCount = n;
        data.m_ChildNeighborListArray = allocator.ConstructArray<MotionNeighborList>(n, 8);
        const Vector2f* p = data.m_ChildPositionArray.Get();
        for (uint32_t i = 0; i < n; ++i)
        {
            MotionNeighborList& list = data.m_ChildNeighborListArray[i];
            list.m_Count = n;
            list.m_NeighborArray = allocator.ConstructArray<uint32_t>(n, 4);
            for (uint32_t j = 0; j < n; ++j)
            {
                list.m_NeighborArray[j] = j;
                const Vector2f v = p[j] - p[i];
                const float lengthSquared = v.x * v.x + v.y * v.y;
                data.m_ChildPairVectorArray[j * n + i] = v;
                data.m_ChildPairAvgMagInvArray[j * n + i] = lengthSquared > 0.0f ? 1.0f / lengthSquared : 0.0f;
            }
        }
        return data;
    }

    ChainedAllocator allocator{4096, kMemAnimation};
};

TEST_F(BlendTrees, OneDimensionalWeightsFallBetweenTheNeighbouringThresholds)
{
    const Blend1dDataConstant data = Thresholds({0.0f, 1.0f, 2.0f});
    struct Case
    {
        float x;
        std::vector<float> weights;
    };
    for (const Case& row : {Case{0.5f, {0.5f, 0.5f, 0.0f}}, Case{-3.0f, {1.0f, 0.0f, 0.0f}}, Case{5.0f, {0.0f, 0.0f, 1.0f}}})
    {
        float weights[3];
        Compute1DBlendWeights(data, weights, row.x);
        EXPECT_EQ(Weights(weights, 3), row.weights) << row.x;
    }
    float equal[2];
    Compute1DBlendWeights(Thresholds({1.0f, 1.0f}), equal, 1.0f);
    EXPECT_EQ(Weights(equal, 2), (std::vector<float>{1.0f, 1.0f})) << "equal thresholds both take the full weight";
}

TEST_F(BlendTrees, SimpleDirectionalWeightsAndTheCentreChild)
{
    float weights[5];
    const Blend2dDataConstant plus = Positions({{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {-1.0f, 0.0f}, {0.0f, -1.0f}});
    Compute2DSimpleDirectionalWeights(plus, weights, 1.0f, 0.0f);
    EXPECT_EQ(Weights(weights, 5), (std::vector<float>{0.0f, 1.0f, 0.0f, 0.0f, 0.0f})) << "on a child at its distance";
    Compute2DSimpleDirectionalWeights(plus, weights, 0.5f, 0.0f);
    EXPECT_FLOAT_EQ(weights[0], 0.5f) << "half way to the centre";
    EXPECT_FLOAT_EQ(weights[1], 0.5f);
    Compute2DSimpleDirectionalWeights(plus, weights, 0.0f, 0.0f);
    EXPECT_EQ(weights[0], 1.0f);
    Compute2DSimpleDirectionalWeights(Positions({{0.0f, 0.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}}), weights, 1.0f, 0.0f);
    EXPECT_EQ(Weights(weights, 3), (std::vector<float>{0.0f, 0.0f, 0.0f})) << "two children at the centre";
}

TEST_F(BlendTrees, FreeformWeightsSumToOneAndCoincidingChildrenShare)
{
    float weights[3];
    Vector2f samples[3];
    const Blend2dDataConstant spread = Positions({{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}});
    ComputeFreeformCartesianWeights(spread, weights, samples, 1.0f, 0.0f);
    EXPECT_NEAR(weights[1], 1.0f, 1e-6f);
    ComputeFreeformDirectionalWeights(spread, weights, samples, 0.3f, 0.4f);
    EXPECT_NEAR(weights[0] + weights[1] + weights[2], 1.0f, 1e-5f);
    // Children at one position leave no weight by the pair rule; each gets 1/n.
    const Blend2dDataConstant same = Positions({{1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 1.0f}});
    ComputeFreeformCartesianWeights(same, weights, samples, 0.0f, 0.0f);
    for (float weight : weights)
        EXPECT_FLOAT_EQ(weight, 1.0f / 3.0f);
}

TEST_F(BlendTrees, TheWalkListsWeightedLeavesWithOrdinalsAndTheWeightedDuration)
{
    // Root: direct over three leaves (clips 0, 1, 2) driven by parameters 10, 11, 12.
    BlendTreeConstant tree;
    tree.m_NodeCount = 4;
    tree.m_NodeArray = allocator.ConstructArray<OffsetPtr<BlendTreeNodeConstant>>(4, 8);
    for (uint32_t i = 0; i < 4; ++i)
        tree.m_NodeArray[i] = CreateControllerRecord<BlendTreeNodeConstant>(allocator);
    BlendTreeNodeConstant& root = *tree.m_NodeArray[0];
    root.m_BlendType = kBlendTreeDirect;
    root.m_ChildCount = 3;
    root.m_ChildIndices = Array<uint32_t>({1, 2, 3});
    root.m_BlendDirectData = CreateControllerRecord<BlendDirectDataConstant>(allocator);
    root.m_BlendDirectData->m_ChildCount = 3;
    root.m_BlendDirectData->m_ChildBlendEventIDArray = Array<uint32_t>({10, 11, 12});
    root.m_BlendDirectData->m_NormalizedBlendValues = true;
    for (uint32_t i = 1; i < 4; ++i)
    {
        tree.m_NodeArray[i]->m_ClipID = i - 1;
        tree.m_NodeArray[i]->m_Duration = 2.0f;
    }
    ValueArrayConstant parameters;
    parameters.m_Count = 3;
    parameters.m_ValueArray = Array<ValueConstant>({{10, kValueFloat, 0}, {11, kValueFloat, 1}, {12, kValueFloat, 2}});
    ValueArray values;
    values.m_FloatCount = 3;
    values.m_FloatValues = Array<float>({-0.5f, 1.0f, 1.0f});
    const BlendTreeInput input{&parameters, &values};
    BlendTreeOutput& output = *CreateBlendTreeOutput(CountBlendTreeLeaves(tree), allocator);
    BlendTreeWorkspace& workspace = *CreateBlendTreeWorkspace(tree.m_NodeCount, allocator);
    const float lengths[3] = {1.0f, 1.0f, 3.0f};

    EvaluateBlendTree(tree, input, output, workspace, lengths, 3);
    ASSERT_EQ(output.capacity, 3u);
    EXPECT_EQ(output.leaves[0].clipIndex, 1) << "the negative leaf is not listed";
    EXPECT_EQ(output.leaves[0].leafOrdinal, 1) << "but it counts";
    EXPECT_FLOAT_EQ(output.leaves[0].weight, 1.0f / 1.5f);
    EXPECT_EQ(output.leaves[1].clipIndex, 2);
    EXPECT_FLOAT_EQ(output.leaves[1].reciprocalDuration, 0.5f);
    EXPECT_EQ(output.leaves[2].clipIndex, -1);
    EXPECT_FLOAT_EQ(output.duration, (2.0f + 6.0f) / 1.5f) << "a sum above 1 is not divided";

    // Leaf weights summing to 0.5 divide the duration by 0.5.
    values.m_FloatValues[1] = 0.25f;
    values.m_FloatValues[2] = 0.25f;
    EvaluateBlendTree(tree, input, output, workspace, lengths, 3);
    EXPECT_FLOAT_EQ(output.duration, (0.25f * 2.0f + 0.25f * 6.0f) / 0.5f);
    values.m_FloatValues[1] = values.m_FloatValues[2] = 0.0f;
    EvaluateBlendTree(tree, input, output, workspace, lengths, 3);
    EXPECT_EQ(output.duration, 1.0f) << "no weight at all";
}
} // namespace
