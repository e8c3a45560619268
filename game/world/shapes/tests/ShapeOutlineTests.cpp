// The outline analysis (sides, joint kinds, normals, run markers), the corner pass and the edge
// runs: how pieces fill a run, where a piece crossing two segments goes, and the uv turns.
#include <algorithm>
#include <cmath>
#include <set>
#include "api/core/Random.h"
#include "game/world/shapes/tests/ShapeWorld.h"
#include "game/world/shapes/EdgeMeshPart.h"
#include "game/characters/rig/FrameAtlas.h"
#include "game/world/shapes/OutlineHandle.h"
#include "game/world/shapes/OutlinePoint.h"
#include "game/world/shapes/ShapeMesh.h"
#include "game/world/shapes/ShapeMeshBuilder.h"

namespace ShapeTests
{
namespace
{
class ShapeOutlineTest : public ShapeWorldTest
{
protected:
    void SetUp() override
    {
        ShapeWorldTest::SetUp();
        // Frame 0: a 100 x 40 piece (one unit long on a horizontal edge), frame 1: a 40 x 40 cap.
        atlas = MakeAtlas({{0, 0, 100, 40}, {100, 0, 40, 40}});
        style = MakeStyle(atlas, {1}, {0});
    }

    // The clockwise unit square from its top left corner.
    Ref<ShapeMesh> MakeSquare() { return MakeShape(style, {{0, 1}, {1, 1}, {1, 0}, {0, 0}}); }
    // A flat run from (0, 0) to (length, 0) whose way back carries no pieces: a start cap at point
    // 0 and an end cap at point 1, in a style without cap pieces.
    Ref<ShapeMesh> MakeRun(float length)
    {
        Ref<ShapeMesh> shape = MakeShape(MakeStyle(atlas, {}, {0}), {{0, 0}, {length, 0}});
        (*shape->points)[1]->edgeMode = 1;
        return shape;
    }
    static std::vector<int32_t> Sides(Ref<ShapeBuildResult> result)
    {
        std::vector<int32_t> sides;
        for (const Ref<OutlineSegment>& segment : *result->segments)
            sides.push_back(segment->side);
        return sides;
    }
    // The x of every piece boundary of a horizontal part, in order.
    static std::vector<float> Boundaries(Ref<EdgeMeshPart> part)
    {
        std::set<float> xs;
        for (const RederEngine::Vector3& v : *part->vertices)
            xs.insert(std::round(v.x * 1000.0f) / 1000.0f);
        return {xs.begin(), xs.end()};
    }

