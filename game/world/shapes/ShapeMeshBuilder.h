// ShapeMeshBuilder: the geometry of a ShapeMesh. Build runs the outline analysis, the corner pass,
// the marked runs and the remaining segment runs into an EdgePartList, merges it into the edge
// mesh and triangulates the fill. Random choices draw from the engine's generator in walking order.
#pragma once
#include "engine/scripting/runtime/ManagedException.h" // Texture.h names System::Exception
#include "api/core/Texture.h"
#include "game/world/shapes/EdgeMeshPart.h"
#include "game/world/shapes/ShapeMesh.h"
#include "game/world/shapes/OutlinePoint.h"
#include "game/world/shapes/OutlineHandle.h"

class ShapeMeshBuilder final : public System::Object
{
    REDER_CLASS(ShapeMeshBuilder, System::Object);
    using Vector2 = RederEngine::Vector2;
    using Vector3 = RederEngine::Vector3;
    using SpanList = System::Collections::Generic::List<PieceSpan>;
    using SegmentList = System::Collections::Generic::List<OutlineSegment>;

    static constexpr float kSideThreshold = 0.6754425f; // 38.7 degrees
    static constexpr float kSteepThreshold = 2.4661503f; // 141.3 degrees
    static constexpr float kFillCos = 0.9396926f;         // the fill texture turns by 20 degrees
    static constexpr float kFillSin = 0.34202012f;

    // The edge and fill meshes (either may be none) and always a result.
    static void Build(Ref<ShapeMesh> shape, Ref<RederEngine::Mesh>& edgeMesh, Ref<RederEngine::Mesh>& fillMesh, Ref<ShapeBuildResult>& result);

    // Outline analysis.
    static Ref<ShapeBuildResult> AnalyseOutline(Ref<ShapeMesh> shape);
    static int32_t ClassifySide(float angle);
    static int32_t NextSideClockwise(int32_t side);
    // Quarter turns of a piece's texture coordinates on each side.
    static int32_t SideUvRotation(int32_t side);
    static float SideOffset(int32_t side, Ref<ShapeStyle> style);

    // Corner pieces: one quad for each convex corner, two cropped bodies for a concave corner
    // between a horizontal and a vertical side; the trims they take are written back.
    static void PlaceCorners(Ref<ShapeMesh> shape, Ref<ShapeBuildResult> result, Ref<EdgePartList> partList);
    static void PlaceConvexCorner(Ref<ShapeMesh> shape, Ref<ShapeBuildResult> result, Ref<EdgePartList> partList, OutlinePoint& point, Ref<OutlineSegment> f,
                                  Ref<OutlineSegment> u);
    static void PlaceConcaveCorner(Ref<ShapeMesh> shape, Ref<ShapeBuildResult> result, OutlinePoint& point, Ref<OutlineSegment> f, Ref<OutlineSegment> u);

    // Edge pieces and meshes.
    static void EmitQuad(Ref<FrameAtlas> atlas, Ref<EdgeMeshPart> part, Ref<AtlasFrame> region, int32_t uvTurns, Vector2 a, Vector2 b, Vector2 c, Vector2 d,
                         RederEngine::Color color);
    static void EmitPiece(Ref<FrameAtlas> atlas, Ref<EdgeMeshPart> part, Ref<AtlasFrame> region, Ref<OutlineSegment> segment, const OutlinePoint& startRecord,
                          const OutlinePoint& endRecord, Ref<ShapeMesh> shape, float from, float toEnd);
    // False, with nothing emitted, for a run too short or too long for any piece.
    static bool EmitRun(Ref<System::Array<SpanList>> pieceLists, Ref<SegmentList> runSegments, Ref<FrameAtlas> atlas, Ref<ShapeBuildResult> result,
                        const OutlinePoint& startRecord, const OutlinePoint& endRecord, Ref<SideDefinition> side, Ref<ShapeMesh> shape,
                        Ref<EdgePartList> partList);
    static void CollectRunSegments(Ref<ShapeBuildResult> result, Ref<SegmentList> list, const OutlinePoint& startRecord, const OutlinePoint& endRecord);
    // The indexed cap for shapes without fill, else (or out of range) a random one.
    static Ref<PieceEntry> PickCapPiece(Ref<PieceList> list, int32_t index, Ref<ShapeMesh> shape);
    // Moves into out the pieces of the pool that lie in a segment of usable length n at scale k,
    // from the pool's end, cutting the one that crosses into the previous segment.
    static void FitPieces(Ref<SpanList> pool, Ref<SpanList> out, Ref<OutlineSegment> segment, float n, float k);
    static void EmitSingleBody(Ref<FrameAtlas> atlas, Ref<EdgeMeshPart> part, Ref<OutlineSegment> segment, const OutlinePoint& startRecord,
                               const OutlinePoint& endRecord, Ref<SideDefinition> side, Ref<ShapeMesh> shape);
    static void WeldVertices(Ref<EdgeMeshPart> part, int32_t a, int32_t b);
    // The outline triangulated, its texture coordinates turned by the angle and scaled.
    static Ref<RederEngine::Mesh> BuildFill(Ref<System::Array<OutlinePoint>> records, Ref<RederEngine::Texture> texture, float cosA, float sinA, float uvScale,
                                            RederEngine::Color color);
    static Ref<RederEngine::Mesh> BuildFill(Ref<System::Array<OutlineHandle>> handles, Ref<RederEngine::Texture> texture, float cosA, float sinA,
                                            float uvScale, RederEngine::Color color);
    static Ref<RederEngine::Mesh> BuildFill(Ref<System::Array<Vector2>> positions, Ref<RederEngine::Texture> texture, float cosA, float sinA, float uvScale,
                                            RederEngine::Color color);
};
