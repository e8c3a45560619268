#include "packages/ui-toolkit/core/ScrollRect.h"

#include <cmath>
#include <limits>
#include "api/core/Application.h"
#include "api/core/GameObject.h"
#include "api/core/ScriptAttributes.h"
#include "api/core/SerializationAttributes.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "api/core/math/Mathf.h"
#include "api/ui/Canvas.h"
#include "api/ui/RectTransformUtility.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "packages/ui-toolkit/core/LayoutRebuildRequest.h"
#include "packages/ui-toolkit/core/Liveness.h"

namespace RederEngine::UI
{
namespace
{
float& OnAxis(Vector2& v, int32_t axis) { return axis == 0 ? v.x : v.y; }
float& OnAxis(Vector3& v, int32_t axis) { return axis == 0 ? v.x : v.y; }
float At(Vector3 v, int32_t axis) { return axis == 0 ? v.x : v.y; }
float At(Vector2 v, int32_t axis) { return axis == 0 ? v.x : v.y; }
Vector2 Flat(Vector3 v) { return Vector2{v.x, v.y}; }
bool NearlySame(Vector2 a, Vector2 b) { return Vector2::OperatorEquals(a, b); }
} // namespace

void ScrollRect::ctor()
{
    m_Horizontal = m_Vertical = true;
    m_MovementType = ScrollMovement::Elastic;
    m_Elasticity = 0.1f;
    m_Inertia = true;
    m_DecelerationRate = 0.135f;
    m_ScrollSensitivity = 1.0f;
    m_OnValueChanged = New<ScrollValueEvent>();
    cornerScratch = System::Array<Vector3>::New(4);
    horizontalListener = Events::RederAction1<float>::FromLambda([self = Ref<ScrollRect>(this)](float value) { self->SetNormalizedAxis(value, 0); });
    verticalListener = Events::RederAction1<float>::FromLambda([self = Ref<ScrollRect>(this)](float value) { self->SetNormalizedAxis(value, 1); });
    UIComponent::ctor();
}

bool ScrollRect::IsActive() { return UIComponent::IsActive() && IsAlive(m_Content); }

void ScrollRect::set_viewport(Ref<RectTransform> value)
{
    m_Viewport = value;
    viewRectCache = nullptr;
    MarkDirtyAndRecache();
}

void ScrollRect::SetBar(Ref<Scrollbar>& stored, Ref<Scrollbar> value, const Ref<Events::RederAction1<float>>& listener)
{
    if (IsAlive(stored))
        stored->get_onValueChanged()->RemoveCallback(listener);
    stored = value;
    if (IsAlive(stored))
        stored->get_onValueChanged()->AddCallback(listener);
    MarkDirtyAndRecache();
}

void ScrollRect::set_horizontalScrollbar(Ref<Scrollbar> value) { SetBar(m_HorizontalScrollbar, value, horizontalListener); }
void ScrollRect::set_verticalScrollbar(Ref<Scrollbar> value) { SetBar(m_VerticalScrollbar, value, verticalListener); }

// A visibility change redoes the bar layout; a spacing change only the layout.
void ScrollRect::set_horizontalBarVisibility(BarVisibility value)
{
    m_HorizontalBarVisibility = value;
    MarkDirtyAndRecache();
}

void ScrollRect::set_verticalBarVisibility(BarVisibility value)
{
    m_VerticalBarVisibility = value;
    MarkDirtyAndRecache();
}

void ScrollRect::set_horizontalBarSpacing(float value)
{
    m_HorizontalBarSpacing = value;
    MarkDirty();
}

void ScrollRect::set_verticalBarSpacing(float value)
{
    m_VerticalBarSpacing = value;
    MarkDirty();
}

void ScrollRect::MarkDirty()
{
    if (IsActive())
        LayoutRebuildRequest::RequestLayout(OwnRect());
}

void ScrollRect::MarkDirtyAndRecache()
{
    if (!IsActive())
        return;
    UIRebuildScheduler::TryQueueLayoutRebuild(this);
    LayoutRebuildRequest::RequestLayout(OwnRect());
}

Ref<RectTransform> ScrollRect::ViewRect()
{
    if (!IsAlive(viewRectCache))
        viewRectCache = IsAlive(m_Viewport) ? m_Viewport : OwnRect();
    return viewRectCache;
}

Ref<RectTransform> ScrollRect::OwnRect()
{
    if (!IsAlive(ownRectCache))
        ownRectCache = Cast<RectTransform>(get_transform());
    return ownRectCache;
}

void ScrollRect::SetNormalizedPosition(Vector2 value)
{
    SetNormalizedAxis(value.x, 0);
    SetNormalizedAxis(value.y, 1);
}

Bounds ScrollRect::ContentBoundsInView()
{
    if (!IsAlive(m_Content))
        return Bounds{};
    m_Content->GetWorldCorners(cornerScratch);
    const Matrix4x4 toView = ViewRect()->get_worldToLocalMatrix();
    const float big = std::numeric_limits<float>::max();
    Vector3 min{big, big, big}, max{-big, -big, -big};
    for (int32_t i = 0; i < 4; ++i)
    {
        const Vector3 p = toView.TransformPointAffine((*cornerScratch)[i]);
        min = Vector3::ComponentMin(p, min);
        max = Vector3::ComponentMax(p, max);
    }
    Bounds bounds{min, Vector3{0, 0, 0}};
    bounds.Encapsulate(max);
    return bounds;
}

void ScrollRect::FitContentToView(Vector3& size, Vector3& centre, Vector2 pivot)
{
    const Vector3 viewSize = viewBounds.get_size();
    for (int32_t axis = 0; axis < 2; ++axis)
    {
        const float excess = At(viewSize, axis) - OnAxis(size, axis);
        if (excess <= 0)
            continue;
        OnAxis(centre, axis) -= excess * (OnAxis(pivot, axis) - 0.5f);
        OnAxis(size, axis) = At(viewSize, axis);
    }
}

void ScrollRect::ComputeBounds()
{
    ViewBoxes();
    if (!IsAlive(m_Content))
        return;
    Vector3 size = contentBounds.get_size(), centre = contentBounds.get_center();
    FitContentToView(size, centre, m_Content->get_pivot());
    contentBounds.set_size(size);
    contentBounds.set_center(centre);
}

Vector2 ScrollRect::OutOfBoundsOffset(Vector2 delta)
{
    Vector2 offset{0, 0};
    if (m_MovementType == ScrollMovement::Unrestricted)
        return offset;
    Vector2 contentMin = Flat(contentBounds.get_min()), contentMax = Flat(contentBounds.get_max());
    const Vector2 viewMin = Flat(viewBounds.get_min()), viewMax = Flat(viewBounds.get_max());
    if (m_Horizontal)
    {
        contentMin.x += delta.x;
        contentMax.x += delta.x;
        if (viewMin.x < contentMin.x)
            offset.x = viewMin.x - contentMin.x;
        else if (viewMax.x > contentMax.x)
            offset.x = viewMax.x - contentMax.x;
    }
    if (m_Vertical)
    {
        contentMin.y += delta.y;
        contentMax.y += delta.y;
        if (viewMax.y > contentMax.y)
            offset.y = viewMax.y - contentMax.y;
        else if (viewMin.y < contentMin.y)
            offset.y = viewMin.y - contentMin.y;
    }
    return offset;
}

float ScrollRect::RubberBand(float overStretching, float viewSize)
{
    return (1 - 1 / (std::abs(overStretching) * 0.55f / viewSize + 1)) * viewSize * (overStretching >= 0 ? 1.0f : -1.0f);
}

void ScrollRect::MoveContent(Vector2 position)
{
    const Vector2 current = m_Content->get_anchoredPosition();
    if (!m_Horizontal)
        position.x = current.x;
    if (!m_Vertical)
        position.y = current.y;
    if (Vector2{position.x - current.x, position.y - current.y}.get_squaredLength() < 1e-10f)
        return;
    m_Content->set_anchoredPosition(position);
    ComputeBounds();
}

float ScrollRect::NormalizedOnAxis(int32_t axis)
{
    ComputeBounds();
    const float content = At(contentBounds.get_size(), axis), view = At(viewBounds.get_size(), axis);
    const float contentMin = At(contentBounds.get_min(), axis), viewMin = At(viewBounds.get_min(), axis);
    if (content <= view || Mathf::NearlyEqual(content, view))
        return viewMin > contentMin ? 1.0f : 0.0f;
    return (viewMin - contentMin) / (content - view);
}

void ScrollRect::SetNormalizedAxis(float value, int32_t axis)
{
    if (!IsAlive(m_Content))
        return;
    EnsureLayoutBuilt();
    ComputeBounds();
    const float hidden = At(contentBounds.get_size(), axis) - At(viewBounds.get_size(), axis);
    const float target = At(viewBounds.get_min(), axis) - value * hidden;
    Vector3 local = m_Content->get_localPosition();
    const float newLocal = OnAxis(local, axis) + target - At(contentBounds.get_min(), axis);
    if (std::abs(OnAxis(local, axis) - newLocal) <= 0.01f)
        return;
    OnAxis(local, axis) = newLocal;
    m_Content->set_localPosition(local);
    OnAxis(m_Velocity, axis) = 0;
    ComputeBounds();
}

void ScrollRect::SyncScrollbars(Vector2 offset)
{
    const Vector3 contentSize = contentBounds.get_size(), viewSize = viewBounds.get_size();
    if (IsAlive(m_HorizontalScrollbar))
    {
        m_HorizontalScrollbar->set_size(contentSize.x > 0 ? std::clamp((viewSize.x - std::abs(offset.x)) / contentSize.x, 0.0f, 1.0f) : 1.0f);
        m_HorizontalScrollbar->set_value(HorizontalNormalizedPosition());
    }
    if (IsAlive(m_VerticalScrollbar))
    {
        m_VerticalScrollbar->set_size(contentSize.y > 0 ? std::clamp((viewSize.y - std::abs(offset.y)) / contentSize.y, 0.0f, 1.0f) : 1.0f);
        m_VerticalScrollbar->set_value(VerticalNormalizedPosition());
    }
}

void ScrollRect::RememberFrame()
{
    lastContentPosition = IsAlive(m_Content) ? m_Content->get_anchoredPosition() : Vector2{0, 0};
    lastViewBounds = viewBounds;
    lastContentBounds = contentBounds;
}

void ScrollRect::EnsureLayoutBuilt()
{
    if (!layoutRebuiltOnce && !UIRebuildScheduler::InLayoutPass())
        Canvas::ForceWillRender();
}

void ScrollRect::HandlePotentialDrag(Ref<PointerEventRecord> record)
{
    if (record->button == PointerButton::Left)
        m_Velocity = Vector2{0, 0};
}

void ScrollRect::HandleBeginDrag(Ref<PointerEventRecord> record)
{
    if (record->button != PointerButton::Left || !IsActive())
        return;
    ComputeBounds();
    dragStartCursor = Vector2{0, 0};
    RectTransformUtility::ScreenPointToLocalPointInRectangle(ViewRect(), record->position, record->PressCamera(), dragStartCursor);
    dragStartContentPosition = m_Content->get_anchoredPosition();
    dragging = true;
}

void ScrollRect::HandleDrag(Ref<PointerEventRecord> record)
{
    if (record->button != PointerButton::Left || !IsActive())
        return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(ViewRect(), record->position, record->PressCamera(), local))
        return;
    ComputeBounds();
    Vector2 position{dragStartContentPosition.x + local.x - dragStartCursor.x, dragStartContentPosition.y + local.y - dragStartCursor.y};
    const Vector2 anchored = m_Content->get_anchoredPosition();
    const Vector2 offset = OutOfBoundsOffset(Vector2{position.x - anchored.x, position.y - anchored.y});
    position = Vector2{position.x + offset.x, position.y + offset.y};
    if (m_MovementType == ScrollMovement::Elastic)
    {
        const Vector3 viewSize = viewBounds.get_size();
        if (offset.x != 0)
            position.x -= RubberBand(offset.x, viewSize.x);
        if (offset.y != 0)
            position.y -= RubberBand(offset.y, viewSize.y);
    }
    MoveContent(position);
}

