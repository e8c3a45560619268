// From the normalized time a clip playable plays a clip at (clip lengths played, 0 at the start
// time, 1 at the stop time) to the clip time in seconds the curves are evaluated at, honouring
// looping, the cycle offset and playing backwards.
#pragma once
#include <cstdint>

// What the clip playable fills in for each evaluation.
struct ClipTimeState
{
    float normalizedTime = 0.0f;
    float previousNormalizedTime = 0.0f;
    float speed = 1.0f;
    bool mirror = false;
    float cycleOffset = 0.0f;
    bool writeRootTransform = false;
    bool removeStartOffset = true;
};

struct ClipTimeResult
{
    float time;           // seconds
    float normalizedTime; // within the cycle, after looping and direction
    float cycle;          // whole cycles played (0 without looping)
    float length;         // stop - start
};

// The cycle offset applies only to looping clips; negativeTime is whether the state's normalized
// time is below 0.
ClipTimeResult ComputeClipTime(bool loop, bool negativeTime, float time, float start, float stop, float cycleOffset, float speed);
