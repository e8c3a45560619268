#include "game/world/shapes/ShapeMeshBuilder.h"

#include "api/core/Material.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/world/shapes/OutlineHandle.h"
#include <cmath>
#include <numbers>
#include "api/core/math/Mathf.h"
#include "game/characters/core/GameMath.h"

using RederEngine::Vector2;

namespace
{
constexpr float kHalfTurn = std::numbers::pi_v<float>;

constexpr float kTwoPi = 2.0f * kHalfTurn;

Vector2 LeftNormal(Vector2 d)
{
    return {-d.y, d.x};
}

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
            record.endNormal = OutlineDirection::FromAngle(record.inAngle - kHalfTurn * 0.5f);
        }
        else
        {
            record.kind = previousMode == ShapePoint::kEdgeOffNoCaps ? OutlinePoint::kStartHidden : OutlinePoint::kStartCap;
            record.innerCorner = record.innerCorner - outNormal * wThis;
            record.startNormal = OutlineDirection::Opposite(OutlineDirection::FromAngle(record.outAngle - kHalfTurn * 0.5f));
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

void ShapeMeshBuilder::Build(Ref<ShapeMesh> shape, Ref<RederEngine::Mesh>& edgeMesh, Ref<RederEngine::Mesh>& fillMesh, Ref<ShapeBuildResult>& result)
{
    result = New<ShapeBuildResult>();
    edgeMesh = nullptr;
    fillMesh = nullptr;
    Ref<ShapeStyle> style = shape->style;
    if (!RederEngine::Object::OperatorBool(style) || shape->get_PointCount() < 2)
        return;
    Ref<FrameAtlas> atlas = style->atlas;
    shape->EnsureComponents();

    result = AnalyseOutline(shape);
    Ref<EdgePartList> partList = New<EdgePartList>();
    Ref<System::Array<SpanList>> pieceLists = System::Array<SpanList>::New(2);
    (*pieceLists)[0] = New<SpanList>();
    (*pieceLists)[1] = New<SpanList>();
    Ref<SegmentList> runSegments = New<SegmentList>();

    PlaceCorners(shape, result, partList);

    System::Array<OutlinePoint>& records = *result->points;
    if (style->buildRuns)
    {
        while (result->runMarkers->get_Count() >= 2)
        {
            const RunMarker first = result->runMarkers->Dequeue();
            const RunMarker second = result->runMarkers->Dequeue();
            Ref<OutlineSegment> leading = (*result->segments)[first.pointIndex];
            EmitRun(pieceLists, runSegments, atlas, result, records[first.pointIndex], records[second.pointIndex],
                    (*style->sideDefinitions)[leading->side], shape, partList);
        }
    }
    for (const Ref<OutlineSegment>& segment : *result->segments)
    {
        const int32_t endKind = records[segment->end].kind, startKind = records[segment->start].kind;
        if (endKind == OutlinePoint::kHidden || startKind == OutlinePoint::kEndCap || startKind == OutlinePoint::kEndHidden ||
            startKind == OutlinePoint::kHidden || segment->built)
            continue;
        EmitRun(pieceLists, runSegments, atlas, result, records[segment->start], records[segment->end], (*style->sideDefinitions)[segment->side], shape,
                partList);
    }
    edgeMesh = partList->BuildMesh();

    if (shape->IsFillEnabled() && shape->get_PointCount() >= 3)
    {
        Ref<RederEngine::Texture> texture = style->fillMaterial->GetFixedTextureProperty();
        if (RederEngine::Object::OperatorBool(texture))
        {
            style->fillMaterial->set_renderQueue(ShapeMesh::kFillRenderQueue);
            fillMesh = BuildFill(result->points, texture, kFillCos, kFillSin, shape->scale * style->fillScale, shape->color);
        }
    }
    result->parts = partList;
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

REDER_CLASS_BEGIN(ShapeMeshBuilder, "", "ShapeMeshBuilder")
    REDER_METHOD(Build);
    REDER_METHOD(AnalyseOutline);
    REDER_METHOD(ClassifySide);
    REDER_METHOD(NextSideClockwise);
    REDER_METHOD(SideUvRotation);
    REDER_METHOD(SideOffset);
    REDER_METHOD(PlaceCorners);
    REDER_METHOD(EmitQuad);
    REDER_METHOD(EmitPiece);
    REDER_METHOD(EmitRun);
    REDER_METHOD(CollectRunSegments);
    REDER_METHOD(PickCapPiece);
    REDER_METHOD(FitPieces);
    REDER_METHOD(EmitSingleBody);
    REDER_METHOD(WeldVertices);
REDER_CLASS_END()
