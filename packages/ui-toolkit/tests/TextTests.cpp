// UI texts over engine objects and a font of fixed glyph cells: their scale from generator pixels,
// what their setters mark dirty, the quads they hand the renderer, and glyph-texture rebuilds.
#include <functional>
#include <vector>
#include "api/core/GameObject.h"
#include "api/core/RectTransform.h"
#include "api/ui/Canvas.h"
#include "engine/render/mesh/SharedMeshData.h"
#include "packages/ui-toolkit/core/FontRebuildTracker.h"
#include "packages/ui-toolkit/core/Text.h"
#include "packages/ui-toolkit/tests/ToolkitScene.h"

REDER_CLASS_BEGIN(UIToolkitTests::FontRebuildRaiser, "UIToolkitTests", "FontRebuildRaiser")
    REDER_IMPLEMENTS(RederEngine::UI::IRebuildElement);
    REDER_FIELD(font);
REDER_CLASS_END()

namespace UIToolkitTests
{
namespace
{
using namespace RederEngine::UI;

class TextTest : public ToolkitSceneTest
{
protected:
    void SetUp() override
    {
        ToolkitSceneTest::SetUp();
        m_Canvas = CreateGameObject("Canvas", {"RectTransform", "Canvas"});
        m_Element = CreateGameObject("Label", {"RectTransform", "CanvasRenderer"});
        m_Element->GetTransform()->SetParent(m_Canvas->GetTransform(), false);
    }
    Ref<RE::GameObject> Label() { return static_cast<RE::GameObject*>(GetOrCreateManagedObject(m_Element)); }
    Ref<RE::Canvas> ManagedCanvas() { return static_cast<RE::GameObject*>(GetOrCreateManagedObject(m_Canvas))->GetComponent<RE::Canvas>(); }
    Ref<Text> AddText(const char* text, Ref<RE::Font> font)
    {
        Label()->GetComponent<RE::RectTransform>()->set_sizeDelta(RE::Vector2{200, 50});
        Ref<Text> label = Label()->AddComponent<Text>();
        label->SetFont(font);
        label->SetText(Str(text));
        m_Renderer = m_Element->QueryComponent< ::UI::CanvasRenderer>();
        return label;
    }
    uint32_t RendererVertexCount() const { return m_Renderer->GetSharedMesh() ? m_Renderer->GetSharedMesh()->GetVertexCount() : 0; }
    static void RunFrame() { RE::Canvas::SendWillRenderCanvases(); }

