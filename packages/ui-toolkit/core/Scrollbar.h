// RederEngine.UI.Scrollbar ("UI/Scrollbar"): a selectable that shows a position in [0, 1],
// optionally in steps, as a handle inside its track; dragging the handle, holding a press on the
// track (one handle size a frame toward the press), moves along its axis and code change it.
#pragma once
#include "api/core/RederEvent.h"
#include "packages/ui-toolkit/core/AxisControl.h"
#include "packages/ui-toolkit/core/Selectable.h"
#include "packages/ui-toolkit/core/UIRebuildScheduler.h"

namespace RederEngine::UI
{
enum class BarDirection : int32_t
{
    LeftToRight = 0,
    RightToLeft = 1,
    BottomToTop = 2,
    TopToBottom = 3,
};

enum class BarAxis : int32_t
{
    Horizontal = 0,
    Vertical = 1,
};

class ScrollbarValueEvent final : public Events::RederEvent1<float>
{
    REDER_CLASS(ScrollbarValueEvent, Events::RederEvent1<float>);
};

class Scrollbar : public Selectable, public IBeginDragListener, public IDragListener, public IPotentialDragListener, public IRebuildElement
{
    REDER_CLASS(Scrollbar, Selectable);

    void ctor();

    // With more than one step, the raw value rounded to the nearest step, halves to even.
    float get_value();
    void set_value(float input) { Set(input, true); }
    // Compares the old raw value with the new stepped one, so a set within a step notifies.
    void Set(float input, bool notify);
    float get_size() { return m_Size; }
    void set_size(float value);
    int32_t get_numberOfSteps() { return m_NumberOfSteps; }
    void set_numberOfSteps(int32_t value);
    Ref<RectTransform> get_handleRect() { return m_HandleRect; }
    void set_handleRect(Ref<RectTransform> value);
    BarDirection get_direction() { return m_Direction; }
    void set_direction(BarDirection value);
    void SetDirection(BarDirection value, bool includeRectLayouts);
    Ref<ScrollbarValueEvent> get_onValueChanged() { return m_OnValueChanged; }
    void set_onValueChanged(Ref<ScrollbarValueEvent> value) { m_OnValueChanged = value; }
    float StepSize() { return m_NumberOfSteps > 1 ? 1.0f / float(m_NumberOfSteps - 1) : 0.1f; }
    BarAxis Axis() { return IsHorizontal() ? BarAxis::Horizontal : BarAxis::Vertical; }
    bool IsHorizontal() { return DirectionIsHorizontal(int32_t(m_Direction)); }
    bool IsReversed() { return DirectionIsReversed(int32_t(m_Direction)); }
    void RefreshContainer();
    void PlaceHandle();
    void DragTo(Ref<PointerEventRecord> record);
    bool MayDrag(Ref<PointerEventRecord> record);
    Ref<System::Collections::IEnumerator> PageWhilePressed(Ref<PointerEventRecord> record);

    void HandlePotentialDrag(Ref<PointerEventRecord> record) override { record->useDragThreshold = false; }
    void HandleBeginDrag(Ref<PointerEventRecord> record) override;
    void HandleDrag(Ref<PointerEventRecord> record) override;
    void HandlePointerDown(Ref<PointerEventRecord> record) override;
    void HandlePointerUp(Ref<PointerEventRecord> record) override;
    void HandleMove(Ref<AxisEventRecord> record) override;
    Ref<Selectable> NeighbourLeft() override;
    Ref<Selectable> NeighbourRight() override;
    Ref<Selectable> NeighbourUp() override;
    Ref<Selectable> NeighbourDown() override;
    void Rebuild(RebuildStage) override {}
    Ref<Transform> ElementTransform() override { return get_transform(); }
    void OnLayoutRebuilt() override {}
    void OnGraphicRebuilt() override {}
    bool HasBeenDestroyed() override { return IsDestroyed(); }

    void OnEnable() override;
    void OnRectTransformDimensionsChange() override;

    Ref<RectTransform> m_HandleRect;
    BarDirection m_Direction;
    float m_Value;
    float m_Size;
    int32_t m_NumberOfSteps;
    Ref<ScrollbarValueEvent> m_OnValueChanged;
    Ref<RectTransform> container;
    Vector2 dragOffset;
    Ref<Coroutine> repeatRoutine;
    bool pressedNotDragging;

private:
};
} // namespace RederEngine::UI

REDER_ENUM(RederEngine::UI::BarDirection);
REDER_ENUM(RederEngine::UI::BarAxis);
