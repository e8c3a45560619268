// The shape's build: when it fills, its collider outline, the cap-index pair, colours that wait
// for visibility, and the sway skinning's bones and weights.
#include <cmath>
#include "api/core/AnimationCurve.h"
#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/world/shapes/ShapeSway.h"
#include "game/world/shapes/tests/ShapeWorld.h"
#include "game/world/shapes/EdgeMeshPart.h"
#include "game/characters/rig/FrameAtlas.h"
#include "game/world/shapes/OutlineHandle.h"
#include "game/world/shapes/ShapeMesh.h"
#include "game/world/shapes/ShapeMeshBuilder.h"

namespace ShapeTests
{
namespace
{
using RederEngine::Object;

class ShapeBuildTest : public ShapeWorldTest
{
protected:
    void SetUp() override
    {
        ShapeWorldTest::SetUp();
        atlas = MakeAtlas({{0, 0, 100, 40}, {100, 0, 40, 40}});
        style = MakeStyle(atlas, {1}, {0});
        style->fillMaterial = MakeMaterial();
    }
    Ref<ShapeMesh> MakeSquare() { return MakeShape(style, {{0, 1}, {1, 1}, {1, 0}, {0, 0}}); }
    // From (0, 0) to (3, 0) and hidden on the way back: point 0 starts a run, point 1 ends it.
    Ref<ShapeMesh> MakeStrip()
    {
        Ref<ShapeMesh> shape = MakeShape(style, {{0, 0}, {3, 0}});
        (*shape->points)[1]->edgeMode = 1;
        return shape;
    }
    int32_t ChildrenNamed(Ref<RederEngine::Transform> parent, std::u16string_view name)
    {
        int32_t count = 0;
        for (int32_t i = 0; i < parent->get_childCount(); ++i)
            count += TextOf(parent->GetChild(i)->get_gameObject()->get_name()) == name ? 1 : 0;
        return count;
    }