void ScrollRect::HandleEndDrag(Ref<PointerEventRecord> record)
{
    if (record->button == PointerButton::Left)
        dragging = false;
}

void ScrollRect::HandleScroll(Ref<PointerEventRecord> record)
{
    if (!IsActive())
        return;
    EnsureLayoutBuilt();
    ComputeBounds();
    Vector2 delta{record->scrollDelta.x, -record->scrollDelta.y};
    if (m_Vertical && !m_Horizontal)
    {
        if (std::abs(delta.x) > std::abs(delta.y))
            delta.y = delta.x;
        delta.x = 0;
    }
    if (m_Horizontal && !m_Vertical)
    {
        if (std::abs(delta.y) > std::abs(delta.x))
            delta.x = delta.y;
        delta.y = 0;
    }
    if (record->IsScrolling())
        scrolling = true;
    const Vector2 anchored = m_Content->get_anchoredPosition();
    Vector2 position{anchored.x + delta.x * m_ScrollSensitivity, anchored.y + delta.y * m_ScrollSensitivity};
    if (m_MovementType == ScrollMovement::Clamped)
    {
        const Vector2 offset = OutOfBoundsOffset(Vector2{position.x - anchored.x, position.y - anchored.y});
        position = Vector2{position.x + offset.x, position.y + offset.y};
    }
    MoveContent(position);
    ComputeBounds();
}

