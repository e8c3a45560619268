// ImageEffect: a camera image effect that draws the rendered image through a material made from
// its shader; without a shader the image passes untouched.
#pragma once
#include "api/core/Material.h"
#include "api/core/MonoBehaviour.h"
#include "api/core/RenderTexture.h"
#include "api/core/Shader.h"
#include "api/particles/ParticleSystem.h"

class ImageEffect final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ImageEffect, RederEngine::MonoBehaviour);
    void SetMaterial(Ref<RederEngine::Material> value);
    void OnRenderImage(Ref<RederEngine::RenderTexture> source, Ref<RederEngine::RenderTexture> destination);

    Ref<RederEngine::Shader> shader;
    Ref<RederEngine::Material> material;
};

// Steps particle systems on unscaled time, so that they move while the game is paused.
class UnscaledParticleStepper final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(UnscaledParticleStepper, RederEngine::MonoBehaviour);
    void Update();

    Ref<System::Array<RederEngine::ParticleSystem>> systems;
};
