// Small members of the effect family over other things than particles: a trail that shrinks away
// when stopped, a random turn about the view axis, and a renderer's visibility as the playing state.
#pragma once
#include "api/core/Renderer.h"
#include "game/framework/pools/EffectPart.h"
#include "game/framework/timing/GameAction.h"
#include "game/framework/timing/TargetAction.h"
#include "api/core/Transform.h"

class TrailEffect final : public EffectPart
{
    REDER_CLASS(TrailEffect, EffectPart);
    // Hidden until the first play.
    void Start();
    void Play() override;
    void Stop() override;
    void Pause() override { Stop(); }
    bool IsPlaying() override { return trail->get_isVisible(); }
    RederEngine::Color GetColor() override { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    // Leaves the trail as it is.
    void EndFade();
    void OnFadeStep(float progress);
    void OnFadeDone(Ref<System::Object> sender, Ref<ActionEventArgs> args);

    Ref<RederEngine::TrailRenderer> trail;
    Ref<CallbackAction> fade;
    float trailTime;
};

class RandomSpinEffect final : public EffectPart
{
    REDER_CLASS(RandomSpinEffect, EffectPart);
    void ctor() { maxAngle = 360.0f; }
    void Awake();
    void Play() override;
    RederEngine::Color GetColor() override { return {1.0f, 1.0f, 1.0f, 1.0f}; }

    Ref<RederEngine::Transform> target;
    float minAngle;
    float maxAngle;
};

class VisibilityEffect final : public EffectPart
{
    REDER_CLASS(VisibilityEffect, EffectPart);
    bool IsPlaying() override { return visual->get_isVisible(); }
    RederEngine::Color GetColor() override { return {1.0f, 1.0f, 1.0f, 1.0f}; }

    Ref<RederEngine::Renderer> visual;
};