void ScrollRect::Rebuild(RebuildStage stage)
{
    if (stage == RebuildStage::BeforeLayout)
        CacheScrollbarLayout();
    if (stage != RebuildStage::AfterLayout)
        return;
    ComputeBounds();
    SyncScrollbars(Vector2{0, 0});
    RememberFrame();
    layoutRebuiltOnce = true;
}

void ScrollRect::LateUpdate()
{
    if (!IsAlive(m_Content))
        return;
    EnsureLayoutBuilt();
    ComputeBounds();
    const float dt = Time::get_unscaledDeltaTime();
    Vector2 offset = OutOfBoundsOffset(Vector2{0, 0});
    if (!dragging && (!NearlySame(offset, Vector2{0, 0}) || !NearlySame(m_Velocity, Vector2{0, 0})))
    {
        const Vector2 anchored = m_Content->get_anchoredPosition();
        Vector2 position = anchored;
        for (int32_t axis = 0; axis < 2; ++axis)
        {
            float& speed = OnAxis(m_Velocity, axis);
            if (m_MovementType == ScrollMovement::Elastic && OnAxis(offset, axis) != 0)
            {
                const float smoothTime = scrolling ? m_Elasticity * 3 : m_Elasticity;
                const float from = At(anchored, axis);
                OnAxis(position, axis) = Mathf::DampTowards(from, from + OnAxis(offset, axis), speed, smoothTime, std::numeric_limits<float>::infinity(), dt);
                if (std::abs(speed) < 1)
                    speed = 0;
            }
            else if (m_Inertia)
            {
                speed *= std::pow(m_DecelerationRate, dt);
                if (std::abs(speed) < 1)
                    speed = 0;
                OnAxis(position, axis) += speed * dt;
            }
            else
                speed = 0;
        }
        if (m_MovementType == ScrollMovement::Clamped)
        {
            offset = OutOfBoundsOffset(Vector2{position.x - anchored.x, position.y - anchored.y});
            position = Vector2{position.x + offset.x, position.y + offset.y};
        }
        MoveContent(position);
    }
    // A paused clock or a first frame gives no step to measure a velocity over.
    if (dragging && m_Inertia && dt > 0)
    {
        const Vector2 anchored = m_Content->get_anchoredPosition();
        const Vector2 measured{(anchored.x - lastContentPosition.x) / dt, (anchored.y - lastContentPosition.y) / dt};
        m_Velocity = Vector2::LerpClamped(m_Velocity, measured, dt * 10);
    }
    if (!Bounds::OperatorEquals(viewBounds, lastViewBounds) || !Bounds::OperatorEquals(contentBounds, lastContentBounds) ||
        !NearlySame(m_Content->get_anchoredPosition(), lastContentPosition))
    {
        SyncScrollbars(offset);
        UISystemProfilerApi::AddMarker(Str("ScrollRect.value"), this);
        m_OnValueChanged->Invoke(NormalizedPosition());
        RememberFrame();
    }
    scrolling = false;
    ApplyScrollbarVisibility();
}

