#include "game/world/shapes/OutlineHandle.h"

#include <cmath>
#include <numbers>
#include "api/core/math/Mathf.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/world/shapes/ShapeMesh.h"
#include "game/world/shapes/EdgeMeshPart.h"

using RederEngine::Vector2;
Vector2 OutlineMath::Normalised(Vector2 v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    return length > 1e-5f ? Vector2{v.x / length, v.y / length} : Vector2{0.0f, 0.0f};
}

Ref<System::Array<OutlineHandle>> OutlineHandle::ForShape(Ref<ShapeMesh> owner)
{
    const int32_t count = owner->get_PointCount();
    Ref<System::Array<OutlineHandle>> handles = System::Array<OutlineHandle>::New(count);
    for (int32_t i = 0; i < count; ++i)
    {
        (*handles)[i] = New<OutlineHandle>(owner);
        (*handles)[i]->index = i;
        (*handles)[i]->position = (*owner->points)[i]->position;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        (*handles)[i]->next = (*handles)[(i + 1) % count];
        (*handles)[i]->UpdateDirection();
    }
    return handles;
}

Ref<ShapePoint> OutlineHandle::Point()
{
    return (*shape->points)[index];
}

Ref<ShapePoint> OutlineHandle::PreviousPoint()
{
    return (*shape->points)[index > 0 ? index - 1 : shape->get_PointCount() - 1];
}

void OutlineHandle::UpdateDirection()
{
    const RederEngine::Vector3 from = Point()->position, to = NextPoint()->position;
    direction = OutlineMath::Normalised({to.x - from.x, to.y - from.y});
}

int32_t OutlineHandle::CompareHeight(Ref<OutlineHandle> a, Ref<OutlineHandle> b)
{
    const auto height = [](Ref<OutlineHandle> handle) { return (handle->Point()->position.y + handle->PreviousPoint()->position.y) * 0.5f; };
    return OutlineMath::TruncatedThousandths(height(a) - height(b));
}

int32_t OutlineMath::TruncatedThousandths(float difference)
{
    // Written out: saturating, NaN to 0.
    const float d = difference * 1000.0f;
    if (!(std::fabs(d) < 2147483520.0f))
        return d > 0.0f ? INT32_MAX : (d < 0.0f ? INT32_MIN : 0);
    return static_cast<int32_t>(d);
}

REDER_CLASS_BEGIN(OutlineSegment, "", "OutlineSegment")
    REDER_FIELD(start);
    REDER_FIELD(end);
    REDER_FIELD(side);
    REDER_FIELD(length);
    REDER_FIELD(firstVertex);
    REDER_FIELD(lastVertex);
    REDER_FIELD(part);
    REDER_FIELD(built);
REDER_CLASS_END()
REDER_CLASS_BEGIN(OutlineHandle, "", "OutlineHandle")
    REDER_FIELD(index);
    REDER_FIELD(next);
    REDER_FIELD(shape);
    REDER_FIELD(position);
    REDER_FIELD(direction);
    REDER_CONSTRUCTOR(void(Ref<ShapeMesh>));
    REDER_METHOD(ForShape);
    REDER_METHOD(Point);
    REDER_METHOD(NextPoint);
    REDER_METHOD(PreviousPoint);
    REDER_METHOD(UpdateDirection);
    REDER_METHOD(get_Position2D);
    REDER_METHOD(get_NextPosition2D);
    REDER_METHOD(get_Direction);
    REDER_METHOD(CompareHeight);
REDER_CLASS_END()
REDER_CLASS_BEGIN(ShapeBuildResult, "", "ShapeBuildResult")
    REDER_FIELD(points);
    REDER_FIELD(segments);
    REDER_FIELD(parts);
    REDER_FIELD(runMarkers);
REDER_CLASS_END()
