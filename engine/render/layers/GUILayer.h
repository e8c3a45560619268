// The camera component that draws the registered GUI elements by depth and answers which element
// lies under a screen point.
#pragma once
#include "engine/core/math/Rect.h"
#include "engine/core/math/Vector2.h"
#include "engine/objects/Behaviour.h"

class GUIElement;
struct ShaderPassContext;

class GUILayer : public Behaviour
{
    REDER_DECLARE_CLASS(GUILayer, Behaviour)
    REDER_DECLARE_TRANSFER()
public:
    explicit GUILayer(MemLabelId label) : Behaviour(label) {}

    void AddToManager() override {}
    void RemoveFromManager() override {}

    // Applies the pending registrations, then draws the elements whose layer is in the mask,
    // smallest local z first. The rectangle is the camera's screen pixel rectangle.
    void Render(uint32_t cullingMask, ShaderPassContext& context, const Rectf& pixelRect);
    // The topmost element under the screen point (largest local z, then lowest instance ID), or
    // null; elements on layer 2 are never hit.
    GUIElement* HitTest(const Vector2f& screenPosition);
};