void ScrollRect::CacheScrollbarLayout()
{
    horizontalBarRect = IsAlive(m_HorizontalScrollbar) ? Cast<RectTransform>(m_HorizontalScrollbar->get_transform()) : nullptr;
    verticalBarRect = IsAlive(m_VerticalScrollbar) ? Cast<RectTransform>(m_VerticalScrollbar->get_transform()) : nullptr;
    const Ref<Transform> own = get_transform();
    const bool allChildren = ViewRect()->get_parent() == own && (!IsAlive(horizontalBarRect) || horizontalBarRect->get_parent() == own) &&
                             (!IsAlive(verticalBarRect) || verticalBarRect->get_parent() == own);
    expandViewForHorizontalBar = allChildren && IsAlive(horizontalBarRect) && m_HorizontalBarVisibility == BarVisibility::AutoHideAndExpandViewport;
    expandViewForVerticalBar = allChildren && IsAlive(verticalBarRect) && m_VerticalBarVisibility == BarVisibility::AutoHideAndExpandViewport;
    horizontalBarHeight = IsAlive(horizontalBarRect) ? horizontalBarRect->get_rect().m_Height : 0;
    verticalBarWidth = IsAlive(verticalBarRect) ? verticalBarRect->get_rect().m_Width : 0;
}

