// RederEngine.GUILayer: the camera component that finds the legacy GUI element under a screen
// position, for the mouse-event dispatch. RederEngine.GUIElement is the base of those elements.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Vector2.h"
#include "api/core/math/Vector3.h"

namespace RederEngine
{
class GUIElement : public Behaviour
{
    REDER_CLASS(GUIElement, Behaviour);
};

class GUILayer final : public Behaviour
{
    REDER_CLASS(GUILayer, Behaviour);

    // z is dropped.
    Ref<GUIElement> HitTest(Vector3 screenPosition);
    // Null when no element is under the position.
    Ref<GUIElement> HitTest(Vector2 screenPosition);
};
} // namespace RederEngine
