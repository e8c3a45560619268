// RederEngine.GUIClip: the managed face of the native clip stack, and RederEngine.ScrollViewState,
// kept per scroll area between passes (the wheel's scroll position reaches the next pass).
#pragma once
#include "api/core/math/Matrix4x4.h"
#include "api/core/math/Rect.h"
#include "api/core/math/Vector2.h"
#include "engine/scripting/runtime/ManagedObject.h"

namespace RederEngine
{
class GUIClip final : public System::Object
{
    REDER_CLASS(GUIClip, System::Object);

    static Rect get_visibleRect();
    static void Push(Rect screenRect, Vector2 scrollOffset, Vector2 renderOffset, bool resetOffset);
    static void Internal_Push(Rect screenRect, Vector2 scrollOffset, Vector2 renderOffset, bool resetOffset);
    static void Pop();
    // The user matrix of the GUI; a singular one is refused with an error and the old one kept.
    static Matrix4x4 GetMatrix();
    static void SetMatrix(Matrix4x4 matrix);
};

class ScrollViewState final : public System::Object
{
    REDER_CLASS(ScrollViewState, System::Object);

    void ctor() {}

    Rect position;
    Rect visibleRect;
    Rect viewRect;
    Vector2 scrollPosition;
    // The wheel moved scrollPosition: the next pass takes it instead of the caller's.
    bool apply;
};
} // namespace RederEngine
