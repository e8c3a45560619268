#include "engine/animation/runtime/MuscleClip.h"

#include <algorithm>

ClipMuscleConstant::ClipMuscleConstant()
{
    std::fill(std::begin(m_IndexArray), std::end(m_IndexArray), -1);
}

void ResetHandPose(HandPose& pose)
{
    pose = HandPose();
}

void CopyHandPoseDoF(const HandPose& source, HandPose& destination)
{
    std::copy(std::begin(source.m_DoFArray), std::end(source.m_DoFArray), std::begin(destination.m_DoFArray));
}
