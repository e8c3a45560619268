#include "game/world/camera/CameraFraming.h"

#include <cmath>
#include <string>
#include "api/core/DelegateField.h"
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"

using RederEngine::Object;
using RederEngine::Vector2;
using RederEngine::Vector3;

void CameraFraming::Start()
{
    Register();
    CacheMainCamera();
    Statics& statics = StaticsOf<CameraFraming>();
    cachedTransform = get_transform();
    cachedTransform->SetParent(statics.mainCameraTransform, false);
    cachedTransform->set_localPosition({0.0f, 0.0f, 0.0f});
    cachedTransform->set_localRotation(RederEngine::Quaternion::get_identity());
    if (!statics.views)
        statics.views = New<System::Collections::Generic::List<CameraFraming>>();
    statics.views->Add(this);
    EnsureViewCamera();
    if (viewportRect.m_Width * viewportRect.m_Height > 1e-6f)
        SetViewportProjection(viewportRect.m_XMin, viewportRect.m_YMin, viewportRect.m_Width, viewportRect.m_Height);
    layer = -1;
}

void CameraFraming::OnDestroy()
{
    Unregister();
    if (Ref<System::Collections::Generic::List<CameraFraming>> views = StaticsOf<CameraFraming>().views)
        views->Remove(this);
    if (Object::OperatorBool(viewCamera))
        Object::Destroy(viewCamera->get_gameObject());
}

void CameraFraming::CacheMainCamera()
{
    Statics& statics = StaticsOf<CameraFraming>();
    statics.mainCamera = RederEngine::Camera::get_main();
    statics.mainCameraTransform = statics.mainCamera->get_transform();
}

void CameraFraming::EnsureViewCamera()
{
    if (Object::OperatorBool(cachedTransform) && Object::OperatorBool(viewCamera))
        return;
    cachedTransform = get_transform();
    viewCamera = New<RederEngine::GameObject>(Str("FramingCamera"))->AddComponent<RederEngine::Camera>();
    viewCameraTransform = viewCamera->get_transform();
    viewCameraTransform->SetParent(cachedTransform->get_parent(), false);
    viewCameraTransform->set_localRotation(RederEngine::Quaternion::get_identity());
    viewCameraTransform->set_localPosition({0.0f, 0.0f, 0.0f});
}

void CameraFraming::SetViewportProjection(float x, float y, float width, float height)
{
    viewportRect = {x, y, width, height};
    Ref<RederEngine::Camera> main = StaticsOf<CameraFraming>().mainCamera;
    const float n = main->get_nearClipPlane();
    const float f = main->get_farClipPlane();
    const float t = std::tan(main->get_fieldOfView() * 0.017453292f * 0.5f);
    const float a = main->get_aspect();
    const float h = 2.0f * n * t;
    const float left = h * (x - 0.5f) * a;
    const float right = h * (x + width - 0.5f) * a;
    const float bottom = h * (y - 0.5f);
    const float top = h * (y + height - 0.5f);
    RederEngine::Matrix4x4 p{};
    p.e00 = 2.0f * n / (right - left);
    p.e02 = (right + left) / (right - left);
    p.e11 = 2.0f * n / (top - bottom);
    p.e12 = (top + bottom) / (top - bottom);
    p.e22 = -(f + n) / (f - n);
    p.e23 = -2.0f * f * n / (f - n);
    p.e32 = -1.0f;
    viewCamera->set_rect(viewportRect);
    viewCamera->set_projectionMatrix(p);
    const float k = planeDistance / n;
    size = {(right - left) * k, (top - bottom) * k};
    cachedTransform->set_localPosition({left * k + size.x * 0.5f, bottom * k + size.y * 0.5f, planeDistance});
    SetColliderEnabled(HasCollider());
    if (projectionChanged.Get() != nullptr)
        projectionChanged->Invoke(this, New<System::Object>());
}

void CameraFraming::SetColliderEnabled(bool on)
{
    if (!on)
    {
        if (Object::OperatorBool(collider3D))
            Object::Destroy(collider3D);
        collider3D = nullptr;
        return;
    }
    Ref<RederEngine::BoxCollider> box = Object::OperatorBool(collider3D) ? Cast<RederEngine::BoxCollider>(collider3D) : get_gameObject()->AddComponent<RederEngine::BoxCollider>();
    box->set_size({size.x, size.y, 1.0f});
    collider3D = box;
}

Vector3 CameraFraming::RayPoint(RederEngine::Ray ray, float depth)
{
    return ray.get_origin() + ray.get_direction() * (depth / ray.get_direction().z);
}

bool CameraFraming::HitTest(RederEngine::Ray ray, Vector2& local)
{
    local = {0.0f, 0.0f};
    if (ray.get_direction().z == 0.0f)
        return false;
    const Vector3 window = cachedTransform->get_position();
    const Vector3 p = RayPoint(ray, window.z - StaticsOf<CameraFraming>().mainCameraTransform->get_position().z) - window;
    local = {p.x, p.y};
    return std::fabs(p.x) <= size.x * 0.5f && std::fabs(p.y) <= size.y * 0.5f;
}

