// A pose-animated object as an effect: starts one of its animations, or queues a listed run of
// them, optionally after a delay, and hands stop, pause, colour and the queries to the target.
#pragma once
#include "game/framework/pools/EffectPart.h"
#include "game/characters/pose/PoseMeshRenderer.h"

class WaitAction;

class PoseAnimationEffect final : public EffectPart
{
    REDER_CLASS(PoseAnimationEffect, EffectPart);
    static constexpr int32_t kPlayOne = 0;
    static constexpr int32_t kQueueAll = 1;

    void ctor() { stateValue = 0.5f; }
    // Only engine objects; anything else is an invalid cast.
    void set_Target(Ref<System::Object> value);
    Ref<IPoseAnimator> get_Animator();
    // A target on this object, or none, becomes this object's pose animator.
    void Awake();
    void Play() override;
    void Stop() override;
    void Pause() override;
    bool IsPlaying() override;
    bool IsLooping() override;
    RederEngine::Color GetColor() override { return get_Animator()->get_Color(); }
    void SetColor(RederEngine::Color color) override { get_Animator()->SetColor(color.r, color.g, color.b, color.a); }
    void StartNow();
    int32_t PickIndex();

    Ref<RederEngine::Object> target;
    int32_t mode;
    Ref<System::Array<int32_t>> indices;
    float delay;
    float stateValue;
    Ref<WaitAction> pending;

private:
    Ref<RederEngine::Behaviour> get_TargetBehaviour();
    void EndPending();
};
