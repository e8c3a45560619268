// The second placeable forwarder on its invoker base, and the clip duration query.
#pragma once
#include "api/core/Renderer.h"
#include "game/world/contraptions/AnimationStepPlayer.h"
#include "game/world/decoration/Placeable.h"

// The component base of the second placeable forwarder.
class InvokerBase : public RederEngine::MonoBehaviour
{
    REDER_CLASS(InvokerBase, RederEngine::MonoBehaviour);
};

// The same forwarding on the invoker base.
class PlaceableForwarderB final : public InvokerBase, public IPlaceable
{
    REDER_CLASS(PlaceableForwarderB, InvokerBase);
    Ref<IPlaceable> get_Target() { return RederEngine::Object::OperatorBool(target) ? Cast<IPlaceable>(target) : nullptr; }
    void set_Target(Ref<System::Object> value) { target = Cast<RederEngine::Object>(value); }
    void Prepare() override { get_Target()->Prepare(); }
    Ref<RederEngine::Transform> get_Transform() override { return get_Target()->get_Transform(); }
    RederEngine::Color GetColor() override { return get_Target()->GetColor(); }
    void SetColor(RederEngine::Color value) override { get_Target()->SetColor(value); }

    Ref<RederEngine::Object> target;
};

// How long a step of the clip player takes to play, boxed as seconds.
class ClipDurationQuery final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ClipDurationQuery, RederEngine::MonoBehaviour);
    // From the start fraction to the clip's end (or back to its start for a negative speed); the
    // whole clip without a start fraction. Null for a clip the animation lacks.
    Ref<System::Object> Get(int32_t index);
    static float PlayTime(float length, float startFraction, float speed);

    Ref<AnimationStepPlayer> player;
};
