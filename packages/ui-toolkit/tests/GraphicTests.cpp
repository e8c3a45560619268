// Graphics over engine objects: what marks them dirty, what their rebuild hands the canvas
// renderer, their per-canvas table, and the colour fades of their tween player.
#include <vector>
#include "api/core/GameObject.h"
#include "api/core/RectTransform.h"
#include "api/ui/Canvas.h"
#include "api/ui/CanvasRenderer.h"
#include "engine/render/mesh/SharedMeshData.h"
#include "api/core/Texture.h"
#include "packages/ui-toolkit/core/CanvasGraphicsTable.h"
#include "packages/ui-toolkit/core/RawImage.h"
#include "packages/ui-toolkit/tests/ToolkitScene.h"

REDER_CLASS_BEGIN(UIToolkitTests::QuadGraphic, "UIToolkitTests", "QuadGraphic")
    REDER_CONSTRUCTOR(void());
    REDER_METHOD_SIGNATURE(OnPopulateMesh, void(Ref<RederEngine::UI::VertexHelper>));
REDER_CLASS_END()
REDER_CLASS_BEGIN(UIToolkitTests::CountingModifier, "UIToolkitTests", "CountingModifier")
    REDER_IMPLEMENTS(RederEngine::UI::IMeshModifier);
REDER_CLASS_END()

namespace UIToolkitTests
{
namespace
{
using namespace RederEngine::UI;

class GraphicTest : public ToolkitSceneTest
{
protected:
    void SetUp() override
    {
        ToolkitSceneTest::SetUp();
        m_Canvas = CreateGameObject("Canvas", {"RectTransform", "Canvas"});
        m_Element = CreateGameObject("Element", {"RectTransform", "CanvasRenderer"});
        m_Element->GetTransform()->SetParent(m_Canvas->GetTransform(), false);
        CountingModifier::seen.clear();
    }
    Ref<RE::GameObject> Element() { return static_cast<RE::GameObject*>(GetOrCreateManagedObject(m_Element)); }
    Ref<RE::Canvas> ManagedCanvas() { return static_cast<RE::GameObject*>(GetOrCreateManagedObject(m_Canvas))->GetComponent<RE::Canvas>(); }
    Ref<QuadGraphic> AddGraphic(RE::Vector2 size)
    {
        Element()->GetComponent<RE::RectTransform>()->set_sizeDelta(size);
        Ref<QuadGraphic> graphic = Element()->AddComponent<QuadGraphic>();
        m_Renderer = m_Element->QueryComponent< ::UI::CanvasRenderer>();
        return graphic;
    }
    static void RunFrame() { RE::Canvas::SendWillRenderCanvases(); }
    uint32_t RendererVertexCount() const { return m_Renderer->GetSharedMesh() ? m_Renderer->GetSharedMesh()->GetVertexCount() : 0; }

