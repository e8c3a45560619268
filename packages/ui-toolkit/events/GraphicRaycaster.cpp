#include "packages/ui-toolkit/events/GraphicRaycaster.h"

#include <cmath>
#include <limits>
#include "api/core/Display.h"
#include "api/core/Screen.h"
#include "api/core/ScriptAttributes.h"
#include "api/core/SerializationAttributes.h"
#include "api/core/Transform.h"
#include "api/core/math/Mathf.h"
#include "api/ui/RectTransformUtility.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "packages/ui-toolkit/core/Liveness.h"
#include "packages/ui-toolkit/core/PhysicsRaycastBridge.h"
#include "packages/ui-toolkit/events/EventRecords.h"
#include "packages/ui-toolkit/events/PointerEventRecord.h"

namespace RederEngine::UI
{
namespace
{
constexpr Vector3 kForward{0, 0, 1};
bool IsOverlay(const Ref<Canvas>& canvas) { return canvas->get_renderMode() == RenderMode::ScreenSpaceOverlay; }
} // namespace

void GraphicRaycaster::Statics::cctor(Statics& statics)
{
    statics.s_SortBuffer = New<GraphicList>();
    statics.s_DepthComparison = System::Comparison<Graphic>::FromLambda([](Ref<Graphic> a, Ref<Graphic> b) {
        const int32_t da = a->Depth(), db = b->Depth();
        return db < da ? -1 : (db > da ? 1 : 0);
    });
}

void GraphicRaycaster::ctor()
{
    m_SkipBackFacing = true;
    m_Blockers = BlockerKinds::None;
    m_BlockerMask = -1;
    m_Hits = New<GraphicList>();
    RaycasterBase::ctor();
}

int32_t GraphicRaycaster::get_sortOrderPriority()
{
    Ref<Canvas> canvas = GetCanvas();
    return IsOverlay(canvas) ? canvas->get_sortingOrder() : RaycasterBase::get_sortOrderPriority();
}

int32_t GraphicRaycaster::get_renderOrderPriority()
{
    Ref<Canvas> canvas = GetCanvas();
    return IsOverlay(canvas) ? canvas->get_rootCanvas()->get_renderOrder() : RaycasterBase::get_renderOrderPriority();
}

Ref<Canvas> GraphicRaycaster::GetCanvas()
{
    if (!IsAlive(m_CachedCanvas))
        m_CachedCanvas = get_gameObject()->GetComponent<Canvas>();
    return m_CachedCanvas;
}

Ref<Camera> GraphicRaycaster::EventCamera()
{
    Ref<Canvas> canvas = GetCanvas();
    const RenderMode mode = canvas->get_renderMode();
    if (mode == RenderMode::ScreenSpaceOverlay || (mode == RenderMode::ScreenSpaceCamera && !IsAlive(canvas->get_worldCamera())))
        return nullptr;
    return IsAlive(canvas->get_worldCamera()) ? canvas->get_worldCamera() : Camera::get_main();
}

float GraphicRaycaster::BlockingDistance(Ref<Camera> camera, Ray ray)
{
    float reach = 100.0f;
    if (IsAlive(camera))
    {
        const float dz = ray.m_Direction.z;
        reach = Mathf::NearlyEqual(dz, 0.0f) ? std::numeric_limits<float>::infinity()
                                             : std::abs((camera->get_farClipPlane() - camera->get_nearClipPlane()) / dz);
    }
    float hitDistance = std::numeric_limits<float>::max();
    Ref<PhysicsRaycastBridge> bridge = PhysicsRaycastBridge::Instance();
    // The first hit each query reports counts, so with both kinds a 2D hit replaces a nearer 3D one.
    if ((m_Blockers == BlockerKinds::ThreeD || m_Blockers == BlockerKinds::All) && bridge->HasRaycast3D())
        if (Ref<System::Array<RaycastHit>> hits = bridge->RaycastAll3D(ray, reach, m_BlockerMask); hits.Get() != nullptr && hits->get_Length() > 0)
            hitDistance = (*hits)[0].m_Distance;
    if ((m_Blockers == BlockerKinds::TwoD || m_Blockers == BlockerKinds::All) && bridge->HasRaycast2D())
        if (Ref<System::Array<RaycastHit2D>> hits = bridge->RayIntersectionAll2D(ray, reach, m_BlockerMask); hits.Get() != nullptr && hits->get_Length() > 0)
            hitDistance = (*hits)[0].distance;
    return hitDistance;
}

void GraphicRaycaster::Raycast(Ref<PointerEventRecord> record, Ref<System::Collections::Generic::List<RaycastResult>> results)
{
    Ref<Canvas> canvas = GetCanvas();
    if (!IsAlive(canvas))
        return;
    Ref<CanvasGraphicsTable::GraphicSet> graphics = CanvasGraphicsTable::GraphicsOf(canvas);
    if (graphics.Get() == nullptr || graphics->get_Count() == 0)
        return;
    Ref<Camera> camera = EventCamera();
    const bool hasCamera = IsAlive(camera);
    const int32_t displayIndex = IsOverlay(canvas) || !hasCamera ? canvas->get_targetDisplay() : camera->get_targetDisplay();

    Vector3 eventPosition = Display::RelativeMouseAt(Vector3{record->position.x, record->position.y, 0});
    if (eventPosition.x != 0 || eventPosition.y != 0 || eventPosition.z != 0)
    {
        if (int32_t(eventPosition.z) != displayIndex)
            return;
    }
    else
        eventPosition = Vector3{record->position.x, record->position.y, 0};

    Vector2 viewport;
    if (!hasCamera)
    {
        float w = float(Screen::get_width()), h = float(Screen::get_height());
        Ref<System::Array<Display>> displays = StaticsOf<Display>().displays;
        if (displayIndex > 0 && displays.Get() != nullptr && displayIndex < displays->get_Length())
        {
            int32_t sw = 0, sh = 0;
            Display::GetSystemExtImpl((*displays)[displayIndex]->m_NativeDisplay, sw, sh);
            w = float(sw);
            h = float(sh);
        }
        viewport = Vector2{eventPosition.x / w, eventPosition.y / h};
    }
    else
    {
        const Vector3 v = camera->ScreenToViewportPoint(eventPosition);
        viewport = Vector2{v.x, v.y};
    }
    if (viewport.x < 0 || viewport.x > 1 || viewport.y < 0 || viewport.y > 1)
        return;

    Ray ray{};
    if (hasCamera)
        ray = camera->ScreenPointToRay(eventPosition);
    float hitDistance = std::numeric_limits<float>::max();
    if (!IsOverlay(canvas) && m_Blockers != BlockerKinds::None)
        hitDistance = BlockingDistance(camera, ray);

    m_Hits->Clear();
    const Vector2 point{eventPosition.x, eventPosition.y};
    CollectHits(canvas, camera, point, graphics, m_Hits);
    const Vector3 cameraForward = hasCamera ? camera->get_transform()->get_rotation() * kForward : kForward;
    for (int32_t i = 0; i < m_Hits->get_Count(); ++i)
    {
        Ref<Graphic> graphic = m_Hits->get_Item(i);
        Ref<RederEngine::GameObject> object = graphic->get_gameObject();
        Ref<Transform> transform = object->get_transform();
        // Edge-on counts as facing away, within float rounding of the rotation.
        const float facing = Vector3::Dot(cameraForward, transform->get_rotation() * kForward);
        if (m_SkipBackFacing && (facing <= 0 || Mathf::NearlyEqual(facing, 0.0f)))
            continue;
        float distance = 0;
        if (hasCamera && !IsOverlay(canvas))
        {
            const Vector3 forward = transform->get_forwardDirection();
            distance = Vector3::Dot(forward, transform->get_position() - ray.m_Origin) / Vector3::Dot(forward, ray.m_Direction);
            if (distance < 0)
                continue;
        }
        if (distance >= hitDistance)
            continue;
        RaycastResult hit{};
        hit.m_GameObject = object;
        hit.raycaster = this;
        hit.distance = distance;
        hit.screenPosition = point;
        hit.displayIndex = displayIndex;
        hit.index = float(results->get_Count());
        hit.depth = graphic->Depth();
        hit.sortingLayer = canvas->get_sortingLayerID();
        hit.sortingOrder = canvas->get_sortingOrder();
        results->Add(hit);
    }
}

void GraphicRaycaster::CollectHits(Ref<Canvas>, Ref<Camera> camera, Vector2 point, Ref<CanvasGraphicsTable::GraphicSet> graphics, Ref<GraphicList> hits)
{
    Ref<GraphicList> sortBuffer = StaticsOf<GraphicRaycaster>().s_SortBuffer;
    const int32_t count = graphics->get_Count();
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<Graphic> graphic = graphics->get_Item(i);
        if (graphic->Depth() == -1 || !graphic->IsRaycastable() || graphic->GetCanvasRenderer()->get_cull())
            continue;
        if (!RectTransformUtility::ContainsScreenPoint(graphic->GetRectTransform(), point, camera))
            continue;
        if (IsAlive(camera) && camera->WorldToScreenPoint(graphic->GetRectTransform()->get_position()).z > camera->get_farClipPlane())
            continue;
        if (!graphic->AcceptsRaycast(point, camera))
            continue;
        sortBuffer->Add(graphic);
    }
    sortBuffer->Sort(StaticsOf<GraphicRaycaster>().s_DepthComparison);
    for (int32_t i = 0; i < sortBuffer->get_Count(); ++i)
        hits->Add(sortBuffer->get_Item(i));
    sortBuffer->Clear();
}

