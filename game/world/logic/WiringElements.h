// Small point elements that route, relay, split or apply numbered inputs.
#pragma once
#include "game/session/wiring/LevelElement.h"
#include "game/session/wiring/ObjectOperationsElement.h"

// Sends each input to the selected target. Two inputs past the base id steer it: +12573 selects
// the rounded value, +12574 toggles the selection off (a negative selection), and the next
// ordinary input then goes to every target once and restores the selection.
class InputRouterElement final : public PointElement
{
    REDER_CLASS(InputRouterElement, PointElement);
    static constexpr int32_t kSelectInput = 12573;
    static constexpr int32_t kToggleInput = 12574;
    // A selection past the targets is an out-of-range error.
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;

    Ref<System::Array<LevelElement>> routeTargets;
    int32_t selectedTarget;
    int32_t routeBaseId;
};

// Every input unchanged to one target, with its reply.
class InputRelayElement final : public PointElement
{
    REDER_CLASS(InputRelayElement, PointElement);
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;

    Ref<LevelElement> relayTarget;
};

// Applies its inputs to a transform: 1 position, 2-4 local x/y/z, 5/6 activate or deactivate,
// 7 fires output 0 with the position, 8 moves by the value, 9 answers the position, 10 re-parents
// keeping the world pose, 11 adds a kinematic interpolated body (output 1 and the reply); any
// other input takes a new transform.
class TransformControlElement final : public PointElement
{
    REDER_CLASS(TransformControlElement, PointElement);
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
    Ref<RederEngine::Object> get_Extra() { return extra; }
    void set_Extra(Ref<RederEngine::Object> value) { extra = value; }

    Ref<RederEngine::Transform> controlledTransform;
    Ref<RederEngine::Object> extra;
};

// Any input's 3D vector fires x, y and z on outputs 0, 1 and 2.
class VectorSplitElement final : public PointElement
{
    REDER_CLASS(VectorSplitElement, PointElement);
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
    Ref<RederEngine::Object> get_Extra() { return extra; }
    void set_Extra(Ref<RederEngine::Object> value) { extra = value; }

    Ref<RederEngine::Object> extra;
};