bool ScrollRect::HorizontalScrollNeeded()
{
    return !Application::get_isPlaying() || contentBounds.get_size().x > viewBounds.get_size().x + 0.01f;
}

bool ScrollRect::VerticalScrollNeeded()
{
    return !Application::get_isPlaying() || contentBounds.get_size().y > viewBounds.get_size().y + 0.01f;
}

void ScrollRect::ApplyScrollbarVisibility()
{
    ShowBarIfNeeded(VerticalScrollNeeded(), m_Vertical, m_VerticalBarVisibility, m_VerticalScrollbar);
    ShowBarIfNeeded(HorizontalScrollNeeded(), m_Horizontal, m_HorizontalBarVisibility, m_HorizontalScrollbar);
}

void ScrollRect::ShowBarIfNeeded(bool needed, bool axisEnabled, BarVisibility visibility, Ref<Scrollbar> bar)
{
    if (!IsAlive(bar))
        return;
    const bool wanted = visibility == BarVisibility::Permanent ? axisEnabled : needed;
    Ref<GameObject> object = bar->get_gameObject();
    if (object->get_activeSelf() != wanted)
        object->SetActive(wanted);
}

// The view box without the content's fit to the view, as the layout sees it.
void ScrollRect::ViewBoxes()
{
    const Rect view = ViewRect()->get_rect();
    viewBounds = Bounds{Vector3{view.get_center().x, view.get_center().y, 0}, Vector3{view.m_Width * 0.5f, view.m_Height * 0.5f, 0}};
    contentBounds = ContentBoundsInView();
}

