#include "game/sample/ShapeReporter.h"

#include <cmath>
#include <cstdio>
#include "api/core/Camera.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/world/shapes/ShapeMesh.h"

using RederEngine::Object;
using RederEngine::Vector3;

namespace
{
int32_t TriangleCount(Ref<RederEngine::Mesh> mesh)
{
    return Object::OperatorBool(mesh) ? mesh->get_triangles()->get_Length() / 3 : 0;
}

int32_t VertexCount(Ref<RederEngine::Mesh> mesh)
{
    return Object::OperatorBool(mesh) ? mesh->get_vertexCount() : 0;
}
} // namespace

void ShapeReporter::Update()
{
    // The shape builds itself as it starts, before the first frame's updates.
    if (frame == 0)
    {
        Ref<RederEngine::Mesh> edge = shape->get_EdgeMesh(), fill = shape->get_FillMesh();
        std::printf("shape %d vertices %d triangles %d\n", frame, VertexCount(edge) + VertexCount(fill), TriangleCount(edge) + TriangleCount(fill));
    }
    ++frame;
    if (frame % kReportEvery != 0 || shape->get_PointCount() == 0)
        return;
    Ref<RederEngine::Camera> camera = RederEngine::Camera::get_main();
    if (!Object::OperatorBool(camera))
        return;
    Vector3 mean{0.0f, 0.0f, 0.0f};
    for (const Ref<ShapePoint>& point : *shape->points)
        mean = {mean.x + point->position.x, mean.y + point->position.y, 0.0f};
    const float n = static_cast<float>(shape->get_PointCount());
    const Vector3 inside = shape->get_transform()->TransformPoint({mean.x / n, mean.y / n, 0.0f});
    const Vector3 screen = camera->WorldToScreenPoint(inside);
    std::printf("shape pixel %d %d %d\n", frame, static_cast<int>(std::floor(screen.x)),
                static_cast<int>(std::floor(static_cast<float>(camera->get_pixelHeight()) - screen.y)));
}

REDER_CLASS_BEGIN(ShapeReporter, "", "ShapeReporter")
    REDER_FIELD(shape);
    REDER_FIELD_ACCESS(frame, kFieldPrivate);
    REDER_METHOD(Update);
REDER_CLASS_END()
