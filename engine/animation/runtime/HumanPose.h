// A humanoid pose as clips produce it and mixers combine it: the body root, four IK goals, look-at
// data, 55 muscles, both hands' fingers and 21 translation degrees; the mask that selects parts of
// a pose, and the arithmetic on whole poses. None of it allocates; a destination may be a source.
#pragma once
#include <cstdint>
#include "engine/animation/runtime/AnimationMath.h"
#include "engine/animation/runtime/HumanCurveAttributes.h"

struct HumanGoal
{
    math::xform m_X = math::xformIdentity();
    float m_WeightT = 0.0f;
    float m_WeightR = 0.0f;
    math::float4 m_HintT{0.0f, 0.0f, 0.0f, 0.0f};
    float m_HintWeightT = 0.0f;
};

struct HandPose
{
    static constexpr int32_t kDoFCount = 20;
    math::xform m_GrabX = math::xformIdentity();
    float m_DoFArray[kDoFCount] = {};
    float m_Override = 0.0f;
    float m_CloseOpen = 0.0f;
    float m_InOut = 0.0f;
    float m_Grab = 0.0f;
};

inline constexpr int32_t kHumanGoalCount = 4;

struct HumanPose
{
    math::xform m_RootX = math::xformIdentity();
    math::float4 m_LookAtPosition{0.0f, 0.0f, 0.0f, 0.0f};
    math::float4 m_LookAtWeight{0.0f, 0.0f, 0.0f, 0.0f};
    HumanGoal m_GoalArray[kHumanGoalCount];
    HandPose m_LeftHandPose;
    HandPose m_RightHandPose;
    float m_DoFArray[kMuscleCount] = {};
    math::float4 m_TDoFArray[kTDoFCount] = {};
};

// 83 bits in three 32-bit words; bit n is bit n mod 32 of word n / 32: 0 the root, 1 + m muscle m,
// 56 + g goal g, 60 and 61 the left and right fingers, 62 + k translation degree k.
struct HumanPoseMask
{
    uint32_t words[3] = {0, 0, 0};
    bool Test(int bit) const { return (words[bit / 32] >> (bit % 32)) & 1u; }
    void Set(int bit) { words[bit / 32] |= 1u << (bit % 32); }
    friend bool operator==(const HumanPoseMask& a, const HumanPoseMask& b)
    {
        return a.words[0] == b.words[0] && a.words[1] == b.words[1] && a.words[2] == b.words[2];
    }
};

inline constexpr int kMaskRootBit = 0;
inline constexpr int kMaskFirstMuscleBit = 1;
inline constexpr int kMaskFirstGoalBit = 56;
inline constexpr int kMaskLeftHandBit = 60;
inline constexpr int kMaskRightHandBit = 61;
inline constexpr int kMaskFirstTDoFBit = 62;

HumanPoseMask FullHumanPoseMask();

void ResetHandPose(HandPose& pose);
void CopyHandPoseDoF(const HandPose& source, HandPose& destination);

void ResetHumanPose(HumanPose& pose);
// Transforms identity and values 0; goal weights and hints and the hands' grab data stay.
void ClearHumanPoseForEvaluation(HumanPose& pose);
// A weighted sum starts from zero rotations (not the identity) so that the first input sets them.
void ClearHumanPoseAccumulator(HumanPose& pose);
void CopyHumanPose(HumanPose& destination, const HumanPose& source, bool musclesOnly);
// Parts outside the mask become identity or 0; with the full mask exactly CopyHumanPose.
void CopyHumanPoseMasked(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask);
void ResetHumanPoseOutsideMask(HumanPose& pose, const HumanPoseMask& mask);
// a followed by b.
void AddHumanPose(HumanPose& destination, const HumanPose& a, const HumanPose& b);
// a relative to b.
void SubtractHumanPose(HumanPose& destination, const HumanPose& a, const HumanPose& b);
// From the identity towards the source by w.
void ScaleHumanPose(HumanPose& destination, const HumanPose& source, float w);
void MirrorHumanPose(HumanPose& pose);

// Mixers (plain sums, then normalised) and layers (override or additive, where the mask is set).
void AccumulateHumanPose(HumanPose& accumulator, const HumanPose& pose, float w);
void NormalizeHumanPoseAccumulation(HumanPose& accumulator, float weightSum);
void BlendHumanPoseMasked(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask, float w);
void AddHumanPoseMasked(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask, float w);

// The transform conventions every pose operation shares.
namespace math
{
// w·t and the rotation scaled from the identity by w; unit scale.
xform xformWeight(const xform& x, float w);
// normalize(a + w (b' - a)), b' sign-aligned with a.
float4 quatNlerp(const float4& a, const float4& b, float w);
// accumulator += w · q, q negated first when it points away from the accumulator.
float4 quatAccumulate(const float4& accumulator, const float4& q, float w);
} // namespace math
