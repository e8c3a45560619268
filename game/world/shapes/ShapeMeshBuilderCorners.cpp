// The corner pass of ShapeMeshBuilder: convex corners get a cap piece fitted between their two
// edges, concave corners between a horizontal and a vertical side two body pieces that meet.
#include <cmath>
#include "game/characters/core/GameMath.h"
#include "game/world/shapes/ShapeMeshBuilder.h"

using RederEngine::Vector2;

namespace
{
struct AlignFactors
{
    float width;     // wf
    float alignment; // af
    float share;     // c / L
};

AlignFactors FactorsOf(int32_t alignMode, float ws)
{
    switch (alignMode)
    {
    case 1: return {ws, 0.5f, 0.5f};
    case 2: return {2.0f * ws, 0.0f, 1.0f};
    default: return {0.5f * ws, 1.0f, 0.0f};
    }
}

Ref<SideDefinition> SideOf(Ref<ShapeMesh> shape, Ref<OutlineSegment> segment)
{
    return (*shape->style->sideDefinitions)[segment->side];
}
} // namespace

void ShapeMeshBuilder::PlaceCorners(Ref<ShapeMesh> shape, Ref<ShapeBuildResult> result, Ref<EdgePartList> partList)
{
    const int32_t n = result->points->get_Length();
    for (int32_t i = 0; i < n; ++i)
    {
        Ref<OutlineSegment> f = (*result->segments)[(i + n - 1) % n], u = (*result->segments)[i];
        OutlinePoint point = (*result->points)[i];
        if (point.kind == OutlinePoint::kConvex)
            PlaceConvexCorner(shape, result, partList, point, f, u);
        else if (point.kind == OutlinePoint::kConcave)
            PlaceConcaveCorner(shape, result, point, f, u);
        (*result->points)[i] = point;
    }
}

void ShapeMeshBuilder::PlaceConvexCorner(Ref<ShapeMesh> shape, Ref<ShapeBuildResult>, Ref<EdgePartList> partList, OutlinePoint& point, Ref<OutlineSegment> f,
                                         Ref<OutlineSegment> u)
{
    const bool fHorizontal = ShapeSide::IsHorizontal(f->side);
    Ref<OutlineSegment> H = fHorizontal ? f : u, V = fHorizontal ? u : f;
    Ref<PieceList> caps = (*SideOf(shape, H)->pieceLists)[V->side == ShapeSide::kRight ? SideDefinition::kEndCaps : SideDefinition::kStartCaps];
    Ref<AtlasFrame> region = caps->PickRandom()->region;

    // Two parallel edges meet nowhere: such a corner gets no piece and takes nothing from them.
    const Vector2 out = point.outDir, in = point.inDir;
    if (std::fabs(out.x * in.y - out.y * in.x) < 1e-6f)
        return;

    Ref<ShapeStyle> style = shape->style;
    const float scale = shape->scale, ws = point.widthScale;
    const AlignFactors factors = FactorsOf(style->alignMode, ws);
    const Vector2 a = region->alignSize * (0.01f * scale * (factors.width + 1.0f));
    const Vector2 sz = region->UnitSize() * (ws + 1.0f);
    const float A1 = (fHorizontal ? a.y : a.x) * factors.alignment, A2 = (fHorizontal ? a.x : a.y) * factors.alignment;
    const float c1 = fHorizontal ? sz.y : sz.x, c2 = fHorizontal ? sz.x : sz.y;
    const Vector2 d = point.endNormal.vector * A1 - point.startNormal.vector * A2;

    float t = 0.0f, s = 0.0f;
    if (std::fabs(in.x) >= scale * 0.0001f)
    {
        t = (d.x * in.y / in.x - d.y) / (out.x * in.y / in.x - out.y);
        s = (d.x - out.x * t) / in.x;
    }
    else
    {
        t = d.x / out.x;
        s = (d.y - out.y * t) / in.y;
    }
    const Vector2 P = point.innerCorner + in * s - point.endNormal.vector * A1;
    point.startTrim = -t;
    point.endTrim = s;
    if (!style->fitCorners && H->side == ShapeSide::kTop)
        (fHorizontal ? point.startTrim : point.endTrim) = factors.alignment - 0.5f;

    const Vector2 e1 = point.endNormal.vector * (c1 * scale), e2 = point.startNormal.vector * (c2 * scale);
    const Vector2 a2 = e1 - in, b2 = e2 - out;
    float q = 0.0f, unused = 0.0f;
    GameMath::IntersectSegments(e1.x, e1.y, a2.x, a2.y, e2.x, e2.y, b2.x, b2.y, q, unused);
    const Vector2 X = e1 - in * q;
    Ref<EdgeMeshPart> part = partList->AddPart(1, New<EdgePartOwner>(point.index, true));
    EmitQuad(style->atlas, part, region, SideUvRotation(f->side), P, P + e1, P + e2, P + X, shape->color);
}

void ShapeMeshBuilder::PlaceConcaveCorner(Ref<ShapeMesh> shape, Ref<ShapeBuildResult> result, OutlinePoint& point, Ref<OutlineSegment> f,
                                          Ref<OutlineSegment> u)
{
    if (ShapeSide::IsVertical(f->side) == ShapeSide::IsVertical(u->side))
        return;
    const bool fHorizontal = ShapeSide::IsHorizontal(f->side);
    Ref<OutlineSegment> H = fHorizontal ? f : u, V = fHorizontal ? u : f;
    Ref<AtlasFrame> frameV = (*SideOf(shape, V)->pieceLists)[SideDefinition::kBodies]->PickRandom()->region;
    Ref<AtlasFrame> frameH = (*SideOf(shape, H)->pieceLists)[SideDefinition::kBodies]->PickRandom()->region;

    const float scale = shape->scale;
    const float wV = frameV->UnitSize().x * scale, hH = frameH->UnitSize().y * scale;
    const float share = FactorsOf(shape->style->alignMode, point.widthScale).share;
    const float M = share * wV, E = share * hH, E3 = 0.3f * E;

    Ref<AtlasFrame> copyH = AtlasFrame::Copy(frameH), copyV = AtlasFrame::Copy(frameV);
    if (wV / 2.0f < copyH->UnitSize().x * scale)
        copyH->bottomRight.x = copyH->topLeft.x + (wV / 2.0f) * 100.0f / scale;
    if (hH / 2.0f < copyV->UnitSize().y * scale)
        copyV->bottomRight.y = copyV->topLeft.y + (hH / 2.0f) * 100.0f / scale;

    point.endTrim = fHorizontal ? M : E3;
    point.startTrim = fHorizontal ? E3 : M;
    Ref<FrameAtlas> atlas = shape->style->atlas;
    System::Array<OutlinePoint>& records = *result->points;
    if (fHorizontal)
    {
        const OutlinePoint& before = records[H->start];
        const OutlinePoint& after = records[V->end];
        EmitPiece(atlas, H->part, copyH, H, before, point, shape, H->length - before.startTrim - M, -wV / 2.0f);
        EmitPiece(atlas, V->part, copyV, V, point, after, shape, -hH / 2.0f, V->length - E3 - after.endTrim);
    }
    else
    {
        const OutlinePoint& before = records[V->start];
        const OutlinePoint& after = records[H->end];
        EmitPiece(atlas, V->part, copyV, V, before, point, shape, V->length - before.startTrim - E3, -hH / 2.0f);
        EmitPiece(atlas, H->part, copyH, H, point, after, shape, -wV / 2.0f, H->length - M - after.endTrim);
    }
}
