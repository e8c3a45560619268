// RederEngine.UI.ScrollRect ("UI/Scroll Rect"): moves a content rect behind a viewport by drags
// and the wheel, holds it in the view freely, elastically or clamped, coasts with inertia, reports
// its normalized position and drives and follows its scrollbars.
#pragma once
#include "api/core/RederEvent.h"
#include "api/core/math/Bounds.h"
#include "packages/ui-toolkit/core/LayoutInterfaces.h"
#include "packages/ui-toolkit/core/Scrollbar.h"
#include "packages/ui-toolkit/core/UIRebuildScheduler.h"

namespace RederEngine::UI
{
enum class ScrollMovement : int32_t
{
    Unrestricted = 0,
    Elastic = 1,
    Clamped = 2,
};

enum class BarVisibility : int32_t
{
    Permanent = 0,
    AutoHide = 1,
    AutoHideAndExpandViewport = 2,
};

class ScrollValueEvent final : public Events::RederEvent1<Vector2>
{
    REDER_CLASS(ScrollValueEvent, Events::RederEvent1<Vector2>);
};

class ScrollRect : public UIComponent,
                   public IPotentialDragListener,
                   public IBeginDragListener,
                   public IDragListener,
                   public IEndDragListener,
                   public IScrollListener,
                   public IRebuildElement,
                   public ILayoutSizeProvider,
                   public ILayoutContainer
{
    REDER_CLASS(ScrollRect, UIComponent);

    void ctor();

    Ref<RectTransform> get_content() { return m_Content; }
    void set_content(Ref<RectTransform> value) { m_Content = value; }
    bool get_horizontal() { return m_Horizontal; }
    void set_horizontal(bool value) { m_Horizontal = value; }
    bool get_vertical() { return m_Vertical; }
    void set_vertical(bool value) { m_Vertical = value; }
    ScrollMovement get_movementType() { return m_MovementType; }
    void set_movementType(ScrollMovement value) { m_MovementType = value; }
    float get_elasticity() { return m_Elasticity; }
    void set_elasticity(float value) { m_Elasticity = value; }
    bool get_inertia() { return m_Inertia; }
    void set_inertia(bool value) { m_Inertia = value; }
    float get_decelerationRate() { return m_DecelerationRate; }
    void set_decelerationRate(float value) { m_DecelerationRate = value; }
    float get_scrollSensitivity() { return m_ScrollSensitivity; }
    void set_scrollSensitivity(float value) { m_ScrollSensitivity = value; }
    Vector2 get_velocity() { return m_Velocity; }
    void set_velocity(Vector2 value) { m_Velocity = value; }
    Ref<RectTransform> get_viewport() { return m_Viewport; }
    // Forgets the cached view rect too, so that no caller works with a stale one.
    void set_viewport(Ref<RectTransform> value);
    Ref<Scrollbar> get_horizontalScrollbar() { return m_HorizontalScrollbar; }
    void set_horizontalScrollbar(Ref<Scrollbar> value);
    Ref<Scrollbar> get_verticalScrollbar() { return m_VerticalScrollbar; }
    void set_verticalScrollbar(Ref<Scrollbar> value);
    BarVisibility get_horizontalBarVisibility() { return m_HorizontalBarVisibility; }
    void set_horizontalBarVisibility(BarVisibility value);
    BarVisibility get_verticalBarVisibility() { return m_VerticalBarVisibility; }
    void set_verticalBarVisibility(BarVisibility value);
    float get_horizontalBarSpacing() { return m_HorizontalBarSpacing; }
    void set_horizontalBarSpacing(float value);
    float get_verticalBarSpacing() { return m_VerticalBarSpacing; }
    void set_verticalBarSpacing(float value);
    Ref<ScrollValueEvent> get_onValueChanged() { return m_OnValueChanged; }
    void set_onValueChanged(Ref<ScrollValueEvent> value) { m_OnValueChanged = value; }

    // The base test and a live content.
    bool IsActive() override;
    void MarkDirty();
    void MarkDirtyAndRecache();
    Ref<RectTransform> ViewRect();
    Ref<RectTransform> OwnRect();
    void StopMotion() { m_Velocity = Vector2{0, 0}; }
    Vector2 NormalizedPosition() { return Vector2{HorizontalNormalizedPosition(), VerticalNormalizedPosition()}; }
    void SetNormalizedPosition(Vector2 value);
    float HorizontalNormalizedPosition() { return NormalizedOnAxis(0); }
    void SetHorizontalNormalizedPosition(float value) { SetNormalizedAxis(value, 0); }
    float VerticalNormalizedPosition() { return NormalizedOnAxis(1); }
    void SetVerticalNormalizedPosition(float value) { SetNormalizedAxis(value, 1); }
    // Changes of 0.01 local units or less are ignored, and so is every value without a content.
    virtual void SetNormalizedAxis(float value, int32_t axis);
    virtual void MoveContent(Vector2 position);
    void ComputeBounds();
    Bounds ContentBoundsInView();
    void FitContentToView(Vector3& size, Vector3& centre, Vector2 pivot);
    Vector2 OutOfBoundsOffset(Vector2 delta);
    static float RubberBand(float overStretching, float viewSize);
    void SyncScrollbars(Vector2 offset);
    void RememberFrame();
    void EnsureLayoutBuilt();

    void HandlePotentialDrag(Ref<PointerEventRecord> record) override;
    void HandleBeginDrag(Ref<PointerEventRecord> record) override;
    void HandleDrag(Ref<PointerEventRecord> record) override;
    void HandleEndDrag(Ref<PointerEventRecord> record) override;
    void HandleScroll(Ref<PointerEventRecord> record) override;
    void Rebuild(RebuildStage stage) override;
    Ref<Transform> ElementTransform() override { return get_transform(); }
    void OnLayoutRebuilt() override {}
    void OnGraphicRebuilt() override {}
    bool HasBeenDestroyed() override { return IsDestroyed(); }

    // The scroll view has no layout size of its own; it drives the viewport and the bars.
    void CalculateInputHorizontal() override {}
    void CalculateInputVertical() override {}
    float MinWidth() override { return -1; }
    float PreferredWidth() override { return -1; }
    float FlexibleWidth() override { return -1; }
    float MinHeight() override { return -1; }
    float PreferredHeight() override { return -1; }
    float FlexibleHeight() override { return -1; }
    int32_t LayoutPriority() override { return -1; }
    // Widens the viewport into the room of bars in the expanding mode that are not needed.
    void DriveHorizontal() override;
    void DriveVertical() override;

    void CacheScrollbarLayout();
    // Outside play mode both are true, so bars are laid out as if needed.
    bool HorizontalScrollNeeded();
    bool VerticalScrollNeeded();
    void ApplyScrollbarVisibility();
    static void ShowBarIfNeeded(bool needed, bool axisEnabled, BarVisibility visibility, Ref<Scrollbar> bar);
    // Stretches each bar along the viewport, leaving room for the other bar when it is needed.
    void LayScrollbars();

    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override { MarkDirty(); }
    void LateUpdate();

    Ref<RectTransform> m_Content;
    bool m_Horizontal;
    bool m_Vertical;
    ScrollMovement m_MovementType;
    float m_Elasticity;
    bool m_Inertia;
    float m_DecelerationRate;
    float m_ScrollSensitivity;
    Ref<RectTransform> m_Viewport;
    Ref<Scrollbar> m_HorizontalScrollbar;
    Ref<Scrollbar> m_VerticalScrollbar;
    BarVisibility m_HorizontalBarVisibility;
    BarVisibility m_VerticalBarVisibility;
    float m_HorizontalBarSpacing;
    float m_VerticalBarSpacing;
    Ref<ScrollValueEvent> m_OnValueChanged;
    Vector2 dragStartCursor;
    Vector2 dragStartContentPosition;
    Ref<RectTransform> viewRectCache;
    Bounds contentBounds;
    Bounds viewBounds;
    Vector2 m_Velocity;
    bool dragging;
    bool scrolling;
    Vector2 lastContentPosition;
    Bounds lastContentBounds;
    Bounds lastViewBounds;
    bool layoutRebuiltOnce;
    Ref<RectTransform> ownRectCache;
    Ref<System::Array<Vector3>> cornerScratch;
    Ref<Events::RederAction1<float>> horizontalListener;
    Ref<Events::RederAction1<float>> verticalListener;
    Ref<RectTransform> horizontalBarRect;
    Ref<RectTransform> verticalBarRect;
    bool expandViewForHorizontalBar;
    bool expandViewForVerticalBar;
    float horizontalBarHeight;
    float verticalBarWidth;

private:
    float NormalizedOnAxis(int32_t axis);
    void ViewBoxes();
    void SetBar(Ref<Scrollbar>& stored, Ref<Scrollbar> value, const Ref<Events::RederAction1<float>>& listener);
};
} // namespace RederEngine::UI

REDER_ENUM(RederEngine::UI::ScrollMovement);
REDER_ENUM(RederEngine::UI::BarVisibility);
