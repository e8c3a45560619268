// The GPU side of a realtime probe refresh: the hidden probe camera renders the asked faces into
// the render state's face texture with the probe's settings, the cube filters convolve the result
// into its mips, and the finished cube is copied into the probe's or a script's texture.
#pragma once
#include "engine/render/probes/ReflectionProbes.h"

ReflectionProbeCaptureFunctions MakeReflectionProbeCaptureFunctions();
// Above 0 while a probe face renders (the sky's sun set-up reads it).
int GetReflectionProbeRenderNesting();