    Ref<FrameAtlas> atlas;
    Ref<ShapeStyle> style;
};

TEST_F(ShapeBuildTest, TheFillModeAndTheStylesFlagDecideWhetherAShapeFills)
{
    const struct
    {
        int32_t fillMode;
        bool styleOff, material, fills;
    } cases[] = {{0, true, true, false}, {0, false, true, true}, {1, true, true, true}, {1, false, false, false}, {2, false, true, false}};
    for (const auto& c : cases)
    {
        style->fillOffByDefault = c.styleOff;
        style->fillMaterial = c.material ? MakeMaterial() : nullptr;
        Ref<ShapeMesh> square = MakeSquare();
        square->fillMode = c.fillMode;
        square->Rebuild();
        EXPECT_EQ(square->IsFillEnabled(), c.fills) << c.fillMode << c.styleOff << c.material;
        EXPECT_EQ(Object::OperatorBool(square->get_FillMesh()), c.fills) << c.fillMode << c.styleOff << c.material;
        if (!c.fills)
            continue;
        EXPECT_EQ(square->get_FillMesh()->get_vertexCount(), 4);
        EXPECT_EQ(square->get_FillMesh()->get_triangles()->get_Length(), 6);
        EXPECT_EQ(style->fillMaterial->get_renderQueue(), ShapeMesh::kFillRenderQueue);
        Ref<RederEngine::Transform> fill = square->get_FillFilter()->get_transform();
        EXPECT_EQ(fill->get_parent().Get(), square->get_transform().Get());
        EXPECT_FLOAT_EQ(fill->get_localPosition().z, 0.001f);
        EXPECT_EQ(fill->get_gameObject()->GetComponent<ShapeFillLink>()->shape.Get(), square.Get());
        EXPECT_EQ(square->get_FillMaterial().Get(), style->fillMaterial.Get());
    }
}

TEST_F(ShapeBuildTest, ARebuildWithoutFillRemovesTheFillChild)
{
    Ref<ShapeMesh> square = MakeSquare();
    square->Rebuild();
    ASSERT_TRUE(Object::OperatorBool(square->get_FillRenderer()));
    Ref<RederEngine::GameObject> child = square->get_FillRenderer()->get_gameObject();
    square->fillMode = 2;
    square->Rebuild();
    Frame();
    EXPECT_FALSE(Object::OperatorBool(child));
    EXPECT_EQ(square->get_transform()->get_childCount(), 0);
    EXPECT_EQ(square->get_EdgeMaterial().Get(), atlas->material.Get());
}

TEST_F(ShapeBuildTest, AShapeWithPointsBuildsAtStartOnlyWhenNothingBuiltItBefore)
{
    Ref<ShapeMesh> square = MakeSquare();
    square->Start();
    Ref<RederEngine::Mesh> built = square->get_EdgeMesh();
    ASSERT_TRUE(Object::OperatorBool(built)) << "written with points only, as a bundle writes it";
    EXPECT_GT(built->get_vertexCount(), 0);
    EXPECT_TRUE(Object::OperatorBool(square->get_FillMesh()));

    square->Start();
    EXPECT_EQ(square->get_EdgeMesh().Get(), built.Get()) << "a built shape keeps its meshes";

    Ref<ShapeMesh> empty = MakeShape(style, {});
    empty->Start();
    EXPECT_FALSE(Object::OperatorBool(empty->get_EdgeMesh())) << "nothing to build";
}

TEST_F(ShapeBuildTest, TwoPointsBuildTheirRunWithoutFillAndACollierQuadFromTheStart)
{
    Ref<ShapeMesh> strip = MakeStrip();
    strip->fillMode = 1;
    strip->colliderEnabled = true;
    strip->Rebuild();
    EXPECT_GT(strip->get_EdgeMesh()->get_vertexCount(), 0);
    EXPECT_FALSE(Object::OperatorBool(strip->get_FillMesh())) << "fewer than three points";
    Ref<RederEngine::PolygonCollider2D> collider = strip->get_gameObject()->GetComponent<RederEngine::PolygonCollider2D>();
    ASSERT_TRUE(Object::OperatorBool(collider));
    // Fill on with two points: the collider is the plain two-point polygon.
    EXPECT_EQ(collider->get_points()->get_Length(), 2);

    strip->fillMode = 2;
    (*strip->points)[1]->widthScale = -1.0f;
    strip->Rebuild();
    // Only point 1's path, whose previous point (a start cap) has kind 4: (3, 0) twice, collapsed
    // by its width scale, then (0, 0) +- half the edge width.
    Ref<System::Array<Vector2>> quad = collider->get_points();
    ASSERT_EQ(quad->get_Length(), 4);
    const Vector2 expected[] = {{3.0f, 0.0f}, {3.0f, 0.0f}, {0.0f, 0.5f}, {0.0f, -0.5f}};
    for (int32_t i = 0; i < 4; ++i)
    {
        EXPECT_NEAR((*quad)[i].x, expected[i].x, 1e-5f) << i;
        EXPECT_NEAR((*quad)[i].y, expected[i].y, 1e-5f) << i;
    }
}

TEST_F(ShapeBuildTest, TheColliderFollowsTheFillAndIsKeptSingleOrRemoved)
{
    Ref<ShapeMesh> square = MakeSquare();
    square->colliderEnabled = true;
    Ref<RederEngine::GameObject> owner = square->get_gameObject();
    owner->AddComponent<RederEngine::PolygonCollider2D>();
    owner->AddComponent<RederEngine::PolygonCollider2D>();
    square->Rebuild();
    Frame();
    ASSERT_EQ(owner->GetComponents<RederEngine::PolygonCollider2D>()->get_Length(), 1);
    Ref<System::Array<Vector2>> outline = owner->GetComponent<RederEngine::PolygonCollider2D>()->get_points();
    ASSERT_EQ(outline->get_Length(), 4) << "the plain polygon with the fill on";
    EXPECT_FLOAT_EQ((*outline)[1].x, 1.0f);
    EXPECT_FLOAT_EQ((*outline)[1].y, 1.0f);

    square->colliderEnabled = false;
    square->Rebuild();
    Frame();
    EXPECT_EQ(owner->GetComponents<RederEngine::PolygonCollider2D>()->get_Length(), 0);
}

TEST_F(ShapeBuildTest, ANoStyleShapeBuildsNothingButKeepsAResult)
{
    Ref<ShapeMesh> square = MakeSquare();
    square->style = nullptr;
    Ref<RederEngine::Mesh> edge, fill;
    Ref<ShapeBuildResult> result;
    ShapeMeshBuilder::Build(square, edge, fill, result);
    EXPECT_TRUE(result);
    EXPECT_FALSE(edge);
    EXPECT_FALSE(fill);
    square->Rebuild();
    EXPECT_FALSE(Object::OperatorBool(square->get_EdgeMesh()));
    const RederEngine::Rect bounds = MakeShape(style, {})->GetPointBounds();
    EXPECT_TRUE(std::isinf(bounds.m_XMin) && bounds.m_XMin > 0.0f);
    EXPECT_TRUE(std::isinf(bounds.m_Width) && bounds.m_Width < 0.0f);
}

TEST_F(ShapeBuildTest, TheEdgeConfigurationHoldsTwoCapIndexes)
{
    Ref<ShapeMesh> shape = MakeSquare();
    EXPECT_EQ(shape->get_StartCapIndex(), -2) << "-1 mod 16 - 1";
    shape->SetCapIndexes(2, 3);
    EXPECT_EQ(shape->edgeConfig, 67);
    EXPECT_EQ(shape->get_StartCapIndex(), 2);
    EXPECT_EQ(shape->get_EndCapIndex(), 3);
    int32_t low = 0, high = 0;
    shape->GetCapIndexes(low, high);
    EXPECT_EQ(low, 2);
    EXPECT_EQ(high, 3);
    shape->set_StartCapIndex(5);
    EXPECT_EQ(shape->get_StartCapIndex(), 5);
    EXPECT_EQ(shape->get_EndCapIndex(), 3);
    shape->set_EndCapIndex(0);
    EXPECT_EQ(shape->get_EndCapIndex(), 0);
    EXPECT_EQ(shape->get_StartCapIndex(), 5);
}

TEST_F(ShapeBuildTest, AColourSetOffScreenShowsWhenTheShapeBecomesVisibleAtAnyVertexCount)
{
    Ref<ShapeMesh> square = MakeSquare();
    square->Rebuild();
    square->SetColor(1.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_TRUE(square->colorPending) << "headless renderers are never visible";
    EXPECT_NE((*square->get_EdgeMesh()->get_colors32())[0].r, 255) << "still the built grey";
    square->OnBecameVisible();
    EXPECT_FALSE(square->colorPending);
    Ref<System::Array<RederEngine::Color32>> colours = square->get_EdgeMesh()->get_colors32();
    ASSERT_EQ(colours->get_Length(), square->get_EdgeMesh()->get_vertexCount());
    EXPECT_EQ((*colours)[0].r, 255);
    EXPECT_EQ((*colours)[0].g, 0);

    // More points, more vertices: the caches are made anew rather than refused by the mesh.
    square->points = MakeShape(style, {{0, 1}, {1, 1}, {2, 1}, {2, 0}, {0, 0}})->points;
    square->Rebuild();
    ASSERT_NE(square->get_EdgeMesh()->get_vertexCount(), colours->get_Length());
    square->ApplyColors();
    EXPECT_EQ((*square->get_EdgeMesh()->get_colors32())[0].r, 255);
    EXPECT_EQ((*square->get_FillMesh()->get_colors32())[4].r, 255);

    // A destroyed edge renderer leaves the colour waiting rather than failing.
    square->colorPending = false;
    Object::DestroyImmediate(square->edgeRenderer);
    square->SetColor(0.0f, 1.0f, 0.0f, 1.0f);
    EXPECT_TRUE(square->colorPending);
}

class ShapeSwayTest : public ShapeBuildTest
{
protected:
    // One part owned by the last point of a two-point shape: vertices at the given heights
    // below the way back from (3, 0) to (0, 0).
    Ref<RederEngine::Mesh> MakePartMesh(Ref<ShapeBuildResult> result, std::initializer_list<Vector2> vertices)
    {
        result->parts = New<EdgePartList>();
        Ref<EdgeMeshPart> part = result->parts->AddPart(4, New<EdgePartOwner>(1, false));
        for (Vector2 v : vertices)
        {
            part->vertices->Add({v.x, v.y, 0.0f});
            part->uvs->Add({0.0f, 0.0f});
            part->normals->Add({1.0f, 0.0f, 0.0f});
        }
        return result->parts->BuildMesh();
    }
};

TEST_F(ShapeSwayTest, TwoPointsGiveThreeBonesAndFarVerticesFollowTheirSegmentsPoints)
{
    Ref<ShapeMesh> strip = MakeStrip();
    Ref<ShapeSway> sway = strip->get_gameObject()->AddComponent<ShapeSway>();
    strip->Rebuild();
    Ref<RederEngine::SkinnedMeshRenderer> skin = sway->skinRenderer;
    ASSERT_TRUE(Object::OperatorBool(skin));
    EXPECT_EQ(skin->get_bones()->get_Length(), 3);
    EXPECT_EQ((*skin->get_bones())[2].Get(), strip->get_transform().Get()) << "the root";
    Ref<System::Array<RederEngine::Matrix4x4>> poses = strip->get_EdgeMesh()->get_bindposes();
    ASSERT_EQ(poses->get_Length(), 3);
    EXPECT_FLOAT_EQ((*poses)[1].e03, -3.0f);
    EXPECT_FALSE(skin->get_enabled()) << "off until play starts";
    EXPECT_EQ(skin->get_sharedMaterial().Get(), atlas->material.Get()) << "no settings entry";

    Ref<ShapeBuildResult> result = ShapeMeshBuilder::AnalyseOutline(strip);
    Ref<RederEngine::Mesh> mesh = MakePartMesh(result, {{1.5f, -0.3f}, {1.0f, -0.5f}});
    sway->OnShapeBuilt(strip, mesh, nullptr, result);
    Ref<System::Array<RederEngine::BoneWeight>> weights = mesh->get_boneWeights();
    ASSERT_EQ(weights->get_Length(), 2);
    EXPECT_EQ((*weights)[0].m_BoneIndex0, 2) << "exactly 0.3 out stays with the root";
    EXPECT_FLOAT_EQ((*weights)[0].m_Weight0, 1.0f);
    EXPECT_EQ((*weights)[1].m_BoneIndex0, 1);
    EXPECT_EQ((*weights)[1].m_BoneIndex1, 0) << "the last point's part wraps to point 0";
    EXPECT_FLOAT_EQ((*weights)[1].m_Weight0, 0.5f) << "2 along from (3, 0)";
    EXPECT_FLOAT_EQ((*weights)[1].m_Weight1, 1.0f) << "1 along from (0, 0)";
}

TEST_F(ShapeSwayTest, RebuildsReplaceTheBonesAndEveryPartHasAnOwner)
{
    Ref<ShapeMesh> square = MakeSquare();
    Ref<ShapeSway> sway = square->get_gameObject()->AddComponent<ShapeSway>();
    square->Rebuild();
    square->Rebuild();
    Frame();
    EXPECT_EQ(ChildrenNamed(square->get_transform(), u"SwayBone"), 4);
    EXPECT_EQ(sway->bones->get_Count(), 4);

    Ref<RederEngine::Mesh> edge, fill;
    Ref<ShapeBuildResult> result;
    ShapeMeshBuilder::Build(square, edge, fill, result);
    for (const Ref<EdgeMeshPart>& part : *result->parts->parts)
        EXPECT_TRUE(part->owner) << "segment parts belong to their start point";
}
TEST_F(ShapeSwayTest, BonesSwayByTheirSettingsEntryAndStandStillWithoutOne)
{
    Ref<SwaySettingsAsset> settings = SwaySettingsAsset::Create();
    Ref<SwaySettings> entry = New<SwaySettings>();
    entry->offsetCurve = RederEngine::AnimationCurve::Linear(0.0f, 0.25f, 1.0f, 0.25f);
    entry->angleCurve = RederEngine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 0.0f);
    entry->material = MakeMaterial();
    settings->entries->Add(entry);
    StaticsOf<SwaySettingsAsset>().instance = settings;

    Ref<ShapeMesh> strip = MakeStrip();
    Ref<ShapeSway> sway = strip->get_gameObject()->AddComponent<ShapeSway>();
    strip->Rebuild();
    EXPECT_EQ(sway->skinRenderer->get_sharedMaterial().Get(), entry->material.Get());
    sway->Start();
    EXPECT_TRUE(sway->skinRenderer->get_enabled());
    sway->Update();
    EXPECT_FLOAT_EQ((*sway->bones)[1]->transform->get_localPosition().x, 3.25f) << "moved sideways by the offset curve";

    sway->settingsIndex = 1; // an empty slot
    (*sway->bones)[1]->transform->set_localPosition({3.0f, 0.0f, 0.0f});
    sway->Update();
    EXPECT_FLOAT_EQ((*sway->bones)[1]->transform->get_localPosition().x, 3.0f);
}
} // namespace
} // namespace ShapeTests
