// The engine's side of renderers' shared materials and visibility for the visual components'
// tests: each renderer keeps the material last set and its enabled switch (on at first); an
// enabled renderer is visible unless a test hides it from the cameras. Materials are made without
// a shader.
#pragma once
#include "api/core/Object.h"

namespace GameTests
{
void InstallRendererDouble();
void ResetRendererDouble();
// Whether an enabled renderer is seen by a camera.
void SetRendererSeen(const Ref<RederEngine::Object>& renderer, bool seen);
} // namespace GameTests
