// The engine's side of the canvas group, canvas, screen density, anchored positions, rectangles, animator
// readiness and states and legacy clips for the UI tests on the scene double: alphas, scale
// factors and anchored positions are kept per object, no animator is ever initialised (its
// current state is the one a test sets, else none), and every legacy animation has one state, of
// a set length, whose time is kept.
#pragma once
#include <string>
#include "api/animation/Animation.h"
#include "api/core/Object.h"

namespace GameTests
{
// Enters the calls; once, before any of them is first used.
void InstallUiDouble();
void ResetUiDouble();
// A fresh scene, input and UI double, and no UI manager, game input, sound engine, item screen or
// action manager left from an earlier test.
void ResetUiManagerWorld();
void SetScreenDpi(float dpi);
// The state an animator answers as its current one on layer 0 (state names hash to their
// length here).
void SetAnimatorState(const Ref<RederEngine::Object>& animator, const char* state);
// The length and speed of that state (a state answers length 0 and speed 0 until set).
void SetAnimatorStateTiming(const Ref<RederEngine::Object>& animator, float length, float speed);
void SetCanvasScaleFactor(const Ref<RederEngine::Object>& canvas, float factor);
// The rectangle a rect transform answers (empty at the origin until set).
void SetRect(const Ref<RederEngine::Object>& rect, float x, float y, float width, float height);
// The clip that played last, and its state's length, speed and time.
struct ClipState
{
    std::string played;
    int32_t playMode = -1;
    float length = 0.0f;
    float speed = 1.0f;
    float time = 0.0f;
};
ClipState& Clip();
// The time last set on the animation's state (every legacy animation has one state).
float ClipTimeOf(const Ref<RederEngine::Object>& animation);
// A clip of the length and looping, as the legacy animation's clip (until then it has none).
Ref<RederEngine::AnimationClip> GiveLegacyClip(const Ref<RederEngine::Object>& animation, float length, bool looping);
} // namespace GameTests
