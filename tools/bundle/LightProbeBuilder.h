// A scene's light probes from a bundle description: probes at the eight corners of a box, the
// box cut into six cells around its diagonal, every probe holding the same flat ambient light.
#pragma once
#include "engine/core/math/Color.h"
#include "engine/core/math/Vector3.h"
#include "engine/render/scenelighting/LightProbes.h"

// The cells of the box (min < max on every axis), each with its barycentric matrix and its
// neighbours across shared faces; hull rays point away from the box's centre. No outer cells.
LightProbeTetrahedralization TetrahedralizeBox(const Vector3f& min, const Vector3f& max);

// A new light-probe set named name over the box, every probe lit by ambient.
LightProbes* BuildBoxLightProbes(const char* name, const Vector3f& min, const Vector3f& max, const ColorRGBAf& ambient);
