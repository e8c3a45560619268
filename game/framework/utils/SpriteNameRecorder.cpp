#include "game/framework/utils/SpriteNameRecorder.h"

#include "api/core/GameObject.h"
#include "api/core/Renderer.h"
#include "api/core/Sprite.h"
#include "engine/scripting/runtime/ClassRegistration.h"

void SpriteNameRecorder::Start()
{
    Ref<RederEngine::SpriteRenderer> renderer = get_gameObject()->GetComponent<RederEngine::SpriteRenderer>();
    if (!RederEngine::Object::OperatorBool(renderer))
        return;
    Ref<RederEngine::Sprite> sprite = renderer->get_sprite();
    if (RederEngine::Object::OperatorBool(sprite))
        spriteName = sprite->get_name();
}

REDER_CLASS_BEGIN(SpriteNameRecorder, "", "SpriteNameRecorder")
    REDER_FIELD(spriteName);
    REDER_METHOD(Start);
REDER_CLASS_END()
