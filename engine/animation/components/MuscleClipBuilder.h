// The run-time form of a clip made or changed at run time: each curve filed as constant, dense
// (sampled on the frame grid) or streamed (keys) by what costs least, the bindings laid out in
// the same order, the animator curve index table, then the clip settings. Installed as the
// clips' muscle clip builder when the animation module loads.
#pragma once
#include <cstdint>
#include "engine/core/curves/AnimationCurve.h"

class AnimationClip;

enum CurvePart : int32_t
{
    kCurvePartNone = -1,
    kCurvePartStreamed = 0,
    kCurvePartDense = 1,
    kCurvePartConstant = 2,
};

CurvePart ClassifyVector3Curve(const AnimationCurveVec3& curve, bool highQuality, float sampleRate);
CurvePart ClassifyRotationCurve(const AnimationCurveQuat& curve, bool highQuality, float sampleRate);
CurvePart ClassifyFloatCurve(const AnimationCurve& curve, bool highQuality, float sampleRate);

// Builds the clip's muscle clip and binding constant from its curves (the clip's run-time data
// already cleared); a clip with neither curves nor events gets none.
void BuildMuscleClipFromCurves(AnimationClip& clip);
void InstallMuscleClipBuilder();
