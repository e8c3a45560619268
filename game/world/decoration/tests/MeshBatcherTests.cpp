// The mesh batcher and the colour handles on the real engine: combined meshes per material and
// depth band, their placement, large meshes, and colour changes uploaded once a frame while the
// combined mesh is on screen.
#include "api/core/GameObject.h"
#include "api/core/Mesh.h"
#include "engine/render/renderer/Renderer.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "game/world/decoration/MeshBatcher.h"
#include "game/world/decoration/tests/DecorationProbes.h"
#include "game/world/shapes/tests/ShapeWorld.h"

namespace DecorationTests
{
namespace
{
using RederEngine::Color;
using RederEngine::Material;
using RederEngine::Matrix4x4;
using RederEngine::Quaternion;
using RederEngine::Vector2;
using RederEngine::Vector3;

class MeshBatcherTest : public ShapeTests::ShapeWorldTest
{
protected:
    void TearDown() override
    {
        if (MeshBatcher::get_Current())
            StaticsOf<MeshBatcher>().current = nullptr;
        ShapeWorldTest::TearDown();
    }

    static Matrix4x4 At(float x, float y, float z) { return Matrix4x4::TRS({x, y, z}, Quaternion::get_identity(), {1.0f, 1.0f, 1.0f}); }

    // A unit quad around the origin.
    static Ref<BatchColorRange> AddQuad(Ref<Material> material, float z, Color colour = {1.0f, 1.0f, 1.0f, 1.0f})
    {
        Ref<System::Array<Vector2>> vertices = System::Array<Vector2>::New(4);
        Ref<System::Array<Vector2>> uv = System::Array<Vector2>::New(4);
        const Vector2 corners[] = {{-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}};
        for (int32_t i = 0; i < 4; ++i)
            (*vertices)[i] = (*uv)[i] = corners[i];
        Ref<System::Array<uint16_t>> triangles = System::Array<uint16_t>::New(6);
        const uint16_t order[] = {0, 1, 2, 0, 2, 3};
        for (int32_t i = 0; i < 6; ++i)
            (*triangles)[i] = order[i];
        return MeshBatcher::get_Current()->AddSprite(vertices, triangles, uv, material, At(0.0f, 0.0f, z), {{0, 0, 0}, {0.5f, 0.5f, 0}}, colour);
    }

    // A strip of count vertices in x, each with the colour.
    static Ref<BatchColorRange> AddStrip(Ref<Material> material, float z, int32_t count, Color colour, bool tinted, Color tint = {1, 1, 1, 1})
    {
        Ref<System::Array<Vector3>> vertices = System::Array<Vector3>::New(count);
        Ref<System::Array<Color>> colours = System::Array<Color>::New(count);
        for (int32_t i = 0; i < count; ++i)
        {
            (*vertices)[i] = {static_cast<float>(i / 2), static_cast<float>(i % 2), 0.0f};
            (*colours)[i] = colour;
        }
        Ref<System::Array<int32_t>> triangles = System::Array<int32_t>::New(3 * (count - 2));
        for (int32_t i = 0; i + 2 < count; ++i)
            for (int32_t k = 0; k < 3; ++k)
                (*triangles)[3 * i + k] = i + k;
        const RederEngine::Bounds bounds{{0, 0, 0}, {1, 1, 0}};
        Ref<MeshBatcher> batcher = MeshBatcher::get_Current();
        return tinted ? batcher->AddTintedMesh(material, At(0, 0, z), bounds, vertices, triangles, nullptr, nullptr, tint, colours)
                      : batcher->AddPlainMesh(material, At(0, 0, z), bounds, vertices, triangles, nullptr, nullptr, colours);
    }

    static void AddLayoutBreaks()
    {
        for (float z : {0.0f, 0.02f, 0.028f})
            MeshBatcher::get_Current()->AddDepthBreak(z);
    }

    Ref<RederEngine::Transform> End()
    {
        return MeshBatcher::End(true, queue);
    }

    static Ref<RederEngine::GameObject> Child(Ref<RederEngine::Transform> root, int32_t index) { return root->GetChild(index)->get_gameObject(); }
    static Ref<RederEngine::Mesh> MeshOf(Ref<RederEngine::GameObject> owner) { return owner->GetComponent<RederEngine::MeshFilter>()->get_sharedMesh(); }
    static void ShowOnScreen(Ref<DynamicColorMesh> mesh) { static_cast<::Renderer*>(mesh->renderer->m_CachedPtr)->BecameVisible(); }

