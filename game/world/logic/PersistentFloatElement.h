#pragma once
#include "game/session/progress/IPersistentState.h"
#include "game/world/elements/PlacedPointElements.h"

// Inputs: 1 set, 2 add, 3 subtract, 4 add one, 5 get, others fire; every input replies the value.
class FloatElement : public PointElement
{
    REDER_CLASS(FloatElement, PointElement);
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> input) override;
    Ref<System::String> get_ClassText() override;

    float value;
};

// A float that a level snapshot keeps; its position 1 fires on the third frame after start and
// after each restore, so listeners placed in the same level hear the value once they are ready.
class PersistentFloatElement final : public FloatElement, public IPersistentState
{
    REDER_CLASS(PersistentFloatElement, FloatElement);
    static constexpr int32_t kFramesBeforeFiring = 3;
    void Start();
    void Update();
    Ref<System::Object> GetState() override { return Box(value); }
    void SetState(Ref<System::Object> state) override;
    int32_t BitCount() override { return 0; }
    void WriteBits(Ref<System::Array<bool>>, int32_t&) override {}
    void ReadBits(Ref<System::Array<bool>>, int32_t&) override {}

    int32_t framesSinceStart;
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
