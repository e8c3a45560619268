// Curves on a renderer's material properties. The attribute reads [ "[" index "]." ] name
// [ "." suffix ]: without a suffix a float property, with r/x, g/y, b/z or a/w one component of a
// colour or vector, with s(cale).x/y or o(ffset).x/y one component of a texture's scale and
// offset. The index picks the renderer's material (0 without a prefix) and must be a plain
// non-negative decimal. Values go to the renderer's own copy of that material.
#pragma once
#include <cstdint>
#include "engine/animation/components/GenericAnimationBindingCache.h"
#include "engine/core/string/CoreString.h"

class Renderer;

struct MaterialCurveTarget
{
    int32_t kind = kUnbound; // kBindMaterialFloat, kBindMaterialVector or kBindMaterialScaleOffset
    int32_t materialIndex = 0;
    int32_t propertyID = -1;
    int32_t component = 0;
};

// False (and kind kUnbound) when the attribute does not name a material property.
bool ParseMaterialCurveAttribute(const core::string& attribute, MaterialCurveTarget& out);
// Binds the attribute on the renderer; returns the binding type, kUnbound with out cleared.
int32_t BindMaterialCurve(Renderer& renderer, const core::string& attribute, BoundProperty& out);
// False when the renderer has no material at the index or none can be made.
bool SetMaterialCurveValue(const BoundProperty& bound, float value);
