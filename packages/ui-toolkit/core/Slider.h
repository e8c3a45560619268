// RederEngine.UI.Slider ("UI/Slider"): a selectable that picks a number between a minimum and a
// maximum by dragging its handle, pressing its track, moves along its axis or code, and shows it
// through the anchors of a fill and a handle (or a filled image's amount).
#pragma once
#include "api/core/RederEvent.h"
#include "packages/ui-toolkit/core/Image.h"
#include "packages/ui-toolkit/core/AxisControl.h"
#include "packages/ui-toolkit/core/Selectable.h"
#include "packages/ui-toolkit/core/UIRebuildScheduler.h"

namespace RederEngine::UI
{
enum class SliderDirection : int32_t
{
    LeftToRight = 0,
    RightToLeft = 1,
    BottomToTop = 2,
    TopToBottom = 3,
};

enum class SliderAxis : int32_t
{
    Horizontal = 0,
    Vertical = 1,
};

class SliderValueEvent final : public Events::RederEvent1<float>
{
    REDER_CLASS(SliderValueEvent, Events::RederEvent1<float>);
};

class Slider : public Selectable, public IDragListener, public IPotentialDragListener, public IRebuildElement
{
    REDER_CLASS(Slider, Selectable);

    void ctor();

    // Whole numbers round half to even (2.5 gives 2, 3.5 gives 4).
    virtual float get_value();
    virtual void set_value(float input) { Set(input, true); }
    // Clamped, then rounded for whole numbers; an unchanged value notifies nothing.
    virtual void Set(float input, bool notify);
    float get_normalizedValue();
    void set_normalizedValue(float t);
    Ref<RectTransform> get_fillRect() { return m_FillRect; }
    void set_fillRect(Ref<RectTransform> value);
    Ref<RectTransform> get_handleRect() { return m_HandleRect; }
    void set_handleRect(Ref<RectTransform> value);
    SliderDirection get_direction() { return m_Direction; }
    void set_direction(SliderDirection value);
    void SetDirection(SliderDirection value, bool includeRectLayouts);
    float get_minValue() { return m_MinValue; }
    void set_minValue(float value);
    float get_maxValue() { return m_MaxValue; }
    void set_maxValue(float value);
    bool get_wholeNumbers() { return m_WholeNumbers; }
    void set_wholeNumbers(bool value);
    Ref<SliderValueEvent> get_onValueChanged() { return m_OnValueChanged; }
    void set_onValueChanged(Ref<SliderValueEvent> value) { m_OnValueChanged = value; }
    float StepSize() { return m_WholeNumbers ? 1.0f : (m_MaxValue - m_MinValue) * 0.1f; }
    SliderAxis Axis() { return IsHorizontal() ? SliderAxis::Horizontal : SliderAxis::Vertical; }
    bool IsHorizontal() { return DirectionIsHorizontal(int32_t(m_Direction)); }
    bool IsReversed() { return DirectionIsReversed(int32_t(m_Direction)); }
    float ClampValue(float input);
    void RefreshReferences();
    void ApplyVisuals();
    void DragTo(Ref<PointerEventRecord> record, Ref<Camera> camera);
    bool MayDrag(Ref<PointerEventRecord> record);

    void HandlePotentialDrag(Ref<PointerEventRecord> record) override { record->useDragThreshold = false; }
    void HandlePointerDown(Ref<PointerEventRecord> record) override;
    void HandleDrag(Ref<PointerEventRecord> record) override;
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
    void OnDidApplyAnimationProperties() override;

    Ref<RectTransform> m_FillRect;
    Ref<RectTransform> m_HandleRect;
    SliderDirection m_Direction;
    float m_MinValue;
    float m_MaxValue;
    bool m_WholeNumbers;
    float m_Value;
    Ref<SliderValueEvent> m_OnValueChanged;
    Ref<Image> fillImage;
    Ref<Transform> fillTransform;
    Ref<RectTransform> fillContainer;
    Ref<Transform> handleTransform;
    Ref<RectTransform> handleContainer;
    Vector2 dragOffset;

private:
    void Notify(float value);
    // A move across the axis, or towards a neighbour, navigates; else it steps the value.
};
} // namespace RederEngine::UI

REDER_ENUM(RederEngine::UI::SliderDirection);
REDER_ENUM(RederEngine::UI::SliderAxis);