void CameraFraming::ApplyCameraActive()
{
    viewCamera->get_gameObject()->SetActive(showCamera);
}

void CameraFraming::HideCamera()
{
    if (Object::OperatorBool(viewCamera))
        viewCamera->get_gameObject()->SetActive(false);
}

void CameraFraming::set_Layer(int32_t value)
{
    layer = value;
    UpdateCullingMask();
}

void CameraFraming::UpdateCullingMask()
{
    Statics& statics = StaticsOf<CameraFraming>();
    uint32_t bits = 0;
    for (int32_t i = 0; statics.views && i < statics.views->get_Count(); ++i)
        if (const int32_t owned = (*statics.views)[i]->layer; owned >= 0 && owned < 32)
            bits |= 1u << owned;
    statics.mainCamera->set_cullingMask(static_cast<int32_t>(~bits));
}

void CameraFraming::add_ProjectionChanged(Ref<FramingChangedHandler> handler)
{
    ExchangeDelegateField(projectionChanged, handler, true);
}

void CameraFraming::remove_ProjectionChanged(Ref<FramingChangedHandler> handler)
{
    ExchangeDelegateField(projectionChanged, handler, false);
}

ViewPlacement CameraFraming::GetPlacement()
{
    return {{viewportRect.m_Width, viewportRect.m_Height}, {viewportRect.m_XMin + viewportRect.m_Width * 0.5f, viewportRect.m_YMin + viewportRect.m_Height * 0.5f}, true};
}

void CameraFraming::SetPlacement(ViewPlacement placement)
{
    SetViewportProjection(placement.position.x - placement.scale.x * 0.5f, placement.position.y - placement.scale.y * 0.5f, placement.scale.x, placement.scale.y);
}

void ScrollingFraming::Start()
{
    CameraFraming::Start();
    content = New<RederEngine::GameObject>(Str("FramingContent"))->get_transform();
    content->SetParent(get_transform(), false);
    axes = kHorizontal;
    SetColliderEnabled(true);
    scrollOffset = {0.0f, 0.0f};
    velocity = {0.0f, 0.0f};
}

void ScrollingFraming::SetViewportProjection(float x, float y, float width, float height)
{
    CameraFraming::SetViewportProjection(x, y, width, height);
    if (Object::OperatorBool(content))
        SetScroll(scrollOffset.x, scrollOffset.y);
}

float& ScrollingFraming::ContentLengthOf(int32_t axis)
{
    if (axis != 1 && axis != 2)
        ThrowNew<System::ArgumentOutOfRangeException>(Str("axis"), Str(("The content axis " + std::to_string(axis) + " is neither 1 nor 2.").c_str()));
    return axis == 1 ? contentLength.x : contentLength.y;
}

float ScrollingFraming::GetContentLength(int32_t axis)
{
    return ContentLengthOf(axis);
}

void ScrollingFraming::SetContentLength(int32_t axis, float value)
{
    ContentLengthOf(axis) = value;
    // Before start there is no content to lay out yet; start places it.
    if (Object::OperatorBool(content))
        SetScroll(scrollOffset.x, scrollOffset.y);
}

bool ScrollingFraming::TouchBegan(RederEngine::Ray ray)
{
    Vector2 local;
    if (!HitTest(ray, local))
        return false;
    lastTouch = local;
    state = kTouchHeld;
    return true;
}

bool ScrollingFraming::ContinuesTouch(Ref<TouchEventArgs> args)
{
    TouchMoved(args->Ray);
    return true;
}

void ScrollingFraming::TouchEnded(RederEngine::Ray ray)
{
    state = kTouchReleased;
    Drag(ray);
}

bool ScrollingFraming::Overscroll(float view, float contentSize, float offset, float& d)
{
    if (offset > 0.0f)
    {
        d = -offset;
        return true;
    }
    const float e = std::max(contentSize, view) + offset - view;
    d = e < 0.0f ? -e : 0.0f;
    return e < 0.0f;
}

float ScrollingFraming::SpringForce(float view, float contentSize, float offset)
{
    float d;
    if (!Overscroll(view, contentSize, offset, d))
        return 0.0f;
    const float k = std::min(size.x, size.y) * 20.0f;
    return d > 0.0f ? k : (d < 0.0f ? -k : 0.0f);
}

void ScrollingFraming::SetScroll(float x, float y)
{
    const float dt = RederEngine::Time::get_deltaTime();
    const bool held = state == kTouchHeld;
    if (axes & kHorizontal)
    {
        scrollOffset.x = x;
        velocity.x = held ? 0.0f : velocity.x + dt * SpringForce(size.x, contentLength.x, scrollOffset.x);
    }
    else
        scrollOffset.x = velocity.x = 0.0f;
    if (axes & kVertical)
    {
        scrollOffset.y = y;
        velocity.y = held ? 0.0f : velocity.y - dt * SpringForce(size.y, contentLength.y, -scrollOffset.y);
    }
    else
        scrollOffset.y = velocity.y = 0.0f;
    content->set_localPosition({scrollOffset.x - size.x * 0.5f, scrollOffset.y + size.y * 0.5f, 0.0f});
}

