#include "engine/animation/AnimationBinding.h"

const AnimationValueType kAnimationFloatValue{AnimationValueKind::kFloat, nullptr};
const AnimationValueType kAnimationBoolValue{AnimationValueKind::kBool, nullptr};
const AnimationValueType kAnimationIntValue{AnimationValueKind::kInt, nullptr};
