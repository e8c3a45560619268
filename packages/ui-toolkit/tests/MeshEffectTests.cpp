// Mesh effects over a vertex builder and over a drawn graphic: shadow and outline copies, their
// order, offsets and colours, position as second texture coordinates, and the graphic's rebuild
// when an effect is switched off.
#include <tuple>
#include <vector>
#include "api/core/GameObject.h"
#include "api/core/RectTransform.h"
#include "engine/render/mesh/SharedMeshData.h"
#include "packages/ui-toolkit/core/MeshEffect.h"
#include "packages/ui-toolkit/core/VertexHelper.h"
#include "packages/ui-toolkit/tests/ToolkitScene.h"

namespace UIToolkitTests
{
namespace
{
using namespace RederEngine::UI;
using RE::Color32;
using RE::UIVertex;

class MeshEffectTest : public ToolkitSceneTest
{
protected:
    Ref<RE::GameObject> Object(const char* name)
    {
        return static_cast<RE::GameObject*>(GetOrCreateManagedObject(CreateGameObject(name, {"RectTransform", "CanvasRenderer"})));
    }
    // One indexed quad of four shared vertices, with the given alphas.
    static Ref<VertexHelper> Quad(std::vector<uint8_t> alphas = {255, 255, 255, 255})
    {
        Ref<VertexHelper> vh = New<VertexHelper>();
        const RE::Vector3 corners[4] = {{0, 0, 5}, {0, 10, 5}, {10, 10, 5}, {10, 0, 5}};
        for (int32_t i = 0; i < 4; ++i)
            vh->AddVertex(corners[i], Color32{200, 100, 50, alphas[size_t(i)]}, RE::Vector2{0.5f, 0.5f});
        vh->AddTriangle(0, 1, 2);
        vh->AddTriangle(2, 3, 0);
        return vh;
    }
    static std::vector<UIVertex> Vertices(const Ref<VertexHelper>& vh)
    {
        std::vector<UIVertex> vertices(size_t(vh->VertexCount()));
        for (int32_t i = 0; i < vh->VertexCount(); ++i)
            vh->ReadVertex(vertices[size_t(i)], i);
        return vertices;
    }
};

TEST_F(MeshEffectTest, AShadowPutsOneMovedCopyFirstAndAnOutlineFourInDiagonalOrder)
{
    Ref<Shadow> shadow = Object("Shadowed")->AddComponent<Shadow>();
    Ref<VertexHelper> vh = Quad();
    const std::vector<UIVertex> before = [&] {
        Ref<System::Collections::Generic::List<UIVertex>> stream = New<System::Collections::Generic::List<UIVertex>>();
        vh->ReadTriangleStream(stream);
        std::vector<UIVertex> out;
        for (int32_t i = 0; i < stream->get_Count(); ++i)
            out.push_back(stream->get_Item(i));
        return out;
    }();
    shadow->ModifyMesh(vh);
    std::vector<UIVertex> after = Vertices(vh);
    ASSERT_EQ(12u, after.size());
    EXPECT_EQ(12, vh->IndexCount()) << "a plain triangle list";
    for (size_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ(before[i].position.x + 1, after[i].position.x) << i;
        EXPECT_EQ(before[i].position.y - 1, after[i].position.y) << i;
        EXPECT_EQ(before[i].position.x, after[i + 6].position.x) << "the untouched copy comes after " << i;
    }

    Ref<Outline> outline = Object("Outlined")->AddComponent<Outline>();
    vh = Quad();
    outline->ModifyMesh(vh);
    after = Vertices(vh);
    ASSERT_EQ(30u, after.size());
    const float offsets[4][2] = {{1, -1}, {1, 1}, {-1, -1}, {-1, 1}};
    for (size_t block = 0; block < 4; ++block)
        for (size_t i = 0; i < 6; ++i)
        {
            EXPECT_EQ(before[i].position.x + offsets[block][0], after[block * 6 + i].position.x) << block << " " << i;
            EXPECT_EQ(before[i].position.y + offsets[block][1], after[block * 6 + i].position.y) << block << " " << i;
        }
    EXPECT_EQ(before[0].position.x, after[24].position.x);
}

TEST_F(MeshEffectTest, CopiesTakeTheShadowColourWithTheVertexAlphaScaledIn)
{
    Ref<Shadow> shadow = Object("Shadowed")->AddComponent<Shadow>();
    shadow->set_shadowOffset(RE::Vector2{700, -900});
    EXPECT_EQ(600, shadow->get_shadowOffset().x);
    EXPECT_EQ(-600, shadow->get_shadowOffset().y);
    shadow->set_shadowColor(RE::Color{0.2f, 0.4f, 0.6f, 0.5f});
    for (bool useAlpha : {true, false})
    {
        shadow->set_useVertexAlpha(useAlpha);
        Ref<VertexHelper> vh = Quad({255, 128, 0, 255});
        shadow->ModifyMesh(vh);
        const std::vector<UIVertex> after = Vertices(vh);
        // Stream order 0, 1, 2, 2, 3, 0: the first three copies carry alphas 255, 128, 0.
        const std::vector<uint8_t> expected = useAlpha ? std::vector<uint8_t>{127, 63, 0} : std::vector<uint8_t>{127, 127, 127};
        for (size_t i = 0; i < 3; ++i)
        {
            EXPECT_EQ(expected[i], after[i].color.a) << useAlpha << " " << i;
            EXPECT_EQ((std::tuple<int, int, int>{51, 102, 153}), (std::tuple<int, int, int>{after[i].color.r, after[i].color.g, after[i].color.b}));
        }
    }
}

TEST_F(MeshEffectTest, PositionAsUV1CopiesXAndYOnlyAndEffectsWithoutAGraphicDoNothing)
{
    Ref<RE::GameObject> object = Object("Lone");
    Ref<PositionAsUV1> uv1 = object->AddComponent<PositionAsUV1>();
    Ref<VertexHelper> vh = Quad();
    const std::vector<UIVertex> before = Vertices(vh);
    uv1->set_enabled(false);
    uv1->ModifyMesh(vh);
    const std::vector<UIVertex> after = Vertices(vh);
    EXPECT_EQ(10, after[2].uv1.x);
    EXPECT_EQ(10, after[2].uv1.y);
    EXPECT_EQ(5, after[2].position.z);
    EXPECT_EQ(before[2].uv0.x, after[2].uv0.x);
    EXPECT_EQ(before[2].color.r, after[2].color.r);
    EXPECT_EQ(nullptr, uv1->TargetGraphic().Get());
    Ref<Shadow> shadow = object->AddComponent<Shadow>();
    shadow->set_enabled(false);
    shadow->set_shadowColor(RE::Color{1, 0, 0, 1});
    EXPECT_EQ(1, shadow->get_shadowColor().r) << "stored, with nothing to mark";
}

TEST_F(MeshEffectTest, SwitchingAnEffectOffRebuildsTheGraphicWithoutItInTheNextPass)
{
    ::GameObject* canvas = CreateGameObject("Canvas", {"RectTransform", "Canvas"});
    ::GameObject* element = CreateGameObject("Element", {"RectTransform", "CanvasRenderer"});
    element->GetTransform()->SetParent(canvas->GetTransform(), false);
    Ref<RE::GameObject> managed = static_cast<RE::GameObject*>(GetOrCreateManagedObject(element));
    managed->AddComponent<QuadGraphic>();
    Ref<Outline> outline = managed->AddComponent<Outline>();
    ::UI::CanvasRenderer* renderer = element->QueryComponent< ::UI::CanvasRenderer>();
    RE::Canvas::SendWillRenderCanvases();
    EXPECT_EQ(30u, renderer->GetSharedMesh()->GetVertexCount());
    outline->set_enabled(false);
    RE::Canvas::SendWillRenderCanvases();
    EXPECT_EQ(4u, renderer->GetSharedMesh()->GetVertexCount());
}
} // namespace
} // namespace UIToolkitTests