    ::GameObject* m_Canvas = nullptr;
    ::GameObject* m_Element = nullptr;
    ::UI::CanvasRenderer* m_Renderer = nullptr;
};

TEST_F(GraphicTest, AnEnabledGraphicHandsItsQuadToTheRendererOnce)
{
    Ref<QuadGraphic> graphic = AddGraphic(RE::Vector2{100, 50});
    EXPECT_TRUE(graphic->IsGeometryDirty());
    RunFrame();
    EXPECT_EQ(1, graphic->populated);
    EXPECT_EQ((std::vector<int32_t>{}), CountingModifier::seen);
    EXPECT_EQ(4u, RendererVertexCount());
    EXPECT_FALSE(graphic->IsGeometryDirty() || graphic->IsMaterialDirty());
    EXPECT_EQ(1, m_Renderer->GetMaterialCount());
    RunFrame();
    EXPECT_EQ(1, graphic->populated);
}

TEST_F(GraphicTest, ANegativeRectGivesAnEmptyMeshYetModifiersRunAndTheRendererGetsIt)
{
    Element()->AddComponent<CountingModifier>();
    Ref<QuadGraphic> graphic = AddGraphic(RE::Vector2{-10, 50});
    RunFrame();
    EXPECT_EQ(0, graphic->populated);
    EXPECT_EQ((std::vector<int32_t>{0}), CountingModifier::seen);
    EXPECT_NE(nullptr, m_Renderer->GetSharedMesh());
    EXPECT_EQ(0u, RendererVertexCount());
}

TEST_F(GraphicTest, UnchangedValuesAndInactiveGraphicsDirtyNothing)
{
    Ref<QuadGraphic> graphic = AddGraphic(RE::Vector2{10, 10});
    RunFrame();
    int32_t geometryCalls = 0;
    graphic->AddGeometryDirtiedListener(System::Action::FromLambda([&] { ++geometryCalls; }));
    graphic->SetColor(RE::Color{1, 1, 1, 1});
    graphic->SetMaterial(nullptr);
    graphic->SetRaycastable(false);
    EXPECT_FALSE(graphic->IsGeometryDirty() || graphic->IsMaterialDirty());

    Element()->SetActive(false);
    graphic->SetColor(RE::Color{1, 0, 0, 1});
    graphic->MarkAllDirty();
    EXPECT_FALSE(graphic->IsGeometryDirty() || graphic->IsMaterialDirty());
    EXPECT_EQ(0, geometryCalls);
}

TEST_F(GraphicTest, ACulledRendererKeepsTheFlagsUntilItIsVisibleAgain)
{
    Ref<QuadGraphic> graphic = AddGraphic(RE::Vector2{10, 10});
    m_Renderer->SetCull(true);
    RunFrame();
    RunFrame();
    EXPECT_EQ(0, graphic->populated);
    EXPECT_TRUE(graphic->IsGeometryDirty() && graphic->IsMaterialDirty());

    m_Renderer->SetCull(false);
    RunFrame();
    EXPECT_EQ(0, graphic->populated);
    graphic->OnCullingChanged();
    RunFrame();
    EXPECT_EQ(1, graphic->populated);
}

TEST_F(GraphicTest, TheCanvasEntryLivesFromTheFirstGraphicsEnableToTheLastOnesDisable)
{
    Ref<RE::Canvas> canvas = ManagedCanvas();
    Ref<QuadGraphic> graphic = AddGraphic(RE::Vector2{10, 10});
    Ref<CanvasGraphicsTable::GraphicSet> graphics = CanvasGraphicsTable::GraphicsOf(canvas);
    ASSERT_EQ(1, graphics->get_Count());
    EXPECT_EQ(graphic.Get(), graphics->get_Item(0).Get());
    CanvasGraphicsTable::Add(canvas, graphic);
    CanvasGraphicsTable::Add(nullptr, graphic);
    EXPECT_EQ(1, graphics->get_Count());

    graphic->set_enabled(false);
    EXPECT_EQ(CanvasGraphicsTable::GraphicsOf(nullptr).Get(), CanvasGraphicsTable::GraphicsOf(canvas).Get());
    EXPECT_EQ(0, CanvasGraphicsTable::GraphicsOf(canvas)->get_Count());
    EXPECT_EQ(nullptr, m_Renderer->GetSharedMesh());
}

TEST_F(GraphicTest, RaycastFiltersAreAskedUpTheParentsUntilASortingCanvas)
{
    // Canvas > Outer (group blocking nothing) > Inner (group ignoring its parents) > Element.
    ::GameObject* outer = CreateGameObject("Outer", {"RectTransform", "CanvasGroup"});
    ::GameObject* inner = CreateGameObject("Inner", {"RectTransform", "CanvasGroup"});
    outer->GetTransform()->SetParent(m_Canvas->GetTransform(), false);
    inner->GetTransform()->SetParent(outer->GetTransform(), false);
    m_Element->GetTransform()->SetParent(inner->GetTransform(), false);
    outer->QueryComponent< ::UI::CanvasGroup>()->SetBlocksRaycastsForData(false);
    Ref<QuadGraphic> graphic = AddGraphic(RE::Vector2{10, 10});
    EXPECT_FALSE(graphic->AcceptsRaycast(RE::Vector2{0, 0}, nullptr));

    inner->QueryComponent< ::UI::CanvasGroup>()->SetIgnoreParentGroupsForData(true);
    EXPECT_TRUE(graphic->AcceptsRaycast(RE::Vector2{0, 0}, nullptr));

    inner->QueryComponent< ::UI::CanvasGroup>()->SetIgnoreParentGroupsForData(false);
    ::GameObject* sorting = CreateGameObject("Sorting", {"RectTransform", "Canvas"});
    sorting->GetTransform()->SetParent(inner->GetTransform(), false);
    m_Element->GetTransform()->SetParent(sorting->GetTransform(), false);
    static_cast<RE::GameObject*>(GetOrCreateManagedObject(sorting))->GetComponent<RE::Canvas>()->set_overrideSorting(true);
    EXPECT_TRUE(graphic->AcceptsRaycast(RE::Vector2{0, 0}, nullptr));
    graphic->set_enabled(false);
    EXPECT_FALSE(graphic->AcceptsRaycast(RE::Vector2{0, 0}, nullptr));
}

TEST_F(GraphicTest, FadesOnAnInactiveObjectEndAtOnceAndAnAlphaFadeKeepsTheColour)
{
    Ref<QuadGraphic> graphic = AddGraphic(RE::Vector2{10, 10});
    Element()->SetActive(false);
    m_Renderer->SetColor(ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
    graphic->FadeToAlpha(0.2f, 1.0f, true);
    const ColorRGBAf alphaOnly = m_Renderer->GetColor();
    EXPECT_EQ((std::vector<float>{0.25f, 0.5f, 0.75f}), (std::vector<float>{alphaOnly.r, alphaOnly.g, alphaOnly.b}));
    EXPECT_FLOAT_EQ(0.2f, alphaOnly.a);

    graphic->FadeToColor(RE::Color{0, 0, 1, 0}, 1.0f, true, false);
    const ColorRGBAf colorOnly = m_Renderer->GetColor();
    EXPECT_EQ((std::vector<float>{0, 0, 1}), (std::vector<float>{colorOnly.r, colorOnly.g, colorOnly.b}));
    EXPECT_FLOAT_EQ(0.2f, colorOnly.a);
}
} // namespace
} // namespace UIToolkitTests

namespace UIToolkitTests
{
namespace
{
class TweenPlayerTest : public GraphicTest
{
protected:
    FloatTween Tween(float duration)
    {
        FloatTween tween{};
        tween.m_FromValue = 0;
        tween.m_ToValue = 10;
        tween.m_Duration = duration;
        tween.AddListener(RE::Events::RederAction1<float>::FromLambda([this](float value) { applied.push_back(value); }));
        return tween;
    }
    std::vector<float> applied;
};

TEST_F(TweenPlayerTest, WithoutAnActiveHostAPlayWarnsOrEndsAtOnce)
{
    Ref<TweenPlayer<FloatTween>> player = New<TweenPlayer<FloatTween>>();
    {
        LogCapture log;
        player->Play(Tween(1.0f));
        EXPECT_EQ(1u, log.Records().size());
    }
    EXPECT_TRUE(applied.empty());

    Ref<QuadGraphic> host = AddGraphic(RE::Vector2{10, 10});
    Element()->SetActive(false);
    player->Bind(host);
    player->Play(Tween(1.0f));
    EXPECT_EQ((std::vector<float>{10}), applied);
    EXPECT_EQ(nullptr, player->m_Running.Get());
}

TEST_F(TweenPlayerTest, AZeroDurationAppliesTheEndOnTheFirstStepAndNoTargetAppliesNothing)
{
    Ref<System::Collections::IEnumerator> steps = TweenPlayer<FloatTween>::Animate(Tween(0.0f));
    EXPECT_TRUE(applied.empty());
    EXPECT_FALSE(steps->MoveNext());
    EXPECT_EQ((std::vector<float>{10}), applied);

    FloatTween untargeted{};
    untargeted.m_Duration = 1.0f;
    EXPECT_FALSE(TweenPlayer<FloatTween>::Animate(untargeted)->MoveNext());
}
} // namespace
} // namespace UIToolkitTests

namespace UIToolkitTests
{
namespace
{
class RawImageTest : public GraphicTest
{
protected:
    void TearDown() override
    {
        s_WhiteTexture = nullptr;
        GraphicTest::TearDown();
    }
    Ref<RawImage> AddRawImage()
    {
        Element()->GetComponent<RE::RectTransform>()->set_sizeDelta(RE::Vector2{100, 40});
        return Element()->AddComponent<RawImage>();
    }
    // uv0 of the four corners: (x0, y0), (x0, y1), (x1, y1), (x1, y0).
    static std::vector<float> CornerUVs(const Ref<RawImage>& image)
    {
        Ref<VertexHelper> helper = New<VertexHelper>();
        image->OnPopulateMesh(helper);
        std::vector<float> uvs;
        for (int32_t i = 0; i < helper->VertexCount(); ++i)
        {
            RE::UIVertex v{};
            helper->ReadVertex(v, i);
            uvs.insert(uvs.end(), {v.uv0.x, v.uv0.y});
        }
        return uvs;
    }
};

TEST_F(RawImageTest, WithoutATextureTheWhiteOneIsTintedAndAWindowShowsPartOfTheTexture)
{
    Ref<RE::Texture2D> white = New<RE::Texture2D>(4, 4);
    s_WhiteTexture = static_cast<::Object*>(white->GetNativePointer());
    Ref<RawImage> image = AddRawImage();
    image->SetColor(RE::Color{1, 0, 0, 1});
    EXPECT_EQ(white.Get(), image->MainTexture().Get());
    EXPECT_EQ((std::vector<float>{0, 0, 0, 1, 1, 1, 1, 0}), CornerUVs(image));
    RE::UIVertex v{};
    Ref<VertexHelper> helper = New<VertexHelper>();
    image->OnPopulateMesh(helper);
    helper->ReadVertex(v, 0);
    EXPECT_EQ((std::vector<int32_t>{255, 0, 0, 255}), (std::vector<int32_t>{v.color.r, v.color.g, v.color.b, v.color.a}));

    image->SetTexture(New<RE::Texture2D>(100, 50));
    image->SetUVRect(RE::Rect{0.5f, 0, 0.5f, 1});
    EXPECT_EQ((std::vector<float>{0.5f, 0, 0.5f, 1, 1, 1, 1, 0}), CornerUVs(image));
}

TEST_F(RawImageTest, TheNativeSizeIsTheShownPartInWholePixelsHalvesToEven)
{
    Ref<RawImage> image = AddRawImage();
    image->SetTexture(New<RE::Texture2D>(100, 50));
    for (const auto& [uvWidth, width] : std::vector<std::pair<float, float>>{{0.25f, 25}, {0.125f, 12}})
    {
        image->SetUVRect(RE::Rect{0, 0, uvWidth, 1});
        image->SetNativeSize();
        const RE::Vector2 size = image->GetRectTransform()->get_sizeDelta();
        EXPECT_EQ((std::vector<float>{width, 50}), (std::vector<float>{size.x, size.y})) << uvWidth;
    }
}
} // namespace
} // namespace UIToolkitTests
