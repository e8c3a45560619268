// The evaluation-ready form of an AnimationClip: the human pose difference over the clip, root and
// foot transforms, loop and root-motion settings, the index table of the 200 human and root curve
// slots, and the clip's curves (Clip). One relocatable tree linked by OffsetPtr, allocated from the
// clip's own allocator. In memory a float3 keeps four lanes; the fourth is never serialized.
#pragma once
#include <cstdint>
#include "engine/animation/runtime/AnimationMath.h"
#include "engine/animation/runtime/Clip.h"
#include "engine/animation/runtime/HumanCurveAttributes.h"
#include "engine/animation/runtime/HumanPose.h"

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

// Index-array queries and the curve count of a muscle clip.
inline bool HasMotionCurves(const ClipMuscleConstant& clip) { return HasMotionCurves(clip.m_IndexArray); }
inline bool HasRootCurves(const ClipMuscleConstant& clip) { return HasRootCurves(clip.m_IndexArray); }
inline bool HasHumanCurves(const ClipMuscleConstant& clip) { return HasHumanCurves(clip.m_IndexArray); }
inline uint32_t GetClipCurveCount(const ClipMuscleConstant& clip) { return clip.m_Clip.IsNull() ? 0 : GetClipCurveCount(*clip.m_Clip); }
