// Clips animate a RectTransform's placement by field name ("m_AnchoredPosition.x", "m_SizeDelta.y",
// "m_Pivot.x", ...) and its local z. Writing the stored fields directly would leave the rectangle
// and the local position stale, so every write goes through the RectTransform's own setters.
#pragma once
#include "engine/animation/renderer/RendererAnimationBindings.h"

typedef GenericPropertyBindingT<16> RectTransformPropertyBinding;
void RegisterRectTransformProperties(RectTransformPropertyBinding& binding);

// The slot RectTransform curves bind through.
inline constexpr int32_t kRectTransformBindingCode = 28;

// Registers the binding with the animation module (nothing without one).
void RegisterRectTransformAnimationBinding();
