// The edge steps of ShapeMeshBuilder: runs of pieces along the outline, the quads they emit, and
// the triangulated fill.
#include <cmath>
#include "game/framework/utils/PolygonTriangulator.h"
#include "game/world/shapes/ShapeMeshBuilder.h"

using RederEngine::Vector2;
using RederEngine::Vector3;
using OutlineMath::Normalised;

namespace
{
float Lerp(float a, float b, float r)
{
    return a + (b - a) * r;
}

Vector2 Lerp(Vector2 a, Vector2 b, float r)
{
    return {Lerp(a.x, b.x, r), Lerp(a.y, b.y, r)};
}

float AlignShift(int32_t alignMode, float shift)
{
    switch (alignMode)
    {
    case 0: return -0.5f * shift;
    case 2: return 0.5f * shift;
    default: return 0.0f;
    }
}
} // namespace

void ShapeMeshBuilder::EmitQuad(Ref<FrameAtlas> atlas, Ref<EdgeMeshPart> part, Ref<AtlasFrame> region, int32_t uvTurns, Vector2 a, Vector2 b, Vector2 c,
                                Vector2 d, RederEngine::Color color)
{
    const int32_t v = part->get_VertexCount();
    for (Vector2 corner : {a, b, d, c})
        part->vertices->Add({corner.x, corner.y, 0.0f});
    for (int32_t index : {v, v + 1, v + 2, v, v + 2, v + 3})
        part->triangles->Add(index);
    // Two pixels in at the far corner, one at the near one, so neighbours never bleed in.
    const Vector2 uMax = atlas->PixelToUv(region->bottomRight.x - 2.0f, region->bottomRight.y - 2.0f);
    const Vector2 uMin = atlas->PixelToUv(region->topLeft.x + 1.0f, region->topLeft.y + 1.0f);
    const Vector2 corners[4] = {{uMax.x, uMax.y}, {uMin.x, uMax.y}, {uMin.x, uMin.y}, {uMax.x, uMin.y}};
    Vector2 turned[4];
    for (int32_t i = 0; i < 4; ++i)
        turned[((i + uvTurns) % 4 + 4) % 4] = corners[i];
    for (const Vector2& uv : turned)
        part->uvs->Add(uv);
    for (int32_t i = 0; i < 4; ++i)
    {
        part->normals->Add({1.0f, 0.0f, 0.0f});
        part->colors->Add(color);
    }
}

void ShapeMeshBuilder::EmitPiece(Ref<FrameAtlas> atlas, Ref<EdgeMeshPart> part, Ref<AtlasFrame> region, Ref<OutlineSegment> segment,
                                 const OutlinePoint& startRecord, const OutlinePoint& endRecord, Ref<ShapeMesh> shape, float from, float toEnd)
{
    const float s = shape->scale;
    const float L = segment->length - startRecord.startTrim - endRecord.endTrim;
    const Vector2 back = Normalised(startRecord.innerCorner - endRecord.innerCorner);
    Vector2 ns = startRecord.startNormal.vector, ne = endRecord.endNormal.vector;
    float w0 = startRecord.widthScale, w1 = endRecord.widthScale;
    if (from >= 0.001f * s)
    {
        const float r = from / L;
        ns = Normalised(Lerp(startRecord.startNormal.vector, endRecord.endNormal.vector, r));
        w0 = Lerp(startRecord.widthScale, endRecord.widthScale, r);
    }
    if (toEnd >= 0.001f * s)
    {
        const float r = (L - toEnd) / L;
        ne = Normalised(Lerp(startRecord.startNormal.vector, endRecord.endNormal.vector, r));
        w1 = Lerp(startRecord.widthScale, endRecord.widthScale, r);
    }
    RederEngine::Rect R = region->UnitRect();
    R = {R.m_XMin * s, R.m_YMin * s, R.m_Width * s, R.m_Height * s};
    const float minX = R.m_XMin, maxX = R.m_XMin + R.m_Width, minY = R.m_YMin, maxY = R.m_YMin + R.m_Height;
    float lo = 0.0f, hi = 0.0f, alignLength = 0.0f;
    switch (segment->side)
    {
    case ShapeSide::kTop: lo = -maxY, hi = -minY, alignLength = region->alignSize.y; break;
    case ShapeSide::kBottom: lo = minY, hi = maxY, alignLength = region->alignSize.y; break;
    case ShapeSide::kLeft: lo = minX, hi = maxX, alignLength = region->alignSize.x; break;
    case ShapeSide::kRight: lo = -maxX, hi = -minX, alignLength = region->alignSize.x; break;
    default: break;
    }
    const float align = AlignShift(shape->style->alignMode, s * 0.01f * alignLength);
    const Vector2 p0 = startRecord.innerCorner - back * (startRecord.startTrim + from);
    const Vector2 p1 = endRecord.innerCorner + back * (endRecord.endTrim + toEnd);
    const Vector2 a = p0 + ns * ((w0 + 1.0f) * lo + align), b = p0 + ns * ((w0 + 1.0f) * hi + align);
    const Vector2 c = p1 + ne * ((w1 + 1.0f) * lo + align), d = p1 + ne * ((w1 + 1.0f) * hi + align);
    EmitQuad(atlas, part, region, SideUvRotation(segment->side), a, b, c, d, shape->color);
}

