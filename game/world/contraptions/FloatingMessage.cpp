#include "game/world/contraptions/FloatingMessage.h"

#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "api/text/TextMesh.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/world/camera/CameraService.h"
#include "game/session/interfaces/FloatingTextService.h"
#include "game/framework/utils/CollectionUtil.h"

void FloatingMessage::ctor()
{
    duration = 3.0f;
    fadeTime = 0.3f;
    baseScale = 0.1f;
    baseColour = {1.0f, 1.0f, 1.0f, 1.0f};
    scaleFactor = 1.0f + kScaleSwing;
    alpha = 0.0f;
}

void FloatingMessage::Fade(float t, float fadeTime, float duration, float& factor, float& a)
{
    const float d = fadeTime / duration;
    if (t < d)
    {
        a = t / d;
        factor = (1.0f - a) * kScaleSwing + 1.0f;
    }
    else if (t < 1.0f - d)
    {
        a = 1.0f;
        factor = 1.0f;
    }
    else
    {
        const float f = (t - (1.0f - d)) / d;
        a = 1.0f - f;
        factor = f * kScaleSwing + 1.0f;
    }
}

void FloatingMessage::Step(float t)
{
    Fade(t, fadeTime, duration, scaleFactor, alpha);
    if (!RederEngine::Object::OperatorBool(text))
        return;
    Ref<RederEngine::Transform> transform = text->get_transform();
    transform->set_localPosition(CameraService::get_Instance()->get_LocalPosition() + offset);
    const float scale = baseScale * scaleFactor;
    transform->set_localScale({scale, scale, scale});
    RederEngine::Color colour = baseColour;
    colour.a = baseColour.a * alpha;
    text->set_color(colour);
}

void FloatingMessage::Finish()
{
    if (owner && owner->slots && owner->slots->IsValidIndex(slot))
        owner->slots->RemoveAt(slot);
    if (RederEngine::Object::OperatorBool(text))
        RederEngine::Object::Destroy(text->get_gameObject());
}

RederEngine::Color ColorPalette::GetColor(int32_t index)
{
    const int32_t length = CollectionUtil::LengthOrZero(colours);
    if (length == 0)
        ThrowNew<System::IndexOutOfRangeException>();
    return (*colours)[index % length];
}

REDER_CLASS_BEGIN(FloatingMessage, "", "FloatingMessage")
    REDER_FIELD(owner);
    REDER_FIELD(text);
    REDER_FIELD(slot);
    REDER_FIELD(offset);
    REDER_FIELD(duration);
    REDER_FIELD(fadeTime);
    REDER_FIELD(baseScale);
    REDER_FIELD(baseColour);
    REDER_FIELD(scaleFactor);
    REDER_FIELD(alpha);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Step);
    REDER_METHOD(Finish);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ColorPalette, "", "ColorPalette")
    REDER_FIELD(colours);
    REDER_METHOD(GetColor);
REDER_CLASS_END()

REDER_CLASS_BEGIN(IntEvent, "", "IntEvent")
    REDER_METHOD(Invoke);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ConfigAssetBase, "", "ConfigAssetBase")
REDER_CLASS_END()
