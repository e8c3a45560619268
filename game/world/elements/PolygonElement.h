// An attached element shaped by a designer-drawn polygon, whose corners sit relative to the
// element's point; its kinds build the polygon's collider at level start.
#pragma once
#include "api/physics2d/Collider2D.h"
#include "game/world/elements/PlacedPointElements.h"

class PolygonElement : public AttachedElement
{
    REDER_CLASS(PolygonElement, AttachedElement);
    // Kinds call this first, then build their collider.
    void StartInSpace(Ref<LevelSpace> space) override { (void)space; }
    // A new object under the parent at the element's point (z 0) and rotation.
    Ref<RederEngine::PolygonCollider2D> CreatePolygonCollider(Ref<RederEngine::Transform> parent, int32_t layer, bool isTrigger);
    // The closed outline as (from, to) pairs, the last corner joining the first; none below three.
    Ref<System::Array<RederEngine::Vector3>> GetOutlineLines();
    void DrawOutlineGizmo();

    Ref<System::Array<RederEngine::Vector2>> points;
};
