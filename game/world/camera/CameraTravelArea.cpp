#include "game/world/camera/CameraTravelArea.h"

#include <cmath>
#include "api/core/GameObject.h"
#include "api/core/Time.h"

using RederEngine::Object;
using RederEngine::Vector2;
using RederEngine::Vector3;

void CameraTravelArea::Start()
{
    Ref<RederEngine::Camera> main = RederEngine::Camera::get_main();
    const float aspect = main->get_aspect();
    const float t = main->get_orthographic() ? main->get_orthographicSize() : std::tan(main->get_fieldOfView() * 0.5f * 3.1415927f / 180.0f);
    depthFactorX = aspect * t;
    depthFactorY = t;
}

void ViewportAnchorRoot::Start()
{
    Initialise();
    EnsureAttachment();
    CollectAnchors();
}

void ViewportAnchorRoot::Update()
{
    const float aspect = camera->get_aspect();
    if (std::fabs(lastAspect - aspect) <= kAspectTolerance)
        return;
    attachment->Attach(attachment->get_Distance());
    LayoutAll();
    lastAspect = aspect;
}

Vector2 ViewportAnchorRoot::ViewSize()
{
    return Object::OperatorBool(attachment) ? attachment->fittedSize : Vector2{1.0f, 1.0f};
}

void ViewportAnchorRoot::SetDistance(float d)
{
    attachment->Attach(d);
    LayoutAll();
}

void ViewportAnchorRoot::Register(Ref<ViewportAnchor> anchor)
{
    if (!anchors)
        anchors = New<System::Collections::Generic::List<ViewportAnchor>>();
    if (!anchors->Contains(anchor))
        anchors->Add(anchor);
}

void ViewportAnchorRoot::LayoutAll()
{
    for (int32_t i = 0; anchors && i < anchors->get_Count(); ++i)
        if (Ref<ViewportAnchor> anchor = (*anchors)[i]; Object::OperatorBool(anchor))
            anchor->Layout();
}

void ViewportAnchorRoot::CollectAnchors()
{
    anchors = New<System::Collections::Generic::List<ViewportAnchor>>();
    for (int32_t i = 0; i < cachedTransform->get_childCount(); ++i)
        if (Ref<ViewportAnchor> anchor = cachedTransform->GetChild(i)->GetComponent<ViewportAnchor>(); Object::OperatorBool(anchor))
        {
            anchors->Add(anchor);
            anchor->root = this;
        }
}

void ViewportAnchorRoot::Initialise()
{
    if (!Object::OperatorBool(cachedTransform))
        cachedTransform = get_transform();
    camera = RederEngine::Camera::get_main();
}

void ViewportAnchorRoot::Reset()
{
    cachedTransform = get_transform();
    camera = RederEngine::Camera::get_main();
}

void ViewportAnchorRoot::EnsureAttachment()
{
    if (!Object::OperatorBool(attachment))
        attachment = GetComponent<CameraAttachment>();
    if (Object::OperatorBool(attachment))
        return;
    attachment = get_gameObject()->AddComponent<CameraAttachment>();
    attachment->Attach(5.0f);
}

float ViewportAnchor::AxisPosition(bool lowEdge, bool highEdge, float extent, float value, float size)
{
    if (lowEdge)
        return value * size;
    if (highEdge)
        return extent - value * size;
    return extent * value;
}

float ViewportAnchor::AxisAnchor(bool lowEdge, bool highEdge, float extent, float position, float size)
{
    if (lowEdge)
        return position / size;
    if (highEdge)
        return (extent - position) / size;
    return position / extent;
}

void ViewportAnchor::Layout()
{
    if (!Object::OperatorBool(root))
        return;
    const Vector2 view = root->ViewSize();
    Vector2 size{0.0f, 0.0f};
    if (sizeMode == 0)
        size = {view.x * sizeFactors.x, view.x * sizeFactors.y};
    else if (sizeMode == 1)
        size = {view.y * sizeFactors.x, view.y * sizeFactors.y};
    else if (sizeMode == 2)
        size = {view.x * sizeFactors.x, view.y * sizeFactors.y};
    Vector2 position{AxisPosition(edgeFlags & kLeft, edgeFlags & kRight, view.x, anchor.x, size.x), AxisPosition(edgeFlags & kBottom, edgeFlags & kTop, view.y, anchor.y, size.y)};
    EnsureTarget();
    if (normalised)
    {
        position = Vector2::DivideComponents(position, view);
        size = Vector2::DivideComponents(size, view);
    }
    target->SetPlacement({size, position, false});
}

void ViewportAnchor::Capture()
{
    if (!Object::OperatorBool(root))
        return;
    const Vector2 view = root->ViewSize();
    ViewPlacement p = target->GetPlacement();
    normalised = p.normalised;
    if (normalised)
    {
        p.position = Vector2::MultiplyComponents(p.position, view);
        p.scale = Vector2::MultiplyComponents(p.scale, view);
    }
    if (sizeMode == 2)
        sizeFactors = Vector2::DivideComponents(p.scale, view);
    else if (sizeMode == 1)
        sizeFactors = Vector2::Divide(p.scale, view.y);
    else if (sizeMode == 0)
        sizeFactors = Vector2::Divide(p.scale, view.x);
    anchor = {AxisAnchor(edgeFlags & kLeft, edgeFlags & kRight, view.x, p.position.x, p.scale.x), AxisAnchor(edgeFlags & kBottom, edgeFlags & kTop, view.y, p.position.y, p.scale.y)};
}