    Ref<ColorUpdateQueue> queue;
};

TEST_F(MeshBatcherTest, SpritesSplitAtMaterialChangesAndOneDepthBandAtATime)
{
    const Ref<Material> a = MakeMaterial(), b = MakeMaterial();
    const struct
    {
        bool breaks;
        std::vector<std::pair<int32_t, float>> entries; // material (0 a, 1 b) and depth
        std::vector<float> builderDepths;
    } cases[] = {
        {true, {{0, 0.3f}, {1, 0.2f}, {0, 0.1f}}, {0.3f, 0.1f, 0.2f}}, // a's two builders come first
        {true, {{0, 0.05f}, {0, 0.03f}, {0, 0.025f}, {0, 0.01f}, {0, -0.5f}}, {0.05f, 0.025f, 0.01f, -0.5f}},
        {true, {{0, 0.05f}, {0, -0.5f}, {0, -0.6f}, {0, -0.7f}, {0, -0.8f}}, {0.05f, -0.5f, -0.6f, -0.7f}},
        {false, {{0, 0.05f}, {0, -0.5f}, {1, -0.6f}}, {0.05f, -0.6f}},
    };
    for (const auto& c : cases)
    {
        MeshBatcher::Begin(false);
        if (c.breaks)
            AddLayoutBreaks();
        for (auto [material, z] : c.entries)
            AddQuad(material == 0 ? a : b, z);
        Ref<RederEngine::Transform> root = End();
        ASSERT_EQ(static_cast<int32_t>(c.builderDepths.size()), root->get_childCount());
        for (int32_t i = 0; i < root->get_childCount(); ++i)
            EXPECT_FLOAT_EQ(c.builderDepths[static_cast<size_t>(i)], root->GetChild(i)->get_localPosition().z) << "builder " << i;
    }
}

TEST_F(MeshBatcherTest, CombinedMeshesStartAtTheirFirstVertexAndMeshPiecesShareOnePerMaterial)
{
    const Ref<Material> material = MakeMaterial();
    MeshBatcher::Begin(false);
    AddLayoutBreaks();
    AddQuad(material, 0.3f);
    AddStrip(material, 5.0f, 4, {1, 1, 1, 1}, false);
    AddStrip(material, -5.0f, 4, {1, 1, 1, 1}, false);
    Ref<RederEngine::Transform> root = End();
    EXPECT_EQ(nullptr, queue.Get());
    ASSERT_EQ(2, root->get_childCount());
    EXPECT_FLOAT_EQ(0.3f, root->GetChild(0)->get_localPosition().z);
    EXPECT_FLOAT_EQ(0.0f, (*MeshOf(Child(root, 0))->get_vertices())[0].z);
    EXPECT_EQ(8, MeshOf(Child(root, 1))->get_vertexCount()) << "far apart, one material: one mesh";
    EXPECT_FLOAT_EQ(-5.0f, root->GetChild(1)->get_localPosition().z) << "mesh pieces sort ascending";
    for (int32_t i = 0; i < 2; ++i)
        EXPECT_FALSE(RederEngine::Object::OperatorBool(Child(root, i)->GetComponent<DynamicColorMesh>()));
}

TEST_F(MeshBatcherTest, ABatchIsOpenedOnceAndAMeshPastSixteenBitIndicesDrawsComplete)
{
    MeshBatcher::Begin(false);
    Ref<MeshBatcher> open = MeshBatcher::get_Current();
    EXPECT_THROW(MeshBatcher::Begin(true), ThrownException);
    EXPECT_EQ(open.Get(), MeshBatcher::get_Current().Get());

    const Ref<Material> material = MakeMaterial();
    AddStrip(material, 0.0f, 40000, {1, 1, 1, 1}, false);
    AddStrip(material, 0.0f, 40000, {1, 1, 1, 1}, false);
    Ref<RederEngine::Mesh> mesh = MeshOf(Child(End(), 0));
    EXPECT_EQ(nullptr, MeshBatcher::get_Current().Get());
    EXPECT_EQ(1, mesh->get_indexFormat());
    Ref<System::Array<int32_t>> triangles = mesh->get_triangles();
    ASSERT_EQ(2 * 3 * (40000 - 2), triangles->get_Length());
    EXPECT_EQ(79999, (*triangles)[triangles->get_Length() - 1]);
}

TEST_F(MeshBatcherTest, HandlesRecolourTheirRangeWithOneUploadAFrameWhileOnScreen)
{
    const Ref<Material> material = MakeMaterial();
    MeshBatcher::Begin(true);
    Ref<BatchColorRange> first = AddQuad(material, 0.0f, {1, 0, 0, 1});
    Ref<BatchColorRange> second = AddQuad(material, 0.0f, {1, 0, 0, 1});
    Ref<BatchColorRange> tinted = AddStrip(material, 0.0f, 3, {1.0f, 0.5f, 0.0f, 1.0f}, true);
    Ref<RederEngine::Transform> root = End();
    ASSERT_TRUE(queue);
    EXPECT_EQ(nullptr, first->get_Transform().Get());
    ExpectColorsEqual({1, 0, 0, 1}, first->GetColor());
    Ref<DynamicColorMesh> sprites = Child(root, 0)->GetComponent<DynamicColorMesh>();
    Ref<DynamicColorMesh> meshes = Child(root, 1)->GetComponent<DynamicColorMesh>();
    ASSERT_TRUE(RederEngine::Object::OperatorBool(sprites));

    first->SetColor({0, 1, 0, 0.5f});
    second->SetColor({0, 0, 1, 1});
    tinted->SetColor({0.5f, 0.5f, 0.5f, 1.0f});
    queue->Step(1.0f / 60.0f);
    EXPECT_EQ(0, sprites->uploads) << "headless renderers are off screen";
    queue->Step(1.0f / 60.0f);
    EXPECT_TRUE(sprites->get_HasPending()) << "an off-screen change stays queued";

    ShowOnScreen(sprites);
    ShowOnScreen(meshes);
    queue->Step(1.0f / 60.0f);
    EXPECT_EQ(1, sprites->uploads);
    Ref<System::Array<Color>> shown = MeshOf(Child(root, 0))->get_colors();
    ExpectColorsEqual({0, 1, 0, 0.5f}, (*shown)[0]);
    ExpectColorsEqual({0, 0, 1, 1}, (*shown)[4]);
    ExpectColorsEqual({0.5f, 0.25f, 0.0f, 1.0f}, (*MeshOf(Child(root, 1))->get_colors())[2]);

    first->SetColor({1, 1, 1, 1});
    second->SetColor({1, 1, 1, 1});
    queue->Step(1.0f / 60.0f);
    EXPECT_EQ(2, sprites->uploads) << "two pieces of one mesh in one frame upload once";
}
} // namespace
} // namespace DecorationTests
