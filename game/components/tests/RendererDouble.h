// The engine's side of renderers' shared materials and visibility for the visual components'
// tests: each renderer keeps the material last set; materials are made without a shader.
#pragma once
#include "api/core/Object.h"

namespace GameTests
{
void InstallRendererDouble();
void ResetRendererDouble();
} // namespace GameTests
