// Logic elements that hold or pass along one value: a float, a stored object, a world point, a
// get-then-fire relay and a placeholder that only marks a place.
#pragma once
#include "game/levels/elements/PlacedPointElements.h"

// Inputs: 1 set, 2 add, 3 subtract, 4 add one, 5 get, others fire; every input replies the value.
class FloatElement : public PointElement
{
    REDER_CLASS(FloatElement, PointElement);
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> input) override;
    Ref<System::String> get_ClassText() override;

    float value;
};

// Input 0 stores anything, 2 replies it, the others fire it on output 0.
class StorageElement final : public PointElement
{
    REDER_CLASS(StorageElement, PointElement);
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;

    Ref<System::Object> stored;
};

// Its point in the world through its target's transform; without a live target the point itself.
class WorldPointElement final : public AttachedElement
{
    REDER_CLASS(WorldPointElement, AttachedElement);
    float get_Z() override { return z; }
    void set_Z(float value) override { z = value; }
    RederEngine::Vector3 GetPoint();
    // 0 fires the point on output 0, 1 replies it.
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;

    float z;
};

// Fires the value on output 0, then that firing's reply on output 1; replies the second reply.
class GetAndFireElement final : public PointElement
{
    REDER_CLASS(GetAndFireElement, PointElement);
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
};

class PlaceholderElement final : public PointElement
{
    REDER_CLASS(PlaceholderElement, PointElement);
};
