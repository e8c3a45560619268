#include "engine/ui/RectTransformUtility.h"
#include <algorithm>
#include <cmath>
#include "engine/core/geometry/Intersection.h"
#include "engine/core/geometry/Primitives.h"
#include "engine/objects/RectTransform.h"
#include "engine/objects/Transform.h"
#include "engine/render/camera/Camera.h"
#include "engine/ui/Canvas.h"

namespace UI
{
namespace
{
// The point through the matrix, divided by w when w is not (nearly) zero, else zero.
Vector3f ProjectPoint(const Matrix4x4f& m, const Vector3f& p)
{
    const float x = m.Get(0, 0) * p.x + m.Get(0, 1) * p.y + m.Get(0, 2) * p.z + m.Get(0, 3);
    const float y = m.Get(1, 0) * p.x + m.Get(1, 1) * p.y + m.Get(1, 2) * p.z + m.Get(1, 3);
    const float z = m.Get(2, 0) * p.x + m.Get(2, 1) * p.y + m.Get(2, 2) * p.z + m.Get(2, 3);
    const float w = m.Get(3, 0) * p.x + m.Get(3, 1) * p.y + m.Get(3, 2) * p.z + m.Get(3, 3);
    if (std::fabs(w) > 1e-7f)
        return Vector3f(x / w, y / w, z / w);
    return Vector3f(0.0f, 0.0f, 0.0f);
}

// The top-most pixel-perfect canvas from canvas upward.
Canvas* TopPixelPerfectCanvas(Canvas* canvas)
{
    Canvas* found = nullptr;
    for (Canvas* c = canvas; c != nullptr; c = c->GetParentCanvas())
        if (c->GetPixelPerfect())
            found = c;
    return found;
}

bool SnapsToPixels(Transform* element, Canvas* canvas)
{
    return element != nullptr && canvas != nullptr && canvas->GetRenderMode() != kRenderModeWorld && canvas->GetScaleFactor() != 0.0f &&
           canvas->GetPixelPerfect();
}

Vector2f Snap(const Vector2f& point, Transform& element, Canvas& canvas)
{
    Canvas* top = TopPixelPerfectCanvas(&canvas);
    RectTransform* rect = top != nullptr ? top->GetRectTransform() : nullptr;
    if (rect == nullptr)
        return point;
    const Matrix4x4f toCanvas = rect->GetWorldToLocalMatrix() * element.GetLocalToWorldMatrix();
    Matrix4x4f fromCanvas;
    if (!Matrix4x4f::Invert(toCanvas, fromCanvas))
        return point;
    const Rectf origin = rect->GetRect();
    const float k = canvas.GetScaleFactor();
    Vector3f p = ProjectPoint(toCanvas, Vector3f(point.x, point.y, 0.0f));
    p.x = origin.x + std::floor(k * (p.x - origin.x) + 0.5f) / k;
    p.y = origin.y + std::floor(k * (p.y - origin.y) + 0.5f) / k;
    const Vector3f back = ProjectPoint(fromCanvas, p);
    return Vector2f(back.x, back.y);
}

float DistanceToSegment(const Vector3f& p, const Vector3f& a, const Vector3f& b)
{
    const Vector3f ab = b - a;
    const float length = Dot(ab, ab);
    float t = length > 0.0f ? Dot(p - a, ab) / length : 0.0f;
    if (t < 0.0f || t > 1.0f || length == 0.0f)
    {
        const float da = Magnitude(p - a), db = Magnitude(p - b);
        return std::min(da, db);
    }
    return Magnitude(p - (a + ab * t));
}
} // namespace

Vector2f PixelAdjustPoint(const Vector2f& point, Transform* elementTransform, Canvas* canvas)
{
    if (!SnapsToPixels(elementTransform, canvas))
        return point;
    return Snap(point, *elementTransform, *canvas);
}

Rectf PixelAdjustRect(RectTransform* rectTransform, Canvas* canvas)
{
    if (rectTransform == nullptr)
        return Rectf(0, 0, 0, 0);
    const Rectf r = rectTransform->GetRect();
    if (!SnapsToPixels(rectTransform, canvas))
        return r;
    const Vector2f left = Snap(Vector2f(r.x, r.y + r.height * 0.5f), *rectTransform, *canvas);
    const Vector2f bottom = Snap(Vector2f(r.x + r.width * 0.5f, r.y), *rectTransform, *canvas);
    const Vector2f right = Snap(Vector2f(r.x + r.width, r.y + r.height * 0.5f), *rectTransform, *canvas);
    const Vector2f top = Snap(Vector2f(r.x + r.width * 0.5f, r.y + r.height), *rectTransform, *canvas);
    return Rectf(left.x, bottom.y, right.x - left.x, top.y - bottom.y);
}

bool PointInRectangle(const Vector2f& screenPoint, RectTransform* rectTransform, Camera* camera)
{
    if (rectTransform == nullptr)
        return false;
    const Rectf r = rectTransform->GetRect();
    const Vector3f local[4] = {Vector3f(r.x, r.y, 0), Vector3f(r.x, r.y + r.height, 0), Vector3f(r.x + r.width, r.y + r.height, 0),
                               Vector3f(r.x + r.width, r.y, 0)};
    Vector3f c[4];
    for (int i = 0; i < 4; ++i)
        c[i] = rectTransform->TransformPoint(local[i]);
    if (camera != nullptr)
    {
        const CameraRay cameraRay = camera->ScreenPointToRay(screenPoint);
        const Ray ray(cameraRay.origin, cameraRay.direction);
        float t = 0.0f;
        return IntersectRayTriangle(ray, c[0], c[1], c[2], t) || IntersectRayTriangle(ray, c[0], c[2], c[3], t);
    }
    bool inside = false;
    for (int i = 0, j = 3; i < 4; j = i++)
    {
        if ((c[i].y > screenPoint.y) != (c[j].y > screenPoint.y) &&
            screenPoint.x < (c[j].x - c[i].x) * (screenPoint.y - c[i].y) / (c[j].y - c[i].y) + c[i].x)
            inside = !inside;
    }
    if (inside)
        return true;
    const Vector3f p(screenPoint.x, screenPoint.y, 0.0f);
    float nearest = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 4; ++i)
    {
        const Vector3f a(c[i].x, c[i].y, 0.0f), b(c[(i + 1) % 4].x, c[(i + 1) % 4].y, 0.0f);
        nearest = std::min(nearest, DistanceToSegment(p, a, b));
    }
    return nearest == 0.0f;
}
} // namespace UI
