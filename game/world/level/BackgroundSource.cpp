#include "game/world/level/BackgroundSource.h"

#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/world/effects/EffectContainer.h"
#include "api/core/Transform.h"

Ref<RederEngine::Transform> BackgroundSource::Create(const Ref<BackgroundSource>& source, Ref<RederEngine::GameObject>& handle, RederEngine::Rect limits)
{
    handle = nullptr;
    if (!RederEngine::Object::OperatorBool(source) || !RederEngine::Object::OperatorBool(source->background))
        return nullptr;
    if (Ref<EffectContainer> effects = EffectContainer::Of(source->background); RederEngine::Object::OperatorBool(effects))
        effects->PrepareAll(nullptr);
    Ref<RederEngine::GameObject> made = Cast<RederEngine::GameObject>(RederEngine::Object::Instantiate(source->background));
    made->AddComponent<RederEngine::Rigidbody2D>()->set_bodyType(RederEngine::RigidbodyType2D::Static);
    Ref<BackgroundLimits> kept = made->AddComponent<BackgroundLimits>();
    kept->x = limits.m_XMin;
    kept->y = limits.m_YMin;
    kept->width = limits.m_Width;
    kept->height = limits.m_Height;
    handle = made;
    return made->get_transform();
}

REDER_CLASS_BEGIN(BackgroundLimits, "", "BackgroundLimits")
    REDER_FIELD(x);
    REDER_FIELD(y);
    REDER_FIELD(width);
    REDER_FIELD(height);
REDER_CLASS_END()

REDER_CLASS_BEGIN(BackgroundSource, "", "BackgroundSource")
    REDER_FIELD(background);
REDER_CLASS_END()
