// The engine's side of the canvas group, canvas, screen density and animator readiness for the UI
// tests on the scene double: alphas and scale factors are kept per object, and no animator is ever
// initialised.
#pragma once
#include "api/core/Object.h"

namespace GameTests
{
// Enters the calls; once, before any of them is first used.
void InstallUiDouble();
void ResetUiDouble();
void SetScreenDpi(float dpi);
void SetCanvasScaleFactor(const Ref<RederEngine::Object>& canvas, float factor);
} // namespace GameTests
