// The evaluation-ready form of an AnimationClip: the human pose difference over the clip, root and
// foot transforms, loop and root-motion settings, the index table of the 200 human and root curve
// slots, and the clip's curves (Clip). One relocatable tree linked by OffsetPtr, allocated from the
// clip's own allocator. In memory a float3 keeps four lanes; the fourth is never serialized.
#pragma once
#include <cstdint>
#include "engine/animation/runtime/AnimationMath.h"
#include "engine/animation/runtime/Clip.h"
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

struct HumanPose
{
    math::xform m_RootX = math::xformIdentity();
    math::float4 m_LookAtPosition{0.0f, 0.0f, 0.0f, 0.0f};
    math::float4 m_LookAtWeight{0.0f, 0.0f, 0.0f, 0.0f};
    HumanGoal m_GoalArray[4];
    HandPose m_LeftHandPose;
    HandPose m_RightHandPose;
    float m_DoFArray[kMuscleCount] = {};
    math::float4 m_TDoFArray[kTDoFCount] = {};
};

struct ValueDelta
{
    float m_Start;
    float m_Stop;

    static const char* GetTypeString() { return "ValueDelta"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Start, "m_Start");
        transfer.Transfer(m_Stop, "m_Stop");
    }
};

struct ClipMuscleConstant
{
    ClipMuscleConstant();

    HumanPose m_DeltaPose;
    math::xform m_StartX = math::xformIdentity();
    math::xform m_StopX = math::xformIdentity();
    math::xform m_LeftFootStartX = math::xformIdentity();
    math::xform m_RightFootStartX = math::xformIdentity();
    math::float4 m_AverageSpeed{0.0f, 0.0f, 0.0f, 0.0f};
    OffsetPtr<Clip> m_Clip;
    float m_StartTime = 0.0f;
    float m_StopTime = 1.0f;
    float m_OrientationOffsetY = 0.0f;
    float m_Level = 0.0f;
    float m_CycleOffset = 0.0f;
    float m_AverageAngularSpeed = 0.0f;
    int32_t m_IndexArray[kHumanCurveCount];
    uint32_t m_ValueArrayCount = 0;
    OffsetPtr<ValueDelta> m_ValueArrayDelta;
    uint32_t m_ValueArrayReferencePoseCount = 0;
    OffsetPtr<float> m_ValueArrayReferencePose;
    bool m_Mirror = false;
    bool m_LoopTime = false;
    bool m_LoopBlend = false;
    bool m_LoopBlendOrientation = false;
    bool m_LoopBlendPositionY = false;
    bool m_LoopBlendPositionXZ = false;
    bool m_StartAtOrigin = true;
    bool m_KeepOriginalOrientation = false;
    bool m_KeepOriginalPositionY = true;
    bool m_KeepOriginalPositionXZ = false;
    bool m_HeightFromFeet = false;
};
// The root record a clip reserves before reading its muscle clip.
static_assert(sizeof(ClipMuscleConstant) == 2400, "the muscle clip's root record");

// Hand pose operations of the value-array math.
void ResetHandPose(HandPose& pose);
void CopyHandPoseDoF(const HandPose& source, HandPose& destination);

// Index-array queries and the curve count of a muscle clip.
inline bool HasMotionCurves(const ClipMuscleConstant& clip) { return HasMotionCurves(clip.m_IndexArray); }
inline bool HasRootCurves(const ClipMuscleConstant& clip) { return HasRootCurves(clip.m_IndexArray); }
inline bool HasHumanCurves(const ClipMuscleConstant& clip) { return HasHumanCurves(clip.m_IndexArray); }
inline uint32_t GetClipCurveCount(const ClipMuscleConstant& clip) { return clip.m_Clip.IsNull() ? 0 : GetClipCurveCount(*clip.m_Clip); }
