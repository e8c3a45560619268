#include "game/world/effects/ImageEffect.h"

#include "engine/scripting/runtime/ClassRegistration.h"

#include "api/core/Graphics.h"
#include "api/core/Time.h"

using RederEngine::Object;

void ImageEffect::SetMaterial(Ref<RederEngine::Material> value)
{
    material = value;
    if (Object::OperatorBool(value))
        shader = value->get_shader();
}

void ImageEffect::OnRenderImage(Ref<RederEngine::RenderTexture> source, Ref<RederEngine::RenderTexture> destination)
{
    if (!Object::OperatorBool(shader))
        return;
    if (!Object::OperatorBool(material))
        material = New<RederEngine::Material>(shader);
    if (!Object::CompareEngineObjects(material->get_shader().Get(), shader.Get()))
        material->set_shader(shader);
    RederEngine::Graphics::Blit(source, destination, material);
}

void UnscaledParticleStepper::Update()
{
    if (systems.Get() == nullptr)
        return;
    const float step = RederEngine::Time::get_unscaledDeltaTime();
    for (int32_t i = 0; i < systems->get_Length(); ++i)
        if (Object::OperatorBool((*systems)[i]))
            (*systems)[i]->Simulate(step, false, false, true);
}

REDER_CLASS_BEGIN(ImageEffect, "", "ImageEffect")
    REDER_FIELD(shader);
    REDER_FIELD(material);
    REDER_METHOD(SetMaterial);
    REDER_METHOD(OnRenderImage);
REDER_CLASS_END()

REDER_CLASS_BEGIN(UnscaledParticleStepper, "", "UnscaledParticleStepper")
    REDER_FIELD(systems);
    REDER_METHOD(Update);
REDER_CLASS_END()
