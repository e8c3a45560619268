#include "game/world/shapes/ShapeMeshBuilder.h"

#include "api/core/Material.h"
#include "engine/scripting/runtime/ClassRegistration.h"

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
