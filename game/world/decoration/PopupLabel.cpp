#include "game/world/decoration/PopupLabel.h"

#include <cmath>
#include "api/core/GameObject.h"
#include "api/core/RectTransform.h"
#include "game/services/audio/SoundKit.h"

using RederEngine::Vector3;

void LineTrail::Awake()
{
    line->set_positionCount(2);
    history = New<System::Collections::Generic::Queue<Vector3>>();
}

void LineTrail::LateUpdate()
{
    const Vector3 current = followed->get_localPosition();
    history->Enqueue(current);
    while (history->get_Count() > kKept)
        history->Dequeue();
    const Ref<RederEngine::Transform> parent = followed->get_parent();
    const Vector3 origin = RederEngine::Object::OperatorBool(parent) ? parent->get_position() : Vector3{0.0f, 0.0f, 0.0f};
    line->SetPosition(0, Vector3::Add(origin, current));
    line->SetPosition(1, Vector3::Add(origin, history->Peek()));
}

void PopupLabel::Show(Ref<RederEngine::Object> target, Ref<System::String> text, bool wrap, float x, float y)
{
    if (get_IsShown() && currentTarget.Get() == target.Get())
    {
        HideAnimated();
        return;
    }
    currentTarget = target;
    Ref<RederEngine::Transform> transform = get_transform();
    transform->set_position({x, y, transform->get_position().z});
    label->SetHorizontalOverflow(wrap ? RederEngine::HorizontalWrapMode::Wrap : RederEngine::HorizontalWrapMode::Overflow);
    label->SetText(text);
    float scale = 1.0f;
    if (!wrap)
    {
        const float preferred = label->PreferredWidth();
        const float width = label->GetRectTransform()->get_rect().m_Width;
        if (preferred > width)
            scale = width / preferred;
    }
    label->get_transform()->set_localScale({scale, scale, scale});
    get_gameObject()->SetActive(true);
    if (RederEngine::Object::OperatorBool(animation))
        animation->Play(showClip);
    PostSound(showSound);
}

void PopupLabel::HideAnimated()
{
    // Without a hide animation to end it, the bubble goes at once.
    if (RederEngine::Object::OperatorBool(animation))
        animation->Play(hideClip);
    else
        get_gameObject()->SetActive(false);
    PostSound(hideSound);
}

void PopupLabel::Hide()
{
    if (get_IsShown())
        get_gameObject()->SetActive(false);
}

void PopupLabel::PostSound(uint32_t id)
{
    if (RederEngine::Object::OperatorBool(soundSource))
        AkSoundEngine::PostEvent(id, soundSource->get_gameObject());
}

REDER_CLASS_BEGIN(LineTrail, "", "LineTrail")
    REDER_FIELD(line);
    REDER_FIELD(followed);
    REDER_FIELD_ACCESS(history, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Awake);
    REDER_METHOD(LateUpdate);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PopupLabel, "", "PopupLabel")
    REDER_FIELD(label);
    REDER_FIELD(currentTarget);
    REDER_FIELD(animation);
    REDER_FIELD(showClip);
    REDER_FIELD(hideClip);
    REDER_FIELD(soundSource);
    REDER_FIELD(showSound);
    REDER_FIELD(hideSound);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Show);
    REDER_METHOD(Hide);
    REDER_METHOD(HideNow);
    REDER_METHOD(Close);
    REDER_METHOD(get_IsShown);
    REDER_METHOD(PostSound);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PlaceableForwarder, "", "PlaceableForwarder")
    REDER_IMPLEMENTS(IPlaceable);
    REDER_FIELD(target);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_Target);
    REDER_METHOD(set_Target);
    REDER_METHOD(Prepare);
    REDER_METHOD(get_Transform);
    REDER_METHOD(GetColor);
    REDER_METHOD(SetColor);
REDER_CLASS_END()
