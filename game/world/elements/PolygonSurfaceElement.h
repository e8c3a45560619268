// The polygon surface element and the element that keeps collider groups apart.
#pragma once
#include "api/physics2d/Collider2D.h"
#include "game/world/elements/PolygonElement.h"

// Components whose own objects' colliders belong together.
class ColliderGroup final : public System::Object
{
    REDER_CLASS(ColliderGroup, System::Object);
    Ref<System::Array<RederEngine::Component>> members;
};

// At its start, every collider of a group stops colliding with those of every other group;
// colliders within a group keep colliding. Members without a collider are skipped.
class IgnoreCollisionElement final : public PointElement
{
    REDER_CLASS(IgnoreCollisionElement, PointElement);
    void Start();
    Ref<System::String> get_ClassText() override;

    Ref<System::Array<ColliderGroup>> groups;
};

// A solid polygon collider made at level start under its target, or the level; input 0 enables
// it, any other input disables it.
class PolygonSurfaceElement final : public PolygonElement
{
    REDER_CLASS(PolygonSurfaceElement, PolygonElement);
    static constexpr int32_t kUnderRoot = 1;

    bool HasFlag(int32_t mask) { return (flags & mask) != 0; }
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
    void StartInSpace(Ref<LevelSpace> space) override;
    Ref<System::String> get_ClassText() override;

    int32_t layer;
    int32_t flags;
    // Handed to the collider's ground surface.
    Ref<RederEngine::Object> surface;
    Ref<RederEngine::PolygonCollider2D> collider;
};
