// The device's safe-area insets as fractions of the host's root view, in a y-up frame: the first
// pair is the offset of the safe area's top-left corner (left / width, -top / height), the second
// the offset of its bottom-right corner (-right / width, bottom / height).
#pragma once
#include "api/core/math/Rect.h"
#include "api/core/math/Vector2.h"
#include "engine/scripting/runtime/ClassRegistration.h"

struct SafeAreaInsets
{
    float left;
    float top;
    float right;
    float bottom;

    static SafeAreaInsets Current();
    // Current scaled by the screen's size in pixels.
    static SafeAreaInsets CurrentPixels();
    // (left x width, top x height, right x width, bottom x height).
    SafeAreaInsets Scaled(RederEngine::Vector2 size) const { return {left * size.x, top * size.y, right * size.x, bottom * size.y}; }
    SafeAreaInsets Scaled(const RederEngine::Rect& rect) const { return Scaled(RederEngine::Vector2{rect.m_Width, rect.m_Height}); }
};
REDER_VALUE_TYPE(SafeAreaInsets);

inline SafeAreaInsets operator*(const SafeAreaInsets& insets, RederEngine::Vector2 size)
{
    return insets.Scaled(size);
}
inline SafeAreaInsets operator*(RederEngine::Vector2 size, const SafeAreaInsets& insets)
{
    return insets.Scaled(size);
}
