// A placed item of a decoration layout: where a prefab copy goes (position, rotation, a 2D scale),
// which prefab, its tint and its variant. A small stand-in until the layout records arrive.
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

    RederEngine::Vector3 position;
    RederEngine::Quaternion rotation;
    RederEngine::Vector2 scale;
};

class PlacedItem final : public PlacementTransform
{
    REDER_CLASS(PlacedItem, PlacementTransform);
    void ctor();

    int32_t prefabIndex;
    RederEngine::Color color;
    int32_t variant; // -1: none
};