    Ref<FrameAtlas> atlas;
    Ref<ShapeStyle> style;
};

TEST_F(ShapeOutlineTest, AClockwiseSquareHasFourConvexCornersAndASideEach)
{
    style->buildRuns = true;
    Ref<ShapeBuildResult> result = ShapeMeshBuilder::AnalyseOutline(MakeSquare());
    EXPECT_EQ(Sides(result), (std::vector<int32_t>{0, 3, 1, 2})) << "top, right, bottom, left";
    for (const OutlinePoint& point : *result->points)
        EXPECT_EQ(point.kind, OutlinePoint::kConvex) << point.index;
    EXPECT_EQ(result->runMarkers->get_Count(), 0);
    EXPECT_FLOAT_EQ((*result->segments)[1]->length, 1.0f);
    EXPECT_EQ((*result->segments)[3]->start, 3);
    EXPECT_EQ((*result->segments)[3]->end, 0);
}

TEST_F(ShapeOutlineTest, SidesChangeAtThirtyEightPointSevenDegrees)
{
    const struct
    {
        float angle;
        int32_t side;
    } cases[] = {{0.0f, 0}, {0.6754425f, 2}, {0.675f, 0}, {-0.6754425f, 3}, {-0.676f, 3}, {2.4661503f, 2}, {2.47f, 1}, {-2.4661503f, 3}, {-3.14159f, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(ShapeMeshBuilder::ClassifySide(c.angle), c.side) << c.angle;
}

TEST_F(ShapeOutlineTest, AFixedOrMissingSideConfigurationGivesEverySegmentOneSide)
{
    const struct
    {
        int32_t edgeConfig, sideCount, side;
    } cases[] = {{2, 4, 2}, {9, 4, 0}, {-1, 3, 0}, {-1, 0, 0}};
    for (const auto& c : cases)
    {
        Ref<ShapeMesh> square = MakeSquare();
        square->edgeConfig = c.edgeConfig;
        Ref<System::Array<SideDefinition>> sides = System::Array<SideDefinition>::New(c.sideCount);
        for (int32_t i = 0; i < c.sideCount; ++i)
            (*sides)[i] = (*style->sideDefinitions)[0];
        square->style = New<ShapeStyle>();
        square->style->sideDefinitions = sides;
        EXPECT_EQ(Sides(ShapeMeshBuilder::AnalyseOutline(square)), std::vector<int32_t>(4, c.side)) << c.edgeConfig << " " << c.sideCount;
    }
}

TEST_F(ShapeOutlineTest, AnOutlineOfStraightJointsIsOneMarkedRun)
{
    style->buildRuns = true;
    Ref<ShapeMesh> shape = MakeShape(style, {{0, 0}, {1, 1}, {2, 0}});
    shape->edgeConfig = 0;
    Ref<ShapeBuildResult> result = ShapeMeshBuilder::AnalyseOutline(shape);
    ASSERT_EQ(result->runMarkers->get_Count(), 2);
    const RunMarker first = result->runMarkers->Dequeue(), second = result->runMarkers->Dequeue();
    EXPECT_EQ(first.pointIndex, 0);
    EXPECT_TRUE(first.isStart);
    EXPECT_EQ(second.pointIndex, 2);
    EXPECT_FALSE(second.isStart);
    style->buildRuns = false;
    EXPECT_FALSE(ShapeMeshBuilder::AnalyseOutline(shape)->runMarkers) << "no queue without runs";
}

TEST_F(ShapeOutlineTest, EdgeModesMakeCapsAndAStraightTopPointsStraightUp)
{
    Ref<ShapeMesh> shape = MakeShape(style, {{0, 1}, {1, 1}, {2, 1}, {2, 0}, {0, 0}});
    Ref<ShapeBuildResult> plain = ShapeMeshBuilder::AnalyseOutline(shape);
    const OutlinePoint top = (*plain->points)[1];
    EXPECT_EQ(top.kind, OutlinePoint::kStraight);
    EXPECT_NEAR(top.startNormal.vector.x, 0.0f, 1e-6f);
    EXPECT_NEAR(top.startNormal.vector.y, 1.0f, 1e-6f);
    EXPECT_NEAR(top.endNormal.vector.y, 1.0f, 1e-6f);

    (*shape->points)[1]->edgeMode = 3;
    (*shape->points)[3]->edgeMode = 5;
    Ref<ShapeBuildResult> capped = ShapeMeshBuilder::AnalyseOutline(shape);
    EXPECT_EQ((*capped->points)[1].kind, OutlinePoint::kEndHidden) << "own mode 3 after 0";
    EXPECT_EQ((*capped->points)[2].kind, OutlinePoint::kStartHidden) << "after a point of mode 3";
    EXPECT_EQ((*capped->points)[3].kind, OutlinePoint::kEndCap);
    EXPECT_EQ((*capped->points)[4].kind, OutlinePoint::kStartCap) << "own 0 after 5";
}

TEST_F(ShapeOutlineTest, AlignModesSetTheCornerTrims)
{
    // An L traced clockwise from its top left: the corner at (1, 1) is concave, between the right
    // side (1, 2)-(1, 1) of the upper arm and the top (1, 1)-(2, 1) of the lower one.
    const std::initializer_list<Vector2> ell{{0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}, {0, 0}};
    const struct
    {
        int32_t alignMode;
        float concaveEnd, concaveStart;
    } cases[] = {{0, 0.0f, 0.0f}, {1, 0.3f * 0.2f, 0.5f}, {2, 0.3f * 0.4f, 1.0f}};
    for (const auto& c : cases)
    {
        style->alignMode = c.alignMode;
        Ref<ShapeMesh> shape = MakeShape(style, ell);
        Ref<ShapeBuildResult> result = ShapeMeshBuilder::AnalyseOutline(shape);
        ASSERT_EQ((*result->points)[2].kind, OutlinePoint::kConcave);
        ShapeMeshBuilder::PlaceCorners(shape, result, New<EdgePartList>());
        // f is vertical: end trim E' = 0.3 x share of the top piece's height 0.4,
        // start trim M = share of the left piece's width 1.
        EXPECT_NEAR((*result->points)[2].endTrim, c.concaveEnd, 1e-5f) << c.alignMode;
        EXPECT_NEAR((*result->points)[2].startTrim, c.concaveStart, 1e-5f) << c.alignMode;
    }
}

TEST_F(ShapeOutlineTest, WithoutAlignmentAConvexCornerSitsOnTheInnerCornerAndTakesNothing)
{
    style->alignMode = 2;
    (*atlas->frames)[1]->alignSize = {20.0f, 20.0f};
    Ref<ShapeMesh> square = MakeSquare();
    Ref<ShapeBuildResult> result = ShapeMeshBuilder::AnalyseOutline(square);
    Ref<EdgePartList> parts = New<EdgePartList>();
    ShapeMeshBuilder::PlaceCorners(square, result, parts);
    ASSERT_EQ(parts->parts->get_Count(), 4);
    for (const OutlinePoint& point : *result->points)
    {
        EXPECT_FLOAT_EQ(point.startTrim, 0.0f);
        EXPECT_FLOAT_EQ(point.endTrim, 0.0f);
    }
    const RederEngine::Vector3 first = (*(*parts->parts)[1]->vertices)[0];
    EXPECT_FLOAT_EQ(first.x, 1.0f) << "P is the inner corner (1, 1)";
    EXPECT_FLOAT_EQ(first.y, 1.0f);
    EXPECT_EQ((*parts->parts)[1]->owner->pointIndex, 1);
    EXPECT_TRUE((*parts->parts)[1]->owner->isCorner);
}

TEST_F(ShapeOutlineTest, UnfittedCornersOnTheTopTakeTheFixedTrimOfTheirAlignment)
{
    style->alignMode = 1;
    (*atlas->frames)[1]->alignSize = {20.0f, 20.0f};
    const auto trimsOf = [&](bool fit) {
        style->fitCorners = fit;
        Ref<ShapeMesh> square = MakeSquare();
        Ref<ShapeBuildResult> result = ShapeMeshBuilder::AnalyseOutline(square);
        ShapeMeshBuilder::PlaceCorners(square, result, New<EdgePartList>());
        // Point 1 comes from the top: its start trim; point 0 goes onto it: its end trim.
        return std::make_pair((*result->points)[1].startTrim, (*result->points)[0].endTrim);
    };
    const auto fitted = trimsOf(true);
    EXPECT_GT(std::fabs(fitted.first), 0.01f);
    EXPECT_GT(std::fabs(fitted.second), 0.01f);
    const auto fixed = trimsOf(false);
    EXPECT_FLOAT_EQ(fixed.first, 0.0f) << "0.5 - 0.5";
    EXPECT_FLOAT_EQ(fixed.second, 0.0f);
}

TEST_F(ShapeOutlineTest, ParallelEdgesAndTwoTopsGetNoCornerPieces)
{
    Ref<ShapeMesh> spike = MakeShape(style, {{0, 0}, {0, 2}, {0, 1}});
    spike->edgeConfig = 2; // three left segments, two of them meeting back to back
    Ref<ShapeBuildResult> result = ShapeMeshBuilder::AnalyseOutline(spike);
    OutlinePoint point = (*result->points)[1];
    point.kind = OutlinePoint::kConvex;
    Ref<EdgePartList> parts = New<EdgePartList>();
    ShapeMeshBuilder::PlaceConvexCorner(spike, result, parts, point, (*result->segments)[0], (*result->segments)[1]);
    EXPECT_EQ(parts->parts->get_Count(), 0);
    EXPECT_FLOAT_EQ(point.startTrim, 0.0f);
    EXPECT_FLOAT_EQ(point.endTrim, 0.0f);

    Ref<OutlineSegment> topA = New<OutlineSegment>(), topB = New<OutlineSegment>();
    topA->part = New<EdgeMeshPart>();
    topB->part = New<EdgeMeshPart>();
    point.kind = OutlinePoint::kConcave;
    Seed(3);
    const int32_t next = RederEngine::Random::RandomRangeInt(0, 1000);
    Seed(3);
    ShapeMeshBuilder::PlaceConcaveCorner(spike, result, point, topA, topB);
    EXPECT_EQ(topA->part->get_VertexCount() + topB->part->get_VertexCount(), 0);
    EXPECT_EQ(RederEngine::Random::RandomRangeInt(0, 1000), next) << "nothing drawn";
}

TEST_F(ShapeOutlineTest, CornersDrawOncePerConvexCornerAndTwicePerPlacedConcaveOne)
{
    // Two lists of two pieces each, so that a draw shows in the choice.
    style = MakeStyle(MakeAtlas({{0, 0, 100, 40}, {100, 0, 40, 40}, {0, 40, 100, 40}, {140, 0, 40, 40}}), {1, 3}, {0, 2});
    const std::initializer_list<Vector2> ell{{0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}, {0, 0}}; // five convex, one concave
    const auto drawsOf = [&](uint32_t seed) {
        Ref<ShapeMesh> shape = MakeShape(style, ell);
        Ref<ShapeBuildResult> result = ShapeMeshBuilder::AnalyseOutline(shape);
        Seed(seed);
        ShapeMeshBuilder::PlaceCorners(shape, result, New<EdgePartList>());
        const int32_t after = RederEngine::Random::RandomRangeInt(0, 1 << 30);
        Seed(seed);
        for (int32_t i = 0; i < 7; ++i)
            RederEngine::Random::RandomRangeInt(0, 2);
        return std::make_pair(after, RederEngine::Random::RandomRangeInt(0, 1 << 30));
    };
    const auto [after, expected] = drawsOf(11);
    EXPECT_EQ(after, expected) << "5 + 2 draws";

    const auto meshOf = [&](uint32_t seed) {
        Seed(seed);
        Ref<RederEngine::Mesh> edge, fill;
        Ref<ShapeBuildResult> result;
        ShapeMeshBuilder::Build(MakeShape(style, ell), edge, fill, result);
        std::vector<float> uvs;
        for (const Vector2& uv : *edge->get_uv())
            uvs.push_back(uv.x), uvs.push_back(uv.y);
        return uvs;
    };
    EXPECT_EQ(meshOf(5), meshOf(5)) << "a fixed seed picks the same pieces";
}

TEST_F(ShapeOutlineTest, BodyPiecesFillARunExactly)
{
    const struct
    {
        float length;
        std::vector<float> boundaries;
    } cases[] = {
        {3.0f, {0.0f, 1.0f, 2.0f, 3.0f}},
        {2.4f, {0.0f, 1.2f, 2.4f}},
        {2.6f, {0.0f, 0.867f, 1.733f, 2.6f}},
        {0.7f, {0.0f, 0.7f}},
        {0.0f, {}},
    };
    for (const auto& c : cases)
    {
        Ref<RederEngine::Mesh> edge, fill;
        Ref<ShapeBuildResult> result;
        ShapeMeshBuilder::Build(MakeRun(c.length), edge, fill, result);
        EXPECT_EQ(Boundaries((*result->segments)[0]->part), c.boundaries) << c.length;
        EXPECT_EQ((*result->segments)[0]->built, !c.boundaries.empty()) << "an empty run is abandoned";
        EXPECT_EQ((*result->segments)[1]->part->get_VertexCount(), 0) << "the hidden way back";
    }
}

TEST_F(ShapeOutlineTest, AShortRunCutsTheFirstPieceToItsLength)
{
    Ref<RederEngine::Mesh> edge, fill;
    Ref<ShapeBuildResult> result;
    ShapeMeshBuilder::Build(MakeRun(0.4f), edge, fill, result);
    Ref<EdgeMeshPart> part = (*result->segments)[0]->part;
    ASSERT_EQ(part->get_VertexCount(), 4);
    EXPECT_EQ(Boundaries(part), (std::vector<float>{0.0f, 0.4f}));
    const float uWidth = (*part->uvs)[0].x - (*part->uvs)[2].x;
    EXPECT_NEAR(std::fabs(uWidth), (40.0f - 3.0f) / 512.0f, 1e-5f) << "40 of the 100 pixels, less the inset";
}

TEST_F(ShapeOutlineTest, APieceCrossingASegmentBoundaryGoesWholeOrIsCutInTwo)
{
    Ref<OutlineSegment> top = New<OutlineSegment>();
    top->side = ShapeSide::kTop;
    const struct
    {
        float usable;
        int32_t out, pool;
        bool cut;
    } cases[] = {{1.003f, 1, 2, false}, {1.997f, 2, 1, false}, {1.5f, 2, 2, true}};
    for (const auto& c : cases)
    {
        Ref<ShapeMeshBuilder::SpanList> pool = New<ShapeMeshBuilder::SpanList>(), out = New<ShapeMeshBuilder::SpanList>();
        for (int32_t i = 0; i < 3; ++i)
            pool->Add(PieceSpan::Make((*atlas->frames)[0], true, 1.0f));
        ShapeMeshBuilder::FitPieces(pool, out, top, c.usable, 1.0f);
        EXPECT_EQ(out->get_Count(), c.out) << c.usable;
        EXPECT_EQ(pool->get_Count(), c.pool) << c.usable;
        if (!c.cut)
            continue;
        const PieceSpan later = (*out)[0], earlier = (*pool)[1];
        EXPECT_FLOAT_EQ(later.length + earlier.length, 1.0f);
        EXPECT_FLOAT_EQ(later.region->topLeft.x, earlier.region->bottomRight.x) << "one shared boundary";
        EXPECT_FLOAT_EQ(earlier.region->topLeft.x, 0.0f);
        EXPECT_FLOAT_EQ(later.region->bottomRight.x, 100.0f);
    }
}

TEST_F(ShapeOutlineTest, TopPiecesTurnTheirUvsThreeTimesAndLeftOnesNone)
{
    EXPECT_EQ(ShapeMeshBuilder::SideUvRotation(0), 3);
    EXPECT_EQ(ShapeMeshBuilder::SideUvRotation(1), 1);
    EXPECT_EQ(ShapeMeshBuilder::SideUvRotation(2), 0);
    EXPECT_EQ(ShapeMeshBuilder::SideUvRotation(3), 2);
    Ref<EdgeMeshPart> plain = New<EdgeMeshPart>(), turned = New<EdgeMeshPart>();
    ShapeMeshBuilder::EmitQuad(atlas, plain, (*atlas->frames)[0], 0, {0, 0}, {0, 1}, {1, 0}, {1, 1}, {1, 1, 1, 1});
    ShapeMeshBuilder::EmitQuad(atlas, turned, (*atlas->frames)[0], 3, {0, 0}, {0, 1}, {1, 0}, {1, 1}, {1, 1, 1, 1});
    EXPECT_FLOAT_EQ((*plain->uvs)[0].x, 98.0f / 512.0f) << "two pixels in from the far corner";
    EXPECT_FLOAT_EQ((*plain->uvs)[2].y, 1.0f - 1.0f / 256.0f) << "one pixel in from the near one";
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ((*turned->uvs)[(i + 3) % 4].x, (*plain->uvs)[i].x) << i;
    EXPECT_EQ(plain->triangles->ToArray()->get_Length(), 6);
    EXPECT_FLOAT_EQ((*plain->vertices)[2].x, 1.0f) << "A, B, D, C";
    EXPECT_FLOAT_EQ((*plain->vertices)[2].y, 1.0f);
}
TEST_F(ShapeOutlineTest, HandlesLinkThePointsAndFillLikeTheRecords)
{
    Ref<ShapeMesh> square = MakeSquare();
    Ref<System::Array<OutlineHandle>> handles = OutlineHandle::ForShape(square);
    ASSERT_EQ(handles->get_Length(), 4);
    EXPECT_EQ((*handles)[3]->next.Get(), (*handles)[0].Get());
    EXPECT_FLOAT_EQ((*handles)[1]->get_Direction().y, -1.0f) << "down the right side";
    EXPECT_FLOAT_EQ((*handles)[3]->get_Direction().y, 1.0f) << "up the left side";
    EXPECT_EQ((*handles)[0]->PreviousPoint().Get(), (*square->points)[3].Get());
    EXPECT_FLOAT_EQ((*handles)[3]->get_NextPosition2D().y, 1.0f);
    // Segments ending at 1 (the top, height 1) and 3 (the bottom, height 0).
    EXPECT_EQ(OutlineHandle::CompareHeight((*handles)[1], (*handles)[3]), 1000);
    EXPECT_EQ(OutlineHandle::CompareHeight((*handles)[2], (*handles)[0]), 0) << "both sides half way up";

    Ref<RederEngine::Texture> texture = atlas->material->GetFixedTextureProperty();
    Ref<RederEngine::Mesh> fromHandles = ShapeMeshBuilder::BuildFill(handles, texture, 1.0f, 0.0f, 1.0f, {1, 1, 1, 1});
    Ref<RederEngine::Mesh> fromRecords = ShapeMeshBuilder::BuildFill(ShapeMeshBuilder::AnalyseOutline(square)->points, texture, 1.0f, 0.0f, 1.0f, {1, 1, 1, 1});
    ASSERT_EQ(fromHandles->get_vertexCount(), 4);
    EXPECT_EQ(fromHandles->get_triangles()->get_Length(), 6);
    for (int32_t i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ((*fromHandles->get_vertices())[i].x, (*fromRecords->get_vertices())[i].x) << i;
        EXPECT_FLOAT_EQ((*fromHandles->get_uv())[i].x, (*fromRecords->get_uv())[i].x) << i;
    }
    EXPECT_FLOAT_EQ((*fromHandles->get_uv())[1].x, 1.0f / 5.12f) << "x 1 over a 512-pixel texture at 100 pixels a unit";
}
// One body piece over a whole segment, welding two vertices, and the fill texture's turn.
TEST_F(ShapeOutlineTest, ASingleBodySpansItsSegmentAndTheFillTurnsItsTexture)
{
    Ref<RederEngine::Mesh> edge, fill;
    Ref<ShapeBuildResult> result;
    Ref<ShapeMesh> run = MakeRun(2.5f);
    ShapeMeshBuilder::Build(run, edge, fill, result);
    Ref<OutlineSegment> segment = (*result->segments)[0];
    Ref<EdgeMeshPart> part = New<EdgeMeshPart>();
    ShapeMeshBuilder::EmitQuad(atlas, part, (*atlas->frames)[0], 0, {0, 0}, {0, 1}, {1, 0}, {1, 1}, {1, 1, 1, 1});
    ShapeMeshBuilder::EmitSingleBody(atlas, part, segment, (*result->points)[segment->start], (*result->points)[segment->end],
                                     (*run->get_Style()->sideDefinitions)[segment->side], run);
    EXPECT_EQ(segment->firstVertex, 4);
    EXPECT_EQ(segment->lastVertex, 7);
    std::set<float> xs;
    for (int32_t i = 4; i < 8; ++i)
        xs.insert(std::round((*part->vertices)[i].x * 1000.0f) / 1000.0f);
    EXPECT_EQ(xs, (std::set<float>{0.0f, 2.5f})) << "one piece stretched over the segment";

    const RederEngine::Vector3 a = (*part->vertices)[4], b = (*part->vertices)[6];
    ShapeMeshBuilder::WeldVertices(part, 4, 6);
    EXPECT_FLOAT_EQ((*part->vertices)[4].x, (a.x + b.x) * 0.5f);
    EXPECT_FLOAT_EQ((*part->vertices)[6].y, (a.y + b.y) * 0.5f);
    EXPECT_NEAR((*part->vertices)[5].x, 0.0f, 1e-6f) << "the others stay";

    Ref<RederEngine::Texture> texture = atlas->material->GetFixedTextureProperty();
    Ref<RederEngine::Mesh> turned = ShapeMeshBuilder::BuildFill(ShapeMeshBuilder::AnalyseOutline(MakeSquare())->points, texture, 0.9396926f, 0.34202012f, 2.0f, {1, 1, 1, 1});
    // Point 1 is (1, 1): turned by 20 degrees, halved by the scale, over 5.12 x 2.56 units.
    EXPECT_NEAR((*turned->get_uv())[1].x, (0.9396926f - 0.34202012f) / 2.0f / 5.12f, 1e-6f);
    EXPECT_NEAR((*turned->get_uv())[1].y, (0.34202012f + 0.9396926f) / 2.0f / 2.56f, 1e-6f);
    EXPECT_FLOAT_EQ((*turned->get_normals())[1].z, 1.0f);
}
} // namespace
} // namespace ShapeTests
