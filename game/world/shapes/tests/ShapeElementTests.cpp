// Gameplay pieces on real meshes and materials: the sorted shape mesh and the fill element that
// drives it, and the frame quad's mesh.
#include <vector>
#include "api/core/GameObject.h"
#include "api/core/Renderer.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/pose/PoseAnimatedComponent.h"
#include "game/world/shapes/FrameQuad.h"
#include "game/world/shapes/ShapeFillElement.h"
#include "game/world/shapes/SortedShapeMesh.h"
#include "game/world/shapes/tests/ShapeWorld.h"

namespace ShapeTests
{
namespace
{
using RederEngine::GameObject;
using RederEngine::Object;

class ShapeElementTest : public ShapeWorldTest
{
protected:
    void SetUp() override
    {
        ShapeWorldTest::SetUp();
        style = MakeStyle(MakeAtlas({{0, 0, 100, 40}, {100, 0, 40, 40}}), {1}, {0});
        style->fillMaterial = MakeMaterial();
        style->atlas->material->set_renderQueue(3000);
    }
    // A square with fill as a sorted shape, not yet built.
    Ref<SortedShapeMesh> MakeSortedSquare()
    {
        Ref<ShapeMesh> plain = MakeShape(style, {{0, 1}, {1, 1}, {1, 0}, {0, 0}});
        Ref<SortedShapeMesh> shape = New<GameObject>(Str("sorted"))->AddComponent<SortedShapeMesh>();
        shape->style = style;
        shape->scale = 1.0f;
        shape->points = plain->points;
        return shape;
    }