void ScrollRect::DriveHorizontal()
{
    if (!expandViewForHorizontalBar && !expandViewForVerticalBar)
        return;
    Ref<RectTransform> view = ViewRect();
    view->set_anchorMin(Vector2{0, 0});
    view->set_anchorMax(Vector2{1, 1});
    view->set_sizeDelta(Vector2{0, 0});
    view->set_anchoredPosition(Vector2{0, 0});
    LayoutRebuildRequest::RebuildLayoutNow(m_Content);
    ViewBoxes();
    if (expandViewForVerticalBar && VerticalScrollNeeded())
    {
        view->set_sizeDelta(Vector2{-(verticalBarWidth + m_VerticalBarSpacing), view->get_sizeDelta().y});
        LayoutRebuildRequest::RebuildLayoutNow(m_Content);
        ViewBoxes();
    }
    if (expandViewForHorizontalBar && HorizontalScrollNeeded())
    {
        view->set_sizeDelta(Vector2{view->get_sizeDelta().x, -(horizontalBarHeight + m_HorizontalBarSpacing)});
        ViewBoxes();
    }
    // The horizontal bar's room can make vertical scrolling necessary after all.
    const Vector2 delta = view->get_sizeDelta();
    if (expandViewForVerticalBar && VerticalScrollNeeded() && delta.x == 0 && delta.y < 0)
        view->set_sizeDelta(Vector2{-(verticalBarWidth + m_VerticalBarSpacing), delta.y});
}

void ScrollRect::DriveVertical()
{
    LayScrollbars();
    ViewBoxes();
}

void ScrollRect::LayScrollbars()
{
    if (expandViewForVerticalBar && IsAlive(m_HorizontalScrollbar) && IsAlive(horizontalBarRect))
    {
        const Vector2 anchorMin = horizontalBarRect->get_anchorMin(), anchorMax = horizontalBarRect->get_anchorMax();
        horizontalBarRect->set_anchorMin(Vector2{0, anchorMin.y});
        horizontalBarRect->set_anchorMax(Vector2{1, anchorMax.y});
        horizontalBarRect->set_anchoredPosition(Vector2{0, horizontalBarRect->get_anchoredPosition().y});
        const float width = VerticalScrollNeeded() ? -(verticalBarWidth + m_VerticalBarSpacing) : 0;
        horizontalBarRect->set_sizeDelta(Vector2{width, horizontalBarRect->get_sizeDelta().y});
    }
    if (expandViewForHorizontalBar && IsAlive(m_VerticalScrollbar) && IsAlive(verticalBarRect))
    {
        const Vector2 anchorMin = verticalBarRect->get_anchorMin(), anchorMax = verticalBarRect->get_anchorMax();
        verticalBarRect->set_anchorMin(Vector2{anchorMin.x, 0});
        verticalBarRect->set_anchorMax(Vector2{anchorMax.x, 1});
        verticalBarRect->set_anchoredPosition(Vector2{verticalBarRect->get_anchoredPosition().x, 0});
        const float height = HorizontalScrollNeeded() ? -(horizontalBarHeight + m_HorizontalBarSpacing) : 0;
        verticalBarRect->set_sizeDelta(Vector2{verticalBarRect->get_sizeDelta().x, height});
    }
}

void ScrollRect::OnEnable()
{
    UIComponent::OnEnable();
    if (IsAlive(m_HorizontalScrollbar))
        m_HorizontalScrollbar->get_onValueChanged()->AddCallback(horizontalListener);
    if (IsAlive(m_VerticalScrollbar))
        m_VerticalScrollbar->get_onValueChanged()->AddCallback(verticalListener);
    UIRebuildScheduler::TryQueueLayoutRebuild(this);
    MarkDirty();
}

void ScrollRect::OnDisable()
{
    UIRebuildScheduler::DequeueElement(this);
    if (IsAlive(m_HorizontalScrollbar))
        m_HorizontalScrollbar->get_onValueChanged()->RemoveCallback(horizontalListener);
    if (IsAlive(m_VerticalScrollbar))
        m_VerticalScrollbar->get_onValueChanged()->RemoveCallback(verticalListener);
    scrolling = layoutRebuiltOnce = false;
    m_Velocity = Vector2{0, 0};
    LayoutRebuildRequest::RequestLayout(OwnRect());
    UIComponent::OnDisable();
}