    ::GameObject* m_Canvas = nullptr;
    ::GameObject* m_Element = nullptr;
    ::UI::CanvasRenderer* m_Renderer = nullptr;
};

TEST_F(TextTest, PixelsPerUnitFollowTheCanvasForDynamicFontsAndTheFontSizeForBitmapOnes)
{
    Ref<Text> label = AddText("abc", CellFont(32));
    ManagedCanvas()->set_scaleFactor(2);
    label->SetFontSize(16);
    EXPECT_EQ(2.0f, label->pixelsPerUnit());
    label->SetFontSize(0);
    EXPECT_EQ(1.0f, label->pixelsPerUnit());
    label->SetFont(CellFont(10, true));
    EXPECT_EQ(2.0f, label->pixelsPerUnit());
    label->SetFontSize(16);
    EXPECT_EQ(16, label->BuildGenerationSettings(RE::Vector2{0, 0}).fontSize);
    label->SetFont(CellFont(32));
    EXPECT_EQ(0, label->BuildGenerationSettings(RE::Vector2{0, 0}).fontSize);
    EXPECT_EQ(0, label->BuildGenerationSettings(RE::Vector2{0, 0}).bestFitMaxSize);

    m_Element->GetTransform()->SetParent(nullptr, false);
    label->OnTransformParentChanged();
    EXPECT_EQ(1.0f, label->pixelsPerUnit());
}

// Preferred sizes are kept between queries: after each change they still match what a fresh
// generator measures with the text's settings.
TEST_F(TextTest, PreferredSizesFollowEveryChangeThatDecidesThem)
{
    Ref<Text> label = AddText("abc", CellFont(10, true));
    RE::Vector2 fresh{};
    auto measure = [&] {
        const float scale = label->pixelsPerUnit();
        fresh.x = New<RE::TextGenerator>()->MeasureWidth(label->m_Text, label->BuildGenerationSettings(RE::Vector2{0, 0})) / scale;
        fresh.y = New<RE::TextGenerator>()->MeasureHeight(label->m_Text,
                                                           label->BuildGenerationSettings(RE::Vector2{label->PixelSnappedRect().m_Width, 0})) /
                  scale;
    };
    const std::function<void()> changes[] = {
        [] {},
        [&] { label->m_Text = Str("abcdef"); }, // a new string set without the setter
        [&] { label->SetText(Str("abcdeg")); },
        [&] { label->SetFontSize(20); },
        [&] { label->SetLineSpacing(2); },
        [&] { ManagedCanvas()->set_scaleFactor(2); },
        [&] { Label()->GetComponent<RE::RectTransform>()->set_sizeDelta(RE::Vector2{15, 50}); }, // wraps the height
        [&] { label->SetHorizontalOverflow(HorizontalWrapMode::Overflow); },
        [&] { label->SetFont(CellFont(12, true)); },
    };
    for (size_t i = 0; i < std::size(changes); ++i)
    {
        label->PreferredWidth();
        label->PreferredHeight();
        changes[i]();
        measure();
        EXPECT_EQ(fresh.x, label->PreferredWidth()) << i;
        EXPECT_EQ(fresh.y, label->PreferredHeight()) << i;
    }
}

TEST_F(TextTest, EmptyingTheStringMarksOnlyTheVerticesChangingItAlsoTheLayout)
{
    Ref<Text> label = AddText("abc", CellFont(10));
    RunFrame();
    int32_t layout = 0, vertices = 0;
    label->AddLayoutDirtiedListener(System::Action::FromLambda([&] { ++layout; }));
    label->AddGeometryDirtiedListener(System::Action::FromLambda([&] { ++vertices; }));
    label->SetText(Str("abd"));
    EXPECT_EQ(1, layout);
    EXPECT_EQ(1, vertices);
    label->SetText(nullptr);
    EXPECT_EQ(1, layout);
    EXPECT_EQ(2, vertices);
    label->SetText(Str(""));
    label->SetLineSpacing(1.0f);
    EXPECT_EQ(2, vertices);
    label->SetAlignByGlyphs(true);
    EXPECT_EQ(1, layout);
    EXPECT_EQ(3, vertices);
}

TEST_F(TextTest, EachGroupOfFourGeneratedVerticesBecomesAQuadInsideTheGlyphTexture)
{
    Ref<Text> label = AddText("ab", CellFont(10));
    RunFrame();
    ASSERT_EQ(8u, RendererVertexCount());
    Ref<VertexHelper> helper = New<VertexHelper>();
    label->OnPopulateMesh(helper);
    EXPECT_EQ(8, helper->VertexCount());
    EXPECT_EQ(12, helper->IndexCount());
    for (int32_t i = 0; i < 8; ++i)
    {
        RE::UIVertex v{};
        helper->ReadVertex(v, i);
        EXPECT_TRUE(v.uv0.x >= 0 && v.uv0.x <= 1 && v.uv0.y >= 0 && v.uv0.y <= 1) << i;
    }
}

TEST_F(TextTest, AGlyphTextureRebuildInTheGraphicPassUpdatesAtOnceOutsideItOnlyMarks)
{
    Ref<RE::Font> font = CellFont(10);
    Ref<Text> label = AddText("ab", font);
    RunFrame();
    ASSERT_EQ(8u, RendererVertexCount());

    label->m_Text = Str("abc"); // changed without marking: only a rebuild shows it
    Ref<FontRebuildRaiser> raiser = New<FontRebuildRaiser>();
    raiser->font = font;
    UIRebuildScheduler::QueueGraphicRebuild(raiser);
    RunFrame();
    EXPECT_EQ(12u, RendererVertexCount());
    EXPECT_FALSE(label->IsGeometryDirty());

    label->m_Text = Str("abcd");
    RE::Font::InvokeTextureRebuilt_Internal(font);
    EXPECT_TRUE(label->IsGeometryDirty());
    EXPECT_EQ(12u, RendererVertexCount());
    RunFrame();
    EXPECT_EQ(16u, RendererVertexCount());
}

TEST_F(TextTest, TheTrackerListensToFontsExactlyWhileItTracksATextAndOnlyForLiveFonts)
{
    Ref<RE::Font::RebuiltHandler>& event = StaticsOf<RE::Font>().fontTextureRebuilt;
    Ref<Text> label = AddText("ab", nullptr);
    EXPECT_EQ(nullptr, event.Get());
    label->SetFont(CellFont(10));
    EXPECT_NE(nullptr, event.Get());
    FontRebuildTracker::Track(label);
    label->set_enabled(false);
    EXPECT_EQ(nullptr, event.Get());
    label->set_enabled(true);
    EXPECT_NE(nullptr, event.Get());
    label->SetFont(nullptr);
    EXPECT_EQ(nullptr, event.Get());
}
} // namespace
} // namespace UIToolkitTests