    Ref<ShapeStyle> style;
};

TEST_F(ShapeElementTest, ASortedShapeBuildsAtStartAndKeepsBothRenderersAtOrder0)
{
    Ref<SortedShapeMesh> shape = MakeSortedSquare();
    shape->Start();
    ASSERT_TRUE(Object::OperatorBool(shape->get_EdgeMesh())) << "points without a mesh build at start";
    ASSERT_TRUE(Object::OperatorBool(shape->get_FillRenderer()));
    shape->get_EdgeRenderer()->set_sortingOrder(7);
    shape->get_FillRenderer()->set_sortingOrder(-3);
    shape->Rebuild();
    EXPECT_EQ(shape->get_EdgeRenderer()->get_sortingOrder(), 0);
    EXPECT_EQ(shape->get_FillRenderer()->get_sortingOrder(), 0);

    Ref<RederEngine::Mesh> built = shape->get_EdgeMesh();
    shape->Start();
    EXPECT_EQ(shape->get_EdgeMesh().Get(), built.Get()) << "a built shape is left alone";
    shape->set_MeshLocalPosition({1.0f, 2.0f, 3.0f});
    EXPECT_FLOAT_EQ(shape->get_transform()->get_localPosition().y, 2.0f);
    EXPECT_GT(shape->get_ShapeName()->get_Length(), 0);
}

TEST_F(ShapeElementTest, TheFillAmountHidesOrShowsTheShapeWithThePartialOrTheFullShader)
{
    Ref<SortedShapeMesh> shape = MakeSortedSquare();
    shape->Rebuild();
    Ref<RederEngine::Material> fill = shape->get_FillRenderer()->get_material();
    Ref<RederEngine::Shader> startShader = fill->get_shader();
    const int32_t startQueue = fill->get_renderQueue();
    ASSERT_NE(startQueue, 3000);

    Ref<ShapeFillElement> element = shape->get_gameObject()->AddComponent<ShapeFillElement>();
    element->partialShader = MakeMaterial()->get_shader();
    element->StartInSpace(nullptr);
    EXPECT_EQ(element->shape.Get(), Ref<ShapeMesh>(shape).Get()) << "taken from its own object";
    EXPECT_EQ(element->fullQueue, startQueue);

    const struct
    {
        float amount;
        bool active;
        bool partial;
    } cases[] = {{0.005f, false, false}, {0.5f, true, true}, {1.0f, true, false}, {0.995f, true, false}, {0.99f, true, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.amount);
        shape->get_EdgeRenderer()->set_sortingOrder(4);
        EXPECT_EQ(element->OnInput(0, Box(c.amount)).Get(), nullptr);
        EXPECT_EQ(shape->get_gameObject()->get_activeSelf(), c.active);
        if (!c.active)
            continue;
        EXPECT_FLOAT_EQ(shape->get_Scale(), c.amount);
        EXPECT_EQ(shape->get_EdgeRenderer()->get_sortingOrder(), 0) << "rebuilt as the sorted shape it is";
        Ref<RederEngine::Material> now = shape->get_FillRenderer()->get_material();
        EXPECT_EQ(now->get_shader().Get(), c.partial ? element->partialShader.Get() : startShader.Get());
        EXPECT_EQ(now->get_renderQueue(), c.partial ? 3000 : startQueue) << "the partial fill draws at the edge's queue";
    }

    element->OnInput(1, nullptr);
    EXPECT_FALSE(element->get_gameObject()->get_activeSelf());
    element->OnInput(2, nullptr);
    EXPECT_TRUE(element->get_gameObject()->get_activeSelf());
    element->partialShader = nullptr;
    element->OnInput(0, Box(0.5f));
    EXPECT_EQ(shape->get_FillRenderer()->get_material()->get_shader().Get(), startShader.Get()) << "no partial shader: never switched";
}

TEST_F(ShapeElementTest, AFrameQuadIsATexturedQuadAtAHundredPixelsAUnitTintedPerVertex)
{
    Ref<RederEngine::Material> wide = MakeMaterial(256, 128);
    Ref<FrameQuad> quad = FrameQuad::Create(wide, Str("quad"));
    Ref<RederEngine::Mesh> mesh = quad->GetComponent<RederEngine::MeshFilter>()->get_sharedMesh();
    ASSERT_TRUE(Object::OperatorBool(mesh));
    EXPECT_EQ(quad->get_gameObject()->get_name()->ToUtf8(), "quad");
    Ref<System::Array<RederEngine::Vector3>> vertices = mesh->get_vertices();
    ASSERT_EQ(vertices->get_Length(), 4);
    EXPECT_FLOAT_EQ((*vertices)[0].x, -1.28f);
    EXPECT_FLOAT_EQ((*vertices)[2].y, 0.64f);
    EXPECT_FLOAT_EQ(mesh->get_bounds().get_size().x, 2.56f);
    EXPECT_FLOAT_EQ(mesh->get_uv()->operator[](2).x, 1.0f);
    EXPECT_FLOAT_EQ(mesh->get_normals()->operator[](1).z, -1.0f);
    Ref<System::Array<int32_t>> triangles = mesh->get_triangles();
    ASSERT_EQ(triangles->get_Length(), 6);
    // Both triangles wind the same way, so the quad is seen from one side only.
    auto winding = [&](int32_t t) {
        const RederEngine::Vector3 a = (*vertices)[(*triangles)[t]], b = (*vertices)[(*triangles)[t + 1]], c = (*vertices)[(*triangles)[t + 2]];
        return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    };
    EXPECT_LT(winding(0), 0.0f);
    EXPECT_LT(winding(3), 0.0f);

    quad->materials = System::Array<RederEngine::Material>::New(2);
    (*quad->materials)[0] = wide;
    (*quad->materials)[1] = MakeMaterial(100, 300);
    quad->set_Frame(1.0f);
    quad->SetTint(1.0f, 0.5f, 0.0f, 1.0f);
    quad->Update();
    Frame();
    mesh = quad->GetComponent<RederEngine::MeshFilter>()->get_sharedMesh();
    EXPECT_EQ(quad->GetComponent<RederEngine::Renderer>()->get_sharedMaterial().Get(), (*quad->materials)[1].Get());
    EXPECT_FLOAT_EQ(mesh->get_bounds().get_size().y, 3.0f) << "rebuilt for the new frame's texture";
    const RederEngine::Color32 c = (*mesh->get_colors32())[3];
    EXPECT_EQ(int(c.r), 255);
    EXPECT_EQ(int(c.g), 127);
    EXPECT_EQ(int(c.b), 0);

    quad->set_Frame(2.0f);
    quad->Update();
    EXPECT_FALSE(Object::OperatorBool(quad->GetComponent<RederEngine::MeshFilter>()->get_sharedMesh())) << "a frame past the materials hides the quad";
}

TEST_F(ShapeElementTest, QuadsWithoutMaterialsDrawThroughTheSharedPoseMeshUnlessTheyKeepTheirOwnBatch)
{
    // Two 1 x 1 quads with no frame materials left: each frame's update writes their geometry,
    // moved into world space, into the one shared mesh.
    auto place = [&](const char* name, float x) {
        Ref<FrameQuad> quad = FrameQuad::Create(MakeMaterial(100, 100), Str(name));
        quad->materials = System::Array<RederEngine::Material>::New(0);
        quad->get_transform()->set_position({x, 0.0f, 0.0f});
        return quad;
    };
    Ref<FrameQuad> left = place("left", 10.0f);
    Ref<FrameQuad> right = place("right", 20.0f);
    right->ownBatch = New<GameObject>(Str("batch"));
    auto xs = [] {
        std::vector<float> out;
        Ref<System::Array<RederEngine::Vector3>> vertices = PoseAnimatedComponent::get_SharedMesh()->get_vertices();
        for (int32_t i = 0; i < vertices->get_Length(); ++i)
            out.push_back((*vertices)[i].x);
        return out;
    };
    left->Update();
    EXPECT_EQ(xs(), (std::vector<float>{9.5f, 10.5f, 10.5f, 9.5f})) << "the quad with its own batch adds nothing";
    EXPECT_EQ(PoseAnimatedComponent::get_SharedMesh()->get_triangles()->get_Length(), 6);
    Ref<GameObject> batch = GameObject::Find(Str("PoseBatch"));
    ASSERT_TRUE(Object::OperatorBool(batch));
    EXPECT_EQ(batch->GetComponent<RederEngine::MeshFilter>()->get_sharedMesh().Get(), PoseAnimatedComponent::get_SharedMesh().Get());
    EXPECT_EQ(batch->GetComponent<RederEngine::Renderer>()->get_sharedMaterial().Get(), left->GetComponent<RederEngine::Renderer>()->get_sharedMaterial().Get())
        << "drawn with the written quad's material";

    right->ownBatch = nullptr;
    left->Update();
    EXPECT_EQ(xs(), (std::vector<float>{9.5f, 10.5f, 10.5f, 9.5f, 19.5f, 20.5f, 20.5f, 19.5f}));
    EXPECT_EQ((*PoseAnimatedComponent::get_SharedMesh()->get_triangles())[6], 4) << "the second quad's indices follow the first's vertices";

    left->set_enabled(false);
    right->Update();
    EXPECT_EQ(xs(), (std::vector<float>{19.5f, 20.5f, 20.5f, 19.5f})) << "a disabled quad leaves the batch";
}
} // namespace
} // namespace ShapeTests