REDER_CLASS_BEGIN(ScrollValueEvent, "RederEngine.UI", "ScrollValueEvent")
    d.Flags(kTypeAttributeSerializable);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(ScrollRect, "RederEngine.UI", "ScrollRect")
    d.Attribute<AddComponentMenu>("UI/Scroll Rect");
    d.Attribute<RequireComponent<RectTransform>>();
    REDER_IMPLEMENTS(IPotentialDragListener);
    REDER_IMPLEMENTS(IBeginDragListener);
    REDER_IMPLEMENTS(IDragListener);
    REDER_IMPLEMENTS(IEndDragListener);
    REDER_IMPLEMENTS(IScrollListener);
    REDER_IMPLEMENTS(IRebuildElement);
    REDER_IMPLEMENTS(ILayoutSizeProvider);
    REDER_IMPLEMENTS(ILayoutContainer);
    REDER_IMPLEMENTS(ILayoutDriver);
    REDER_FIELD_ACCESS(m_Content, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_Horizontal, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_Vertical, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_MovementType, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_Elasticity, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_Inertia, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_DecelerationRate, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_ScrollSensitivity, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_Viewport, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_HorizontalScrollbar, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_VerticalScrollbar, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_HorizontalBarVisibility, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_VerticalBarVisibility, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_HorizontalBarSpacing, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_VerticalBarSpacing, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_OnValueChanged, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(dragStartCursor, kFieldPrivate);
    REDER_FIELD_ACCESS(dragStartContentPosition, kFieldPrivate);
    REDER_FIELD_ACCESS(viewRectCache, kFieldPrivate);
    REDER_FIELD_ACCESS(contentBounds, kFieldPrivate);
    REDER_FIELD_ACCESS(viewBounds, kFieldPrivate);
    REDER_FIELD_ACCESS(m_Velocity, kFieldPrivate);
    REDER_FIELD_ACCESS(dragging, kFieldPrivate);
    REDER_FIELD_ACCESS(scrolling, kFieldPrivate);
    REDER_FIELD_ACCESS(lastContentPosition, kFieldPrivate);
    REDER_FIELD_ACCESS(lastContentBounds, kFieldPrivate);
    REDER_FIELD_ACCESS(lastViewBounds, kFieldPrivate);
    REDER_FIELD_ACCESS(layoutRebuiltOnce, kFieldPrivate);
    REDER_FIELD_ACCESS(ownRectCache, kFieldPrivate);
    REDER_FIELD_ACCESS(cornerScratch, kFieldPrivate);
    REDER_FIELD_ACCESS(horizontalListener, kFieldPrivate);
    REDER_FIELD_ACCESS(verticalListener, kFieldPrivate);
    REDER_FIELD_ACCESS(horizontalBarRect, kFieldPrivate);
    REDER_FIELD_ACCESS(verticalBarRect, kFieldPrivate);
    REDER_FIELD_ACCESS(expandViewForHorizontalBar, kFieldPrivate);
    REDER_FIELD_ACCESS(expandViewForVerticalBar, kFieldPrivate);
    REDER_FIELD_ACCESS(horizontalBarHeight, kFieldPrivate);
    REDER_FIELD_ACCESS(verticalBarWidth, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_content);
    REDER_METHOD(set_content);
    REDER_METHOD(get_horizontal);
    REDER_METHOD(set_horizontal);
    REDER_METHOD(get_vertical);
    REDER_METHOD(set_vertical);
    REDER_METHOD(get_movementType);
    REDER_METHOD(set_movementType);
    REDER_METHOD(get_elasticity);
    REDER_METHOD(set_elasticity);
    REDER_METHOD(get_inertia);
    REDER_METHOD(set_inertia);
    REDER_METHOD(get_decelerationRate);
    REDER_METHOD(set_decelerationRate);
    REDER_METHOD(get_scrollSensitivity);
    REDER_METHOD(set_scrollSensitivity);
    REDER_METHOD(get_velocity);
    REDER_METHOD(set_velocity);
    REDER_METHOD(get_viewport);
    REDER_METHOD(set_viewport);
    REDER_METHOD(get_horizontalScrollbar);
    REDER_METHOD(set_horizontalScrollbar);
    REDER_METHOD(get_verticalScrollbar);
    REDER_METHOD(set_verticalScrollbar);
    REDER_METHOD(get_horizontalBarVisibility);
    REDER_METHOD(set_horizontalBarVisibility);
    REDER_METHOD(get_verticalBarVisibility);
    REDER_METHOD(set_verticalBarVisibility);
    REDER_METHOD(get_horizontalBarSpacing);
    REDER_METHOD(set_horizontalBarSpacing);
    REDER_METHOD(get_verticalBarSpacing);
    REDER_METHOD(set_verticalBarSpacing);
    REDER_METHOD(get_onValueChanged);
    REDER_METHOD(set_onValueChanged);
    REDER_METHOD(IsActive);
    REDER_METHOD(MarkDirty);
    REDER_METHOD(MarkDirtyAndRecache);
    REDER_METHOD(NormalizedPosition);
    REDER_METHOD(SetNormalizedPosition);
    REDER_METHOD(HorizontalNormalizedPosition);
    REDER_METHOD(SetHorizontalNormalizedPosition);
    REDER_METHOD(VerticalNormalizedPosition);
    REDER_METHOD(SetVerticalNormalizedPosition);
    REDER_METHOD(SetNormalizedAxis);
    REDER_METHOD(MoveContent);
    REDER_METHOD(StopMotion);
    REDER_METHOD(HandlePotentialDrag);
    REDER_METHOD(HandleBeginDrag);
    REDER_METHOD(HandleDrag);
    REDER_METHOD(HandleEndDrag);
    REDER_METHOD(HandleScroll);
    REDER_METHOD(Rebuild);
    REDER_METHOD(ElementTransform);
    REDER_METHOD(OnLayoutRebuilt);
    REDER_METHOD(OnGraphicRebuilt);
    REDER_METHOD(HasBeenDestroyed);
    REDER_METHOD(OnEnable);
    REDER_METHOD(OnDisable);
    REDER_METHOD(OnRectTransformDimensionsChange);
    REDER_METHOD(LateUpdate);
    REDER_METHOD(CalculateInputHorizontal);
    REDER_METHOD(CalculateInputVertical);
    REDER_METHOD(MinWidth);
    REDER_METHOD(PreferredWidth);
    REDER_METHOD(FlexibleWidth);
    REDER_METHOD(MinHeight);
    REDER_METHOD(PreferredHeight);
    REDER_METHOD(FlexibleHeight);
    REDER_METHOD(LayoutPriority);
    REDER_METHOD(DriveHorizontal);
    REDER_METHOD(DriveVertical);
    REDER_METHOD(CacheScrollbarLayout);
    REDER_METHOD(HorizontalScrollNeeded);
    REDER_METHOD(VerticalScrollNeeded);
    REDER_METHOD(ApplyScrollbarVisibility);
    REDER_METHOD(LayScrollbars);
REDER_CLASS_END()
} // namespace RederEngine::UI

REDER_VALUE_TYPE_BEGIN(RederEngine::UI::ScrollMovement, "RederEngine.UI", "ScrollMovement")
    REDER_ENUM_VALUE(Unrestricted);
    REDER_ENUM_VALUE(Elastic);
    REDER_ENUM_VALUE(Clamped);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::UI::BarVisibility, "RederEngine.UI", "BarVisibility")
    REDER_ENUM_VALUE(Permanent);
    REDER_ENUM_VALUE(AutoHide);
    REDER_ENUM_VALUE(AutoHideAndExpandViewport);
REDER_VALUE_TYPE_END()
