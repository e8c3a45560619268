#include "engine/animation/runtime/MuscleClip.h"

#include <algorithm>

ClipMuscleConstant::ClipMuscleConstant()
{
    std::fill(std::begin(m_IndexArray), std::end(m_IndexArray), -1);
}
