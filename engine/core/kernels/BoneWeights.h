// Per-vertex bone influences of two and four bones. Weights are used as stored.
#pragma once
#include <cstdint>

struct BoneWeights2
{
    float weight[2];
    int32_t boneIndex[2];
};
static_assert(sizeof(BoneWeights2) == 16);

struct BoneWeights4
{
    float weight[4];
    int32_t boneIndex[4];
};
static_assert(sizeof(BoneWeights4) == 32);
