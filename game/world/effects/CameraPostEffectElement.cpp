#include "game/world/effects/CameraPostEffectElement.h"

#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/world/camera/CameraService.h"
#include "game/world/effects/ImageEffect.h"

using RederEngine::Object;

void CameraPostEffectElement::StartInLevel(Ref<LevelRuntime> runtime)
{
    AddEffect();
    PointElement::StartInLevel(runtime);
}

void CameraPostEffectElement::AddEffect()
{
    RemoveEffect();
    effect = CameraService::get_Instance()->get_gameObject()->AddComponent<ImageEffect>();
    effect->SetMaterial(material);
}

void CameraPostEffectElement::RemoveEffect()
{
    if (Object::OperatorBool(effect))
        Object::Destroy(effect);
    effect = nullptr;
}

REDER_CLASS_BEGIN(CameraPostEffectElement, "", "CameraPostEffectElement")
    REDER_FIELD(material);
    REDER_FIELD(effect);
    REDER_METHOD(AddEffect);
    REDER_METHOD(RemoveEffect);
    REDER_METHOD(OnDestroy);
REDER_CLASS_END()
