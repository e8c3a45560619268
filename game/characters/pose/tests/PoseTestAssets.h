// Pose animations made in code for tests: every element has one image 100 x 100 pixels in slot 1,
// a key per frame moving one unit along x a frame, and the given rotations, weight and depth.
#pragma once
#include <initializer_list>
#include <utility>
#include <vector>
#include "game/characters/pose/PoseAnimation.h"

namespace PoseTestAssets
{
struct ElementShape
{
    const char* name;
    int32_t parent;
    std::vector<float> rotations; // one per frame
    float weight;                 // every frame's bend weight
    float z;
};

Ref<PoseAnimationAsset> MakeAsset(const std::vector<ElementShape>& shapes, std::initializer_list<std::pair<int32_t, int32_t>> ranges);
} // namespace PoseTestAssets