void ShapeMeshBuilder::CollectRunSegments(Ref<ShapeBuildResult> result, Ref<SegmentList> list, const OutlinePoint& startRecord, const OutlinePoint& endRecord)
{
    list->Clear();
    const int32_t a = startRecord.index, b = endRecord.index, n = result->segments->get_Length();
    if (a < b)
    {
        for (int32_t i = a; i < b; ++i)
            list->Add((*result->segments)[i]);
        return;
    }
    for (int32_t i = a; i < n; ++i)
        list->Add((*result->segments)[i]);
    for (int32_t i = 0; i < b; ++i)
        list->Add((*result->segments)[i]);
}

Ref<PieceEntry> ShapeMeshBuilder::PickCapPiece(Ref<PieceList> list, int32_t index, Ref<ShapeMesh> shape)
{
    if (index < 0 || shape->IsFillEnabled() || index >= list->get_Count())
        return list->PickRandom();
    return (*list->pieces)[index];
}

bool ShapeMeshBuilder::EmitRun(Ref<System::Array<SpanList>> pieceLists, Ref<SegmentList> runSegments, Ref<FrameAtlas> atlas, Ref<ShapeBuildResult> result,
                               const OutlinePoint& startRecord, const OutlinePoint& endRecord, Ref<SideDefinition> side, Ref<ShapeMesh> shape,
                               Ref<EdgePartList> partList)
{
    Ref<SpanList> pool = (*pieceLists)[0];
    pool->Clear();
    CollectRunSegments(result, runSegments, startRecord, endRecord);
    float total = 0.0f;
    for (const Ref<OutlineSegment>& segment : *runSegments)
        total += segment->length;
    const float B = total - startRecord.startTrim - endRecord.endTrim;

    System::Array<PieceList>& lists = *side->pieceLists;
    Ref<PieceEntry> first = lists[SideDefinition::kBodies]->PickRandom();
    const float g = ((startRecord.widthScale + endRecord.widthScale) * 0.5f + 1.0f) * shape->scale;
    const Vector2 size0 = first->region->get_Size() * g;
    const bool h = ShapeSide::IsHorizontal((*runSegments)[0]->side);

    bool hasEndCap = false;
    PieceSpan endCap{};
    float t = 0.0f;
    if (endRecord.kind == OutlinePoint::kEndCap && lists[SideDefinition::kEndCaps]->get_Count() > 0)
    {
        endCap = PieceSpan::Make(PickCapPiece(lists[SideDefinition::kEndCaps], shape->get_EndCapIndex(), shape)->region, h, g);
        hasEndCap = true;
        t = endCap.length;
    }
    if (startRecord.kind == OutlinePoint::kStartCap && lists[SideDefinition::kStartCaps]->get_Count() > 0)
    {
        const PieceSpan startCap = PieceSpan::Make(PickCapPiece(lists[SideDefinition::kStartCaps], shape->get_StartCapIndex(), shape)->region, h, g);
        pool->Add(startCap);
        t += startCap.length;
    }

    float C = 0.0f;
    for (;;)
    {
        const PieceSpan p = PieceSpan::Make(lists[SideDefinition::kBodies]->PickRandom()->region, h, g);
        C = t + p.length;
        if (C <= B)
        {
            pool->Add(p);
            t = C;
            continue;
        }
        if (C - B < B - t)
            pool->Add(p);
        else if (pool->get_Count() > 0)
            C = t;
        else
        {
            const float G = B / (h ? size0.x : size0.y);
            if (G < 0.0f || G > 1.0f)
                return false;
            Ref<AtlasFrame> cut = AtlasFrame::Copy(first->region);
            if (h)
                cut->bottomRight.x = cut->topLeft.x + G * (cut->bottomRight.x - cut->topLeft.x);
            else
                cut->bottomRight.y = cut->topLeft.y + G * (cut->bottomRight.y - cut->topLeft.y);
            pool->Add(PieceSpan::Make(cut, h, g));
            C = t + G * p.length;
        }
        if (hasEndCap)
            pool->Add(endCap);
        break;
    }

    // A run with no length left (points on top of each other) has nothing to scale pieces to.
    if (!(C > 0.0f))
        return false;
    const float k = B / C;
    Ref<SpanList> placed = (*pieceLists)[1];
    System::Array<OutlinePoint>& records = *result->points;
    for (int32_t i = runSegments->get_Count() - 1; i >= 0; --i)
    {
        Ref<OutlineSegment> segment = (*runSegments)[i];
        segment->built = true;
        partList->parts->Add(segment->part);
        segment->firstVertex = segment->part->get_VertexCount();
        const OutlinePoint& sr = records[segment->start];
        const OutlinePoint& er = records[segment->end];
        const float N = segment->length - sr.startTrim - er.endTrim;
        FitPieces(pool, placed, segment, N, k);
        float o = 0.0f;
        for (const PieceSpan& span : *placed)
        {
            const float q = o + k * span.length;
            EmitPiece(atlas, segment->part, span.region, segment, sr, er, shape, o, N - q);
            o = q;
        }
        segment->lastVertex = segment->part->get_VertexCount() - 1;
    }
    return true;
}