REDER_CLASS_BEGIN(GraphicRaycaster, "RederEngine.UI", "GraphicRaycaster")
    d.Attribute<AddComponentMenu>("Event/Graphic Raycaster");
    REDER_STATICS();
    REDER_STATIC_FIELD(s_SortBuffer);
    REDER_STATIC_FIELD(s_DepthComparison);
    REDER_FIELD_ACCESS(m_SkipBackFacing, kFieldPrivate).Attribute<SerializeField>().Attribute<Serialization::FormerlySerializedAs<"ignoreReversedGraphics">>();
    REDER_FIELD_ACCESS(m_Blockers, kFieldPrivate).Attribute<SerializeField>().Attribute<Serialization::FormerlySerializedAs<"blockingObjects">>();
    REDER_FIELD_ACCESS(m_BlockerMask, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_CachedCanvas, kFieldPrivate);
    REDER_FIELD_ACCESS(m_Hits, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_sortOrderPriority);
    REDER_METHOD(get_renderOrderPriority);
    REDER_METHOD(get_ignoreReversedGraphics);
    REDER_METHOD(set_ignoreReversedGraphics);
    REDER_METHOD(get_blockingObjects);
    REDER_METHOD(set_blockingObjects);
    REDER_METHOD(GetCanvas);
    REDER_METHOD(EventCamera);
    REDER_METHOD(Raycast);
    REDER_METHOD(CollectHits);
REDER_CLASS_END()
} // namespace RederEngine::UI

REDER_VALUE_TYPE_BEGIN(RederEngine::UI::BlockerKinds, "RederEngine.UI", "BlockerKinds")
    REDER_ENUM_VALUE(None);
    REDER_ENUM_VALUE(TwoD);
    REDER_ENUM_VALUE(ThreeD);
    REDER_ENUM_VALUE(All);
REDER_VALUE_TYPE_END()
