#include "packages/ui-toolkit/events/TouchInputModule.h"

#include <string>
#include "api/core/ScriptAttributes.h"
#include "api/core/SerializationAttributes.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "packages/ui-toolkit/events/EventSystem.h"

namespace RederEngine::UI
{
void TouchInputModule::Tick()
{
    if (!eventSystem->IsFocused())
    {
        EndDragOf(inputPointerEvent);
        inputPointerEvent = nullptr;
    }
    lastMousePosition = mousePosition;
    mousePosition = Input()->MousePosition();
}

bool TouchInputModule::WantsActivation()
{
    if (!PointerModuleBase::WantsActivation())
        return false;
    if (forceModuleActive)
        return true;
    if (UsesMouseAsTouch())
    {
        const float dx = mousePosition.x - lastMousePosition.x, dy = mousePosition.y - lastMousePosition.y;
        return Input()->MouseButtonDown(0) || dx * dx + dy * dy > 0;
    }
    return Input()->TouchCount() > 0;
}

void TouchInputModule::RunFrame()
{
    if (UsesMouseAsTouch())
        SimulateTouchFromMouse();
    else
        ProcessTouches();
}

void TouchInputModule::HandlePressAndRelease(Ref<PointerEventRecord> record, bool pressed, bool released)
{
    PressAndRelease(record, pressed, released, true);
    if (pressed || released)
        inputPointerEvent = record;
}

void TouchInputModule::SimulateTouchFromMouse()
{
    Ref<MouseButtonFrame> frame = MouseState(0)->ButtonEntry(PointerButton::Left)->frame;
    if (frame->PressedThisFrame())
        frame->record->delta = Vector2{0, 0};
    HandlePressAndRelease(frame->record, frame->PressedThisFrame(), frame->ReleasedThisFrame());
    if (Input()->MouseButtonHeld(0))
    {
        ProcessHover(frame->record);
        ProcessDragging(frame->record);
    }
}

Ref<System::String> TouchInputModule::ToString()
{
    std::string text = UsesMouseAsTouch() ? "Input: Faked" : "Input: Touch";
    if (UsesMouseAsTouch())
    {
        if (Ref<PointerEventRecord> mouse = LastPointerRecord(kMouseLeftId); mouse.Get() != nullptr)
            text += "\n" + mouse->ToString()->ToUtf8();
    }
    else
        for (System::Collections::Generic::KeyValuePair<int32_t, PointerEventRecord> entry : *pointerRecords)
            if (entry.value.Get() != nullptr)
                text += "\n" + std::to_string(entry.key) + " " + entry.value->ToString()->ToUtf8();
    return Str(text.c_str());
}

REDER_CLASS_BEGIN(TouchInputModule, "RederEngine.UI", "TouchInputModule")
    d.Attribute<AddComponentMenu>("Event/Touch Input Module");
    REDER_FIELD_ACCESS(lastMousePosition, kFieldPrivate);
    REDER_FIELD_ACCESS(mousePosition, kFieldPrivate);
    REDER_FIELD_ACCESS(inputPointerEvent, kFieldPrivate);
    REDER_FIELD_ACCESS(forceModuleActive, kFieldPrivate).Attribute<SerializeField>().Attribute<Serialization::FormerlySerializedAs<"m_AllowActivationOnStandalone">>();
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Tick);
    REDER_METHOD(IsSupported);
    REDER_METHOD(WantsActivation);
    REDER_METHOD(Deactivate);
    REDER_METHOD(RunFrame);
    REDER_METHOD(HandlePressAndRelease);
    REDER_METHOD(ProcessTouches);
    REDER_METHOD(UsesMouseAsTouch);
    REDER_METHOD(SimulateTouchFromMouse);
    REDER_METHOD(get_forceModuleActive);
    REDER_METHOD(set_forceModuleActive);
    REDER_METHOD(get_allowActivationOnStandalone);
    REDER_METHOD(set_allowActivationOnStandalone);
REDER_CLASS_END()
} // namespace RederEngine::UI