bool ViewportAnchor::FindRoot()
{
    Ref<RederEngine::Transform> parent = get_transform()->get_parent();
    if (Object::OperatorBool(root) && Object::OperatorEquals(root->get_transform(), parent))
        return true;
    if (!Object::OperatorBool(parent))
        return false;
    root = parent->GetComponent<ViewportAnchorRoot>();
    if (!Object::OperatorBool(root))
        return false;
    root->Register(this);
    return true;
}

void ViewportAnchor::EnsureTarget()
{
    Ref<System::Array<RederEngine::Component>> components = get_gameObject()->GetComponents<RederEngine::Component>();
    for (int32_t i = 0; components && i < components->get_Length(); ++i)
        if (Ref<IViewPlacementTarget> found = As<IViewPlacementTarget>((*components)[i]); found)
        {
            target = found;
            return;
        }
    target = New<TransformPlacementTarget>(get_transform());
}

void ViewportAnchor::Initialise()
{
    if (!Object::OperatorBool(cachedTransform))
        cachedTransform = get_transform();
    EnsureTarget();
}

void ViewportAnchor::Start()
{
    Initialise();
    // An anchor added after its root collected, or placed without a stored root, finds it here.
    FindRoot();
}

void ViewportAnchor::Reset()
{
    cachedTransform = get_transform();
    sizeMode = 0;
    EnsureTarget();
}

void WrapScroller::ComputeLimits()
{
    Ref<CameraTravelArea> area = GetComponentInParent<CameraTravelArea>();
    Ref<RederEngine::Transform> parent = moved->get_parent();
    const float z = DepthPosition().z;
    const float p = parent->get_localPosition().x;
    const float s = parent->get_localScale().x;
    leftLimit = (area->LeftAt(z) - p) / s - width * 0.5f;
    rightLimit = width * 0.5f + (area->RightAt(z) - p) / s;
    const float scale = moved->get_localScale().x;
    speed *= scale;
    width *= scale;
}

void WrapScroller::Update()
{
    Vector3 position = moved->get_localPosition();
    float x = position.x + speed * RederEngine::Time::get_deltaTime();
    if (speed < 0.0f && x < leftLimit)
        x = rightLimit + width * 0.5f;
    else if (speed >= 0.0f && x > rightLimit)
        x = leftLimit - width * 0.5f;
    position.x = x;
    moved->set_localPosition(position);
}

Vector3 WrapScroller::DepthPosition()
{
    Ref<RederEngine::Transform> parent = moved->get_parent();
    return parent->get_localPosition() + moved->get_localPosition() * parent->get_localScale().x;
}

REDER_CLASS_BEGIN(CameraTravelArea, "", "CameraTravelArea")
    REDER_FIELD(area);
    REDER_FIELD(depthFactorX);
    REDER_FIELD(depthFactorY);
    REDER_METHOD(Start);
    REDER_METHOD(LeftAt);
    REDER_METHOD(RightAt);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ViewportAnchorRoot, "", "ViewportAnchorRoot")
    REDER_FIELD(cachedTransform);
    REDER_FIELD(attachment);
    REDER_FIELD(anchors);
    REDER_FIELD(lastAspect);
    REDER_FIELD(camera);
    REDER_METHOD(Start);
    REDER_METHOD(Update);
    REDER_METHOD(ViewSize);
    REDER_METHOD(get_Distance);
    REDER_METHOD(set_Distance);
    REDER_METHOD(SetDistance);
    REDER_METHOD(Register);
    REDER_METHOD(LayoutAll);
    REDER_METHOD(CollectAnchors);
    REDER_METHOD(Initialise);
    REDER_METHOD(Reset);
    REDER_METHOD(EnsureAttachment);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ViewportAnchor, "", "ViewportAnchor")
    REDER_FIELD(edgeFlags);
    REDER_FIELD(sizeMode);
    REDER_FIELD(cachedTransform);
    REDER_FIELD(anchor);
    REDER_FIELD(sizeFactors);
    REDER_FIELD(root);
    REDER_FIELD(target);
    REDER_FIELD(normalised);
    REDER_METHOD(Start);
    REDER_METHOD(Layout);
    REDER_METHOD(Capture);
    REDER_METHOD(FindRoot);
    REDER_METHOD(EnsureTarget);
    REDER_METHOD(Initialise);
    REDER_METHOD(Reset);
    REDER_METHOD(AxisPosition);
    REDER_METHOD(AxisAnchor);
REDER_CLASS_END()

REDER_CLASS_BEGIN(WrapScroller, "", "WrapScroller")
    REDER_FIELD(moved);
    REDER_FIELD(speed);
    REDER_FIELD(width);
    REDER_FIELD(leftLimit);
    REDER_FIELD(rightLimit);
    REDER_METHOD(Start);
    REDER_METHOD(ComputeLimits);
    REDER_METHOD(Update);
    REDER_METHOD(DepthPosition);
REDER_CLASS_END()
