// A placed item of a decoration layout: where a prefab copy goes (position, rotation, a 2D scale),
// which prefab (below 1024 a prefab slot, from 1024 a generator slot), its tint and its variant;
// and the placement arithmetic that puts a group's items into the layout's space.
#pragma once
#include "api/core/math/Color.h"
#include "api/core/math/Quaternion.h"
#include "api/core/math/Vector2.h"
#include "api/core/math/Vector3.h"
#include "engine/scripting/runtime/ClassRegistration.h"

class PlacementTransform : public System::Object
{
    REDER_CLASS(PlacementTransform, System::Object);
    void ctor();
    // The depth axis follows the absolute x scale, so a mirrored piece keeps a positive depth.
    RederEngine::Vector3 get_Scale3() const;
    void SetScale3(RederEngine::Vector3 value) { scale = {value.x, value.y}; }
    // This record becomes local placed inside parent.
    void Compose(Ref<PlacementTransform> parent, Ref<PlacementTransform> local);
    // Exact for uniform scale.
    Ref<PlacementTransform> Inverse() const;
    // The placement of world relative to parent.
    void ComposeInverse(Ref<PlacementTransform> parent, Ref<PlacementTransform> world) { Compose(parent->Inverse(), world); }

    RederEngine::Vector3 position;
    RederEngine::Quaternion rotation;
    RederEngine::Vector2 scale;
};

class PlacedItem final : public PlacementTransform
{
    REDER_CLASS(PlacedItem, PlacementTransform);
    static constexpr int32_t kFirstGeneratorIndex = 1024;
    void ctor();
    Ref<PlacedItem> Clone() const;
    void CopyFrom(const PlacedItem& other);

    int32_t prefabIndex;
    RederEngine::Color color;
    int32_t variant; // -1: none
};