void ShapeMeshBuilder::FitPieces(Ref<SpanList> pool, Ref<SpanList> out, Ref<OutlineSegment> segment, float n, float k)
{
    out->Clear();
    if (pool->get_Count() == 0)
        return;
    int32_t i = pool->get_Count() - 1;
    float rem = n - k * (*pool)[i].length;
    while (i >= 1 && rem > 0.0f)
    {
        --i;
        rem -= k * (*pool)[i].length;
    }
    const PieceSpan crossing = (*pool)[i];
    const float e = -rem / (k * crossing.length);
    int32_t take = i;
    if (e > 0.995f)
        take = i + 1;
    else if (e >= 0.005f)
    {
        Ref<AtlasFrame> q = AtlasFrame::Copy(crossing.region), r = AtlasFrame::Copy(crossing.region);
        const bool horizontal = ShapeSide::IsHorizontal(segment->side);
        const float l = horizontal ? q->bottomRight.x - q->topLeft.x : q->bottomRight.y - q->topLeft.y;
        switch (segment->side)
        {
        case ShapeSide::kTop:
            q->topLeft.x += e * l;
            r->bottomRight.x = q->topLeft.x;
            break;
        case ShapeSide::kBottom:
            r->topLeft.x += (1.0f - e) * l;
            q->bottomRight.x = r->topLeft.x;
            break;
        case ShapeSide::kRight:
            r->bottomRight.y -= (1.0f - e) * l;
            q->topLeft.y = r->bottomRight.y;
            break;
        default:
            q->bottomRight.y -= e * l;
            r->topLeft.y = q->bottomRight.y;
            break;
        }
        out->Add({q, (1.0f - e) * crossing.length});
        pool->set_Item(i, {r, e * crossing.length});
        take = i + 1;
    }
    for (int32_t j = take; j < pool->get_Count(); ++j)
        out->Add((*pool)[j]);
    while (pool->get_Count() > take)
        pool->RemoveAt(pool->get_Count() - 1);
}

