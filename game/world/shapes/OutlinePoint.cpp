#include "game/world/shapes/OutlinePoint.h"
#include "game/world/shapes/OutlineHandle.h"

#include <cmath>
#include <numbers>
#include "api/core/math/Mathf.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/characters/core/GameMath.h"
#include "game/world/shapes/ShapeMeshBuilder.h"

using RederEngine::Vector2;

namespace
{
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTwoPi = 2.0f * kPi;

Vector2 LeftNormal(Vector2 d)
{
    return {-d.y, d.x};
}
} // namespace

Vector2 OutlineMath::Normalised(Vector2 v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    return length > 1e-5f ? Vector2{v.x / length, v.y / length} : Vector2{0.0f, 0.0f};
}

OutlineDirection OutlineDirection::FromAngle(float a)
{
    return {a, {std::cos(a), std::sin(a)}};
}

OutlineDirection OutlineDirection::FromVector(Vector2 v)
{
    return {std::atan2(v.y, v.x), v};
}

OutlineDirection OutlineDirection::Opposite(OutlineDirection d)
{
    return {d.angle + kPi, {-d.vector.x, -d.vector.y}};
}

float OutlinePoint::get_turnAngle() const
{
    return GameMath::WrapRadians(outAngle - inAngle);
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

int32_t ShapeMeshBuilder::ClassifySide(float angle)
{
    if (angle >= kSideThreshold)
        return angle <= kSteepThreshold ? ShapeSide::kLeft : ShapeSide::kBottom;
    if (angle > -kSideThreshold)
        return ShapeSide::kTop;
    return angle >= -kSteepThreshold ? ShapeSide::kRight : ShapeSide::kBottom;
}

int32_t ShapeMeshBuilder::NextSideClockwise(int32_t side)
{
    switch (side)
    {
    case ShapeSide::kTop: return ShapeSide::kRight;
    case ShapeSide::kRight: return ShapeSide::kBottom;
    case ShapeSide::kBottom: return ShapeSide::kLeft;
    case ShapeSide::kLeft: return ShapeSide::kTop;
    default: return ShapeSide::kRight;
    }
}

int32_t ShapeMeshBuilder::SideUvRotation(int32_t side)
{
    switch (side)
    {
    case ShapeSide::kTop: return 3;
    case ShapeSide::kBottom: return 1;
    case ShapeSide::kRight: return 2;
    default: return 0;
    }
}

float ShapeMeshBuilder::SideOffset(int32_t side, Ref<ShapeStyle> style)
{
    switch (side)
    {
    case ShapeSide::kTop: return style->topOffset;
    case ShapeSide::kBottom: return style->bottomOffset;
    case ShapeSide::kLeft: return style->leftOffset;
    case ShapeSide::kRight: return style->rightOffset;
    default: return 0.0f;
    }
}

namespace
{
// The joint kind, inner corner and normals of record j between the segment before and after it.
void AnalyseJoint(OutlinePoint& record, int32_t previousSide, int32_t thisSide, int32_t previousMode, int32_t thisMode, float wPrev, float wThis)
{
    const Vector2 inNormal = LeftNormal(record.inDir), outNormal = LeftNormal(record.outDir);
    if ((previousMode != 0) != (thisMode != 0))
    {
        if (thisMode != 0)
        {
            record.kind = thisMode == ShapePoint::kEdgeOffNoCaps ? OutlinePoint::kEndHidden : OutlinePoint::kEndCap;
            record.innerCorner = record.innerCorner + inNormal * wPrev;
            record.endNormal = OutlineDirection::FromAngle(record.inAngle - kPi * 0.5f);
        }
        else
        {
            record.kind = previousMode == ShapePoint::kEdgeOffNoCaps ? OutlinePoint::kStartHidden : OutlinePoint::kStartCap;
            record.innerCorner = record.innerCorner - outNormal * wThis;
            record.startNormal = OutlineDirection::Opposite(OutlineDirection::FromAngle(record.outAngle - kPi * 0.5f));
        }
        return;
    }
    if (previousMode != 0)
    {
        record.kind = OutlinePoint::kHidden;
        return;
    }
    if (previousSide == thisSide)
    {
        record.kind = OutlinePoint::kStraight;
        record.innerCorner = record.innerCorner + (inNormal * wPrev - outNormal * wThis) * 0.5f;
        const float t = RederEngine::Mathf::WrapIntoRange(record.outAngle - record.inAngle, kTwoPi);
        record.startNormal = record.endNormal = OutlineDirection::Opposite(OutlineDirection::FromAngle(record.inAngle + 0.5f * t));
    }
    else if (thisSide == ShapeMeshBuilder::NextSideClockwise(previousSide))
    {
        record.kind = OutlinePoint::kConvex;
        record.innerCorner = record.innerCorner + record.inDir * wThis + record.outDir * wPrev;
        const float k = (kTwoPi - GameMath::WrapRadians(record.outAngle - record.inAngle)) * 0.3333f;
        record.startNormal = OutlineDirection::FromAngle(record.outAngle + k);
        record.endNormal = OutlineDirection::FromAngle(record.inAngle - k);
    }
    else
    {
        record.kind = OutlinePoint::kConcave;
        record.innerCorner = record.innerCorner - (record.inDir * wThis + record.outDir * wPrev);
        record.startNormal = OutlineDirection::FromVector(outNormal);
        record.endNormal = OutlineDirection::Opposite(OutlineDirection::FromVector(inNormal));
    }
}

Vector2 Distance(Vector2 a, Vector2 b)
{
    return {b.x - a.x, b.y - a.y};
}
} // namespace

Ref<ShapeBuildResult> ShapeMeshBuilder::AnalyseOutline(Ref<ShapeMesh> shape)
{
    const int32_t n = shape->get_PointCount();
    Ref<ShapeStyle> style = shape->style;
    Ref<ShapeBuildResult> result = New<ShapeBuildResult>();
    result->points = System::Array<OutlinePoint>::New(n);
    result->segments = System::Array<OutlineSegment>::New(n);
    System::Array<OutlinePoint>& records = *result->points;
    System::Array<ShapePoint>& points = *shape->points;
    for (int32_t i = 0; i < n; ++i)
    {
        records[i].position = records[i].innerCorner = Vector2::FromVector3(points[i]->position);
        records[i].widthScale = points[i]->widthScale;
        records[i].index = i;
        Ref<OutlineSegment> segment = New<OutlineSegment>();
        segment->start = (i + n - 1) % n;
        segment->end = i;
        segment->part = New<EdgeMeshPart>();
        // The sway skinning weighs a part by the point it starts at.
        segment->part->owner = New<EdgePartOwner>(segment->start, false);
        (*result->segments)[(i + n - 1) % n] = segment;
    }

    const int32_t v = shape->edgeConfig;
    const int32_t fixed = v >= 0 && v < style->get_SideCount() ? v : 0;
    const bool byAngle = v < 0 && style->get_SideCount() >= 4;
    for (const Ref<OutlineSegment>& segment : *result->segments)
    {
        segment->firstVertex = -1;
        const OutlineDirection d = OutlineDirection::FromVector(OutlineMath::Normalised(Distance(records[segment->start].position, records[segment->end].position)));
        segment->side = byAngle ? ClassifySide(d.angle) : fixed;
        records[segment->start].outAngle = d.angle;
        records[segment->start].outDir = d.vector;
        const OutlineDirection back = OutlineDirection::Opposite(d);
        records[segment->end].inAngle = back.angle;
        records[segment->end].inDir = back.vector;
    }

    for (int32_t j = 0; j < n; ++j)
    {
        const int32_t p = (j + n - 1) % n;
        const int32_t previousSide = (*result->segments)[p]->side, thisSide = (*result->segments)[j]->side;
        AnalyseJoint(records[j], previousSide, thisSide, points[p]->edgeMode, points[j]->edgeMode, SideOffset(previousSide, style) * shape->scale,
                     SideOffset(thisSide, style) * shape->scale);
    }

    Ref<System::Collections::Generic::Queue<RunMarker>> markers = New<System::Collections::Generic::Queue<RunMarker>>();
    for (const Ref<OutlineSegment>& segment : *result->segments)
    {
        const bool startStraight = records[segment->start].get_isStraight(), endStraight = records[segment->end].get_isStraight();
        if (startStraight != endStraight)
            markers->Enqueue(endStraight ? RunMarker{segment->start, true} : RunMarker{segment->end, false});
        const Vector2 d = Distance(records[segment->start].innerCorner, records[segment->end].innerCorner);
        segment->length = std::sqrt(d.x * d.x + d.y * d.y);
    }
    if (style->buildRuns)
    {
        if (markers->get_Count() > 0 && !markers->Peek().isStart)
            markers->Enqueue(markers->Dequeue());
        if (markers->get_Count() == 0 && records[0].get_isStraight())
        {
            markers->Enqueue({0, true});
            markers->Enqueue({n - 1, false});
        }
        result->runMarkers = markers;
    }
    return result;
}

REDER_VALUE_TYPE_BEGIN(OutlineDirection, "", "OutlineDirection")
    REDER_FIELD(angle);
    REDER_FIELD(vector);
    REDER_METHOD(FromAngle);
    REDER_METHOD(FromVector);
    REDER_METHOD(Opposite);
    REDER_METHOD(get_normal);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(OutlinePoint, "", "OutlinePoint")
    REDER_FIELD(kind);
    REDER_FIELD(index);
    REDER_FIELD(outAngle);
    REDER_FIELD(outDir);
    REDER_FIELD(startNormal);
    REDER_FIELD(startTrim);
    REDER_FIELD(inAngle);
    REDER_FIELD(inDir);
    REDER_FIELD(endNormal);
    REDER_FIELD(endTrim);
    REDER_FIELD(reserved);
    REDER_FIELD(widthScale);
    REDER_FIELD(innerCorner);
    REDER_FIELD(position);
    REDER_METHOD(get_turnAngle);
    REDER_METHOD(get_bisector);
    REDER_METHOD(get_isStraight);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RunMarker, "", "RunMarker")
    REDER_FIELD(pointIndex);
    REDER_FIELD(isStart);
REDER_VALUE_TYPE_END()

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
