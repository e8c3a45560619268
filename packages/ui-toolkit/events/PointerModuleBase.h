// RederEngine.UI.PointerModuleBase: an input module that keeps one pointer record per touch and
// mouse button, fills them from the input source each frame, and sends hover and drag events.
// The mouse buttons' frames (pressed, released, both, unchanged) are kept in MouseFrameState.
#pragma once
#include "engine/scripting/runtime/ManagedDictionary.h"
#include "packages/ui-toolkit/events/InputModuleBase.h"

namespace RederEngine::UI
{
enum class ButtonFrameChange : int32_t
{
    Pressed = 0,
    Released = 1,
    PressedAndReleased = 2,
    Unchanged = 3,
};

class MouseButtonFrame final : public System::Object
{
    REDER_CLASS(MouseButtonFrame, System::Object);

    bool PressedThisFrame() { return change == ButtonFrameChange::Pressed || change == ButtonFrameChange::PressedAndReleased; }
    bool ReleasedThisFrame() { return change == ButtonFrameChange::Released || change == ButtonFrameChange::PressedAndReleased; }

    ButtonFrameChange change;
    Ref<PointerEventRecord> record;
};

class TrackedMouseButton final : public System::Object
{
    REDER_CLASS(TrackedMouseButton, System::Object);

    void ctor() { frame = New<MouseButtonFrame>(); }

    PointerButton button;
    Ref<MouseButtonFrame> frame;
};

class MouseFrameState final : public System::Object
{
    REDER_CLASS(MouseFrameState, System::Object);

    void ctor() { buttons = New<System::Collections::Generic::List<TrackedMouseButton>>(); }
    bool AnyPressesThisFrame();
    bool AnyReleasesThisFrame();
    // Appends an entry with an empty frame for a button not seen before.
    Ref<TrackedMouseButton> ButtonEntry(PointerButton button);
    void SetButton(PointerButton button, ButtonFrameChange change, Ref<PointerEventRecord> record);

    Ref<System::Collections::Generic::List<TrackedMouseButton>> buttons;
};

class PointerModuleBase : public InputModuleBase
{
    REDER_CLASS(PointerModuleBase, InputModuleBase);

    static constexpr int32_t kMouseLeftId = -1;
    static constexpr int32_t kMouseRightId = -2;
    static constexpr int32_t kMouseMiddleId = -3;

    void ctor();

    Ref<MouseFrameState> MouseState() { return MouseState(0); }
    // The three mouse records, refreshed and cast from the left one's position; the id is unused.
    virtual Ref<MouseFrameState> MouseState(int32_t id);
    virtual void ProcessHover(Ref<PointerEventRecord> record);
    virtual void ProcessDragging(Ref<PointerEventRecord> record);
    bool IsPointerOverObject(int32_t pointerId) override;

    // True when the record was made by this call.
    bool PointerRecordFor(int32_t id, Ref<PointerEventRecord>& record, bool create);
    void ForgetPointer(Ref<PointerEventRecord> record) { pointerRecords->Remove(record->pointerId); }
    Ref<PointerEventRecord> LastPointerRecord(int32_t id);
    Ref<PointerEventRecord> TouchRecord(Touch touch, bool& pressed, bool& released);
    static void CopyPointerState(Ref<PointerEventRecord> from, Ref<PointerEventRecord> to);
    ButtonFrameChange ButtonChangeOf(int32_t button);
    // A drag of exactly the threshold starts.
    static bool DragStarts(Vector2 pressPosition, Vector2 position, float threshold, bool useThreshold);
    void ReleaseAllPointers();
    void DropSelectionIfElsewhere(Ref<RederEngine::GameObject> over, Ref<EventRecord> record);
    Ref<System::String> ToString() override;

    Ref<System::Collections::Generic::Dictionary<int32_t, PointerEventRecord>> pointerRecords;
    Ref<MouseFrameState> mouseState;

protected:
    // Casts into the result cache and keeps the first live hit.
    void CastCurrent(Ref<PointerEventRecord> record);
    // The press steps, then the release steps, of one pointer; a touch enters what it pressed
    // and leaves when released, the mouse keeps hovering.
    void PressAndRelease(Ref<PointerEventRecord> record, bool pressed, bool released, bool touch);
    // Ends a drag the record is running, as a lost focus does.
    static void EndDragOf(Ref<PointerEventRecord> record);
    // Every direct touch through the module's press and release, then hovered and dragged, or
    // forgotten once released; false without touches.
    bool ProcessAllTouches();
    virtual void HandlePressAndRelease(Ref<PointerEventRecord> record, bool pressed, bool released) = 0;
};
} // namespace RederEngine::UI

REDER_ENUM(RederEngine::UI::ButtonFrameChange);