void ScrollingFraming::Drag(RederEngine::Ray ray)
{
    Vector2 local;
    HitTest(ray, local);
    if (ray.get_direction().z == 0.0f)
        return;
    const Vector2 delta = local - lastTouch;
    float d;
    const float dx = OverscrolledX(d) ? delta.x * rubber : delta.x;
    const float dy = OverscrolledY(d) ? delta.y * rubber : delta.y;
    SetScroll(scrollOffset.x + dx, scrollOffset.y + dy);
    lastTouch = local;
    const float dt = RederEngine::Time::get_deltaTime();
    if (dt > 0.0f)
        velocity = Vector2::Multiply(velocity, 0.8f) + Vector2::Multiply(Vector2{dx, dy}, 0.2f / dt);
}

void ScrollingFraming::Coast()
{
    if (state == kTouchHeld)
        return;
    const float dt = RederEngine::Time::get_deltaTime();
    float d;
    float sy = velocity.y * dt;
    if (OverscrolledY(d))
    {
        const float l = -d;
        if (d > 0.0f ? sy < l : sy > l)
        {
            sy = l;
            velocity.y = 0.0f;
        }
    }
    else
        velocity.y *= 0.92f;
    float sx = velocity.x * dt;
    if (OverscrolledX(d))
    {
        if (d < 0.0f ? sx < d : sx > d)
        {
            sx = d;
            velocity.x = 0.0f;
        }
    }
    else
        velocity.x *= 0.92f;
    SetScroll(scrollOffset.x + sx, scrollOffset.y + sy);
}

REDER_CLASS_BEGIN(FramingChangedHandler, "", "FramingChangedHandler")
    REDER_METHOD(Invoke);
REDER_CLASS_END()

REDER_CLASS_BEGIN(CameraFraming, "", "CameraFraming")
    REDER_IMPLEMENTS(IViewPlacementTarget);
    REDER_STATICS();
    REDER_STATIC_FIELD(views);
    REDER_STATIC_FIELD(mainCamera);
    REDER_STATIC_FIELD(mainCameraTransform);
    REDER_FIELD(projectionChanged);
    REDER_FIELD(viewportRect);
    REDER_FIELD(planeDistance);
    REDER_FIELD(layer);
    REDER_FIELD(showCamera);
    REDER_FIELD(viewCamera);
    REDER_FIELD(viewCameraTransform);
    REDER_FIELD(size);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Awake);
    REDER_METHOD(Start);
    REDER_METHOD(OnDestroy);
    REDER_METHOD(CacheMainCamera);
    REDER_METHOD(EnsureViewCamera);
    REDER_METHOD(SetViewportProjection);
    REDER_METHOD(SetColliderEnabled);
    REDER_METHOD(HasCollider);
    REDER_METHOD_SIGNATURE(HitTest, bool(RederEngine::Ray, Vector2&)).Out(1);
    REDER_METHOD(ApplyCameraActive);
    REDER_METHOD(HideCamera);
    REDER_METHOD(get_ViewportRect);
    REDER_METHOD(get_Size);
    REDER_METHOD(get_PlaneDistance);
    REDER_METHOD(set_PlaneDistance);
    REDER_METHOD(get_Layer);
    REDER_METHOD(set_Layer);
    REDER_METHOD(UpdateCullingMask);
    REDER_METHOD(add_ProjectionChanged);
    REDER_METHOD(remove_ProjectionChanged);
    REDER_METHOD(GetPlacement);
    REDER_METHOD(SetPlacement);
    REDER_METHOD(RayPoint);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ScrollingFraming, "", "ScrollingFraming")
    REDER_FIELD(contentLength);
    REDER_FIELD(axes);
    REDER_FIELD(content);
    REDER_FIELD(lastTouch);
    REDER_FIELD(scrollOffset);
    REDER_FIELD(velocity);
    REDER_FIELD(rubber);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Start);
    REDER_METHOD(Update);
    REDER_METHOD(SetViewportProjection);
    REDER_METHOD(GetContentLength);
    REDER_METHOD(SetContentLength);
    REDER_METHOD(get_ScrollOffset);
    REDER_METHOD(TouchBegan);
    REDER_METHOD(TouchMoved);
    REDER_METHOD(TouchEnded);
    REDER_METHOD(OnTouchBegan);
    REDER_METHOD(ContinuesTouch);
    REDER_METHOD(OnTouchEnded);
    REDER_STATIC_METHOD_SIGNATURE(Overscroll, bool(float, float, float, float&)).Out(3);
    REDER_METHOD(SpringForce);
    REDER_METHOD(SetScroll);
    REDER_METHOD(Drag);
    REDER_METHOD(Coast);
REDER_CLASS_END()
