// A level element that puts a post-processing effect with its material on the camera while its
// level runs, and takes it off again when the element goes.
#pragma once
#include "api/core/Material.h"
#include "game/session/wiring/ObjectOperationsElement.h"

class ImageEffect;

class CameraPostEffectElement final : public PointElement
{
    REDER_CLASS(CameraPostEffectElement, PointElement);
    void StartInLevel(Ref<LevelRuntime> runtime) override;
    void AddEffect();
    void RemoveEffect();
    void OnDestroy() { RemoveEffect(); }

    Ref<RederEngine::Material> material;
    Ref<ImageEffect> effect;
};
