#include "game/presentation/controls/TouchPad.h"

#include <string>
#include "api/core/Debug.h"
#include "api/core/Time.h"
#include "api/ui/RectTransformUtility.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/framework/utils/CollectionUtil.h"

void TouchPad::HandlePointerDown(Ref<PointerEventRecord> record)
{
    if (pressed)
        return;
    pressed = true;
    pointerEvent = record;
    pressTime = RederEngine::Time::get_realtimeSinceStartup();
    const RederEngine::Vector2 at = LocalPoint(record);
    tracker->Begin(at.x, at.y);
    ShowKnob(at, false);
}

void TouchPad::HandleDrag(Ref<PointerEventRecord> record)
{
    const RederEngine::Vector2 at = LocalPoint(record);
    ShowKnob(at, tracker->Move(at.x, at.y, kTapLimit));
}

void TouchPad::HandlePointerUp(Ref<PointerEventRecord>)
{
    if (!pressed)
        return;
    pressed = false;
    pointerEvent = nullptr;
    tracker->End(kTapWindow);
    // The knob goes with the finger.
    if (RederEngine::Object::OperatorBool(knob))
        knob->ReleaseAll();
}

void TouchPad::Update()
{
    tracker->CheckHold(kTapWindow);
    if (pressed)
        HandleDrag(pointerEvent);
}

void TouchPad::Send(int32_t index, float x, float y)
{
    if (!RederEngine::Object::OperatorBool(receiver))
        return;
    const RederEngine::Vector2 at = tracker->get_Current();
    receiver->Show(index, at.x, at.y, x, y);
}

RederEngine::Vector2 TouchPad::LocalPoint(const Ref<PointerEventRecord>& record)
{
    RederEngine::Vector2 local{0.0f, 0.0f};
    RederEngine::RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, record->position, record->PressCamera(), local);
    return local;
}

void TouchPad::ShowKnob(RederEngine::Vector2 at, bool swiped)
{
    if (!RederEngine::Object::OperatorBool(knob))
        return;
    knob->ReleaseAll();
    knob->Show(at.x, at.y, swiped ? 1.0f : 0.0f, 0.0f, swiped ? 0.0f : 1.0f, 1.0f);
}

Ref<System::Object> TouchPad::InvokeByName(Ref<System::Object> target, Ref<System::String> methodName, Ref<System::Array<System::Object>> arguments)
{
    const int32_t count = CollectionUtil::LengthOrZero(arguments);
    std::vector<ManagedClass*> types(size_t(count), nullptr);
    std::vector<void*> values(size_t(count), nullptr);
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<System::Object> argument = (*arguments)[i];
        // A null argument has no type to match a parameter by.
        types[size_t(i)] = argument ? argument->GetManagedClass() : System::Object::ClassOf();
        values[size_t(i)] = argument.Get();
    }
    ManagedMethod* method = target && methodName ? FindManagedMethodWithParameterTypes(target->GetManagedClass(), methodName->ToUtf8().c_str(), types.data(), count)
                                                 : nullptr;
    if (method == nullptr || !ManagedMethodIsInstance(method))
    {
        RederEngine::Debug::LogError(Str(("no method " + (methodName ? methodName->ToUtf8() : std::string("(null)")) + " with these arguments to call").c_str()));
        return nullptr;
    }
    System::Object* exception = nullptr;
    System::Object* result = InvokeManagedMethod(method, target.Get(), values.data(), count, &exception, true);
    if (exception != nullptr)
        ThrowManagedException(static_cast<System::Exception*>(exception));
    return result;
}

void TouchPad::LogPointer(Ref<System::Object> subject, RederEngine::Vector2 position, Ref<System::Object> other)
{
    auto text = [](const Ref<System::Object>& value) { return value ? value->ToString()->ToUtf8() : std::string("null"); };
    const std::string line = std::to_string(RederEngine::Time::get_time()) + ": " + text(subject) + " at (" + std::to_string(position.x) + ", " +
                             std::to_string(position.y) + ") " + text(other);
    RederEngine::Debug::Log(Str(line.c_str()));
}

REDER_CLASS_BEGIN(TouchPad, "", "TouchPad")
    REDER_IMPLEMENTS(RederEngine::UI::IPointerDownListener);
    REDER_IMPLEMENTS(RederEngine::UI::IDragListener);
    REDER_IMPLEMENTS(RederEngine::UI::IPointerUpListener);
    REDER_IMPLEMENTS(RederEngine::UI::IPotentialDragListener);
    REDER_FIELD(radius);
    REDER_FIELD(rect);
    REDER_FIELD_ACCESS(tracker, kFieldPrivate);
    REDER_FIELD(knob);
    REDER_FIELD(receiver);
    REDER_FIELD_ACCESS(pressTime, kFieldPrivate);
    REDER_FIELD_ACCESS(pointerEvent, kFieldPrivate);
    REDER_FIELD_ACCESS(pressed, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(HandlePointerDown);
    REDER_METHOD(HandleDrag);
    REDER_METHOD(HandlePointerUp);
    REDER_METHOD(HandlePotentialDrag);
    REDER_METHOD(Update);
    REDER_METHOD(Send);
    REDER_METHOD(SetTracker);
    REDER_METHOD(InvokeByName);
    REDER_METHOD(LogPointer);
REDER_CLASS_END()
