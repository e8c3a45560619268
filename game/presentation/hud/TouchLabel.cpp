#include "game/presentation/hud/TouchLabel.h"

#include "api/animation/Animation.h"
#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "api/physics2d/Collider2D.h"
#include "api/text/TextMesh.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/services/audio/SoundKit.h"
#include "game/presentation/screens/TextMeshLayout.h"

using RederEngine::Object;
using RederEngine::Vector3;

void TouchLabel::ctor()
{
    TouchTarget::ctor();
    maxWidth = 2.0f;
}

void TouchLabel::Start()
{
    Register();
    get_gameObject()->SetActive(false);
    baseScale = text->get_transform()->get_localScale();
}

void TouchLabel::Show(Ref<RederEngine::Collider2D> collider, Ref<System::String> message, bool wrap)
{
    if (IsShown() && collider.Get() == shownFor.Get())
    {
        Hide();
        return;
    }
    shownFor = collider;
    const RederEngine::Bounds b = collider->get_bounds();
    const Vector3 centre = b.get_center();
    cachedTransform->set_position({centre.x - b.get_size().x * 0.5f, centre.y, centre.z});
    Vector3 scale = baseScale;
    if (wrap)
        TextMeshLayout::WrapTextMesh(text, message, maxWidth);
    else
    {
        text->set_text(message);
        const float width = TextMeshLayout::MeasureText(text).x;
        if (width > maxWidth)
            scale = Vector3::Multiply(baseScale, maxWidth / width);
    }
    text->get_transform()->set_localScale(scale);
    get_gameObject()->SetActive(true);
    Present(showClip, showSound);
}

void TouchLabel::Hide()
{
    if (!Object::OperatorBool(animation))
        Close();
    Present(hideClip, hideSound);
}

void TouchLabel::Present(Ref<System::String> clip, uint32_t sound)
{
    if (Object::OperatorBool(animation))
        animation->Play(clip);
    AkSoundEngine::PostEvent(sound, Object::OperatorBool(soundSource) ? soundSource->get_gameObject() : get_gameObject());
}

bool TouchLabel::OnTouchBegan(Ref<TouchEventArgs> args)
{
    const bool taken = TouchTarget::OnTouchBegan(args);
    if (IsShown())
        Hide();
    return taken;
}

bool TouchLabel::IsShown()
{
    return get_gameObject()->get_activeSelf();
}

void TouchLabel::Close()
{
    get_gameObject()->SetActive(false);
}

void TouchLabel::CloseIfRegistered()
{
    if (Object::OperatorBool(cachedTransform))
        Close();
}

REDER_CLASS_BEGIN(TouchLabel, "", "TouchLabel")
    REDER_FIELD(text);
    REDER_FIELD(shownFor);
    REDER_FIELD(animation);
    REDER_FIELD(showClip);
    REDER_FIELD(hideClip);
    REDER_FIELD(showSound);
    REDER_FIELD(hideSound);
    REDER_FIELD(soundSource);
    REDER_FIELD(maxWidth);
    REDER_FIELD(baseScale);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Start);
    REDER_METHOD(Show);
    REDER_METHOD(Hide);
    REDER_METHOD(OnTouchBegan);
    REDER_METHOD(IsShown);
    REDER_METHOD(Close);
    REDER_METHOD(CloseIfRegistered);
REDER_CLASS_END()
