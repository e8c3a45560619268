// The engine's side of sprite renderers' and text meshes' colours for the visual components'
// tests: each keeps the colour last set, white before.
#pragma once
#include "api/core/Object.h"
#include "api/core/math/Color.h"

namespace GameTests
{
void InstallColourDouble();
void ResetColourDouble();
} // namespace GameTests
