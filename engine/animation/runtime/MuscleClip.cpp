#include "engine/animation/runtime/MuscleClip.h"

#include <algorithm>
#include <iterator>

ClipMuscleConstant::ClipMuscleConstant()
{
    std::fill(std::begin(m_IndexArray), std::end(m_IndexArray), -1);
}
