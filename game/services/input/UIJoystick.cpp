#include "game/services/input/UIJoystick.h"

#include <cmath>
#include "api/core/GameObject.h"
#include "api/ui/RectTransformUtility.h"
#include "packages/ui-toolkit/events/EventSystem.h"
#include "packages/ui-toolkit/events/PointerEventRecord.h"
#include "engine/scripting/runtime/ClassRegistration.h"

using RederEngine::Vector2;

JoystickPointer JoystickPointer::FromEvent(Ref<RederEngine::UI::PointerEventRecord> record)
{
    return {record->PressCamera(), record->position.x, record->position.y, 0.0f};
}

void UIJoystick::ctor()
{
    axes = kHorizontal | kVertical;
}

void UIJoystick::OnPointerDown(Vector2 local, Vector2 size)
{
    if (!get_enabled() || !get_gameObject()->get_activeInHierarchy())
        return;
    // The press itself reports nothing: the stick moves from the first drag on.
    Drag(local, size);
    dragging = true;
}

void UIJoystick::Drag(Vector2 local, Vector2 size)
{
    if (!dragging)
        return;
    // A rectangle without width or height has no offsets to measure: the stick stays at rest.
    const float x = size.x != 0.0f ? local.x / (size.x * 0.5f) : 0.0f;
    const float y = size.y != 0.0f ? local.y / (size.y * 0.5f) : 0.0f;
    SetInput(x, y);
}

void UIJoystick::OnPointerUp()
{
    dragging = false;
    SetInput(0.0f, 0.0f);
}

void UIJoystick::HandlePointerDown(Ref<RederEngine::UI::PointerEventRecord> record)
{
    if (!get_enabled() || !get_gameObject()->get_activeInHierarchy())
        return;
    if (RederEngine::Object::OperatorBool(record->GetEventSystem()))
        record->SetSelectedObject(get_gameObject());
    lastPointer = JoystickPointer::FromEvent(record);
    const Vector2 local = LocalPoint(record);
    OnPointerDown(local, rect->get_sizeDelta());
}

void UIJoystick::HandleDrag(Ref<RederEngine::UI::PointerEventRecord> record)
{
    if (!dragging)
        return;
    lastPointer = JoystickPointer::FromEvent(record);
    const Vector2 local = LocalPoint(record);
    Drag(local, rect->get_sizeDelta());
}

Vector2 UIJoystick::LocalPoint(const Ref<RederEngine::UI::PointerEventRecord>& record)
{
    if (!RederEngine::Object::OperatorBool(rect))
        rect = Cast<RederEngine::RectTransform>(get_transform());
    Vector2 local{};
    RederEngine::RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, record->position, record->PressCamera(), local);
    return local;
}

void UIJoystick::SetInput(float x, float y)
{
    if (!HasAxis(kHorizontal))
        x = 0.0f;
    else if (!HasAxis(kVertical))
        y = 0.0f;
    else if (dominantOnly)
    {
        if (std::abs(x) > std::abs(y))
            y = 0.0f;
        else
            x = 0.0f;
    }
    raw = {x, y};
    if (const float length = std::sqrt(x * x + y * y); length > 1.0f)
        raw = {x / length, y / length};
    if (valueChanged)
        valueChanged->Invoke(GetOutput());
}

Vector2 UIJoystick::GetOutput()
{
    const float length = std::sqrt(raw.x * raw.x + raw.y * raw.y);
    if (length < kDeadZone)
        return {0.0f, 0.0f};
    const float shaped = response ? response->Evaluate(length) : length;
    return {raw.x / length * shaped, raw.y / length * shaped};
}

REDER_VALUE_TYPE_BEGIN(JoystickPointer, "", "JoystickPointer")
    REDER_FIELD(camera);
    REDER_FIELD(x);
    REDER_FIELD(y);
    REDER_FIELD(z);
    REDER_METHOD(FromEvent);
REDER_VALUE_TYPE_END()

REDER_CLASS_BEGIN(UIJoystick::StickEvent, "", "StickEvent")
REDER_CLASS_END()

REDER_CLASS_BEGIN(UIJoystick, "", "UIJoystick")
    REDER_IMPLEMENTS(RederEngine::UI::IPointerDownListener);
    REDER_IMPLEMENTS(RederEngine::UI::IDragListener);
    REDER_IMPLEMENTS(RederEngine::UI::IPointerUpListener);
    REDER_CONSTRUCTOR(void());
    REDER_FIELD(axes);
    REDER_FIELD(dominantOnly);
    REDER_FIELD(raw);
    REDER_FIELD(response);
    REDER_FIELD(valueChanged);
    REDER_FIELD_ACCESS(dragging, kFieldPrivate);
    REDER_FIELD_ACCESS(rect, kFieldPrivate);
    REDER_FIELD_ACCESS(lastPointer, kFieldPrivate);
    REDER_METHOD(OnPointerUp);
    REDER_METHOD(HandlePointerDown);
    REDER_METHOD(HandleDrag);
    REDER_METHOD(HandlePointerUp);
    REDER_METHOD(ResetDrag);
    REDER_METHOD(OnDisable);
    REDER_METHOD(get_IsDragging);
    REDER_METHOD(get_LastPointer);
    REDER_METHOD(HasAxis);
    REDER_METHOD(SetInput);
    REDER_METHOD(GetOutput);
REDER_CLASS_END()