void ShapeMeshBuilder::EmitSingleBody(Ref<FrameAtlas> atlas, Ref<EdgeMeshPart> part, Ref<OutlineSegment> segment, const OutlinePoint& startRecord,
                                      const OutlinePoint& endRecord, Ref<SideDefinition> side, Ref<ShapeMesh> shape)
{
    Ref<PieceEntry> piece = (*side->pieceLists)[SideDefinition::kBodies]->PickRandom();
    segment->firstVertex = part->get_VertexCount();
    EmitPiece(atlas, part, piece->region, segment, startRecord, endRecord, shape, 0.0f, 0.0f);
    segment->lastVertex = part->get_VertexCount() - 1;
}

void ShapeMeshBuilder::WeldVertices(Ref<EdgeMeshPart> part, int32_t a, int32_t b)
{
    const Vector3 va = (*part->vertices)[a], vb = (*part->vertices)[b];
    const Vector3 middle{(va.x + vb.x) * 0.5f, (va.y + vb.y) * 0.5f, (va.z + vb.z) * 0.5f};
    part->vertices->set_Item(a, middle);
    part->vertices->set_Item(b, middle);
}

Ref<RederEngine::Mesh> ShapeMeshBuilder::BuildFill(Ref<System::Array<OutlinePoint>> records, Ref<RederEngine::Texture> texture, float cosA, float sinA,
                                                    float uvScale, RederEngine::Color color)
{
    Ref<System::Array<Vector2>> positions = System::Array<Vector2>::New(records->get_Length());
    for (const OutlinePoint& record : *records)
        (*positions)[record.index] = record.position;
    return BuildFill(positions, texture, cosA, sinA, uvScale, color);
}

Ref<RederEngine::Mesh> ShapeMeshBuilder::BuildFill(Ref<System::Array<OutlineHandle>> handles, Ref<RederEngine::Texture> texture, float cosA, float sinA,
                                                    float uvScale, RederEngine::Color color)
{
    Ref<System::Array<Vector2>> positions = System::Array<Vector2>::New(handles->get_Length());
    for (const Ref<OutlineHandle>& handle : *handles)
        (*positions)[handle->index] = handle->get_Position2D();
    return BuildFill(positions, texture, cosA, sinA, uvScale, color);
}

Ref<RederEngine::Mesh> ShapeMeshBuilder::BuildFill(Ref<System::Array<Vector2>> positions, Ref<RederEngine::Texture> texture, float cosA, float sinA,
                                                    float uvScale, RederEngine::Color color)
{
    const int32_t n = positions->get_Length();
    Ref<System::Array<int32_t>> indices = New<PolygonTriangulator>(positions)->Triangulate();
    Ref<EdgeMeshPart> part = New<EdgeMeshPart>(n);
    for (int32_t index : *indices)
        part->triangles->Add(index);
    const float width = static_cast<float>(texture->get_width()) * 0.01f, height = static_cast<float>(texture->get_height()) * 0.01f;
    for (const Vector2& p : *positions)
    {
        part->vertices->Add({p.x, p.y, 0.0f});
        const Vector2 r{(p.x * cosA - p.y * sinA) / uvScale, (p.x * sinA + p.y * cosA) / uvScale};
        part->uvs->Add({r.x / width, r.y / height});
        part->normals->Add({0.0f, 0.0f, 1.0f});
        part->colors->Add(color);
    }
    return part->ToMesh();
}
