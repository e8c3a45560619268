// Canvas renderers: what each setter marks, refused material slots, sub-mesh limits, the canvas
// totals, and the canvas groups' alpha reaching the records.
#include "engine/core/logging/LogCapture.h"
#include "engine/textures/Texture2D.h"
#include "engine/ui/tests/CanvasTestSupport.h"

using namespace UI;

class CanvasRendererTest : public CanvasTest
{
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        m_Canvas = &MakeCanvas("Canvas", kRenderModeOverlay);
    }
    const RenderData& MainRecord(CanvasRenderer& renderer) { return m_Canvas->GetRenderList().RecordOf(renderer.GetMainRegistration()); }
    static size_t CountOf(const LogCapture& capture, const std::string& text)
    {
        size_t n = 0;
        for (const std::string& message : capture.Messages())
            n += message == text ? 1 : 0;
        return n;
    }

    Canvas* m_Canvas = nullptr;
};

TEST_F(CanvasRendererTest, SetColorMarksColourAndRebatchEvenWhenTheColourIsUnchanged)
{
    CanvasRenderer& renderer = MakeElement("Element", TransformOf(*m_Canvas));
    EXPECT_EQ(-1, renderer.GetAbsoluteDepth());
    UpdateCanvases();
    ASSERT_EQ(0, renderer.GetDirtyFlags());
    EXPECT_EQ(0, renderer.GetAbsoluteDepth());

    renderer.SetColor(renderer.GetColor());
    EXPECT_EQ(0x840, renderer.GetDirtyFlags());
    EXPECT_TRUE(GetCanvasManager().IsRendererDirty(m_Canvas, &renderer));
}

TEST_F(CanvasRendererTest, SettingTheSameTextureMarksNothing)
{
    CanvasRenderer& renderer = MakeElement("Element", TransformOf(*m_Canvas));
    Texture2D* texture = Track(NewObject<Texture2D>());
    renderer.SetTexture(texture);
    UpdateCanvases();
    ASSERT_EQ(0, renderer.GetDirtyFlags());

    renderer.SetTexture(texture);
    EXPECT_EQ(0, renderer.GetDirtyFlags());
    renderer.SetTexture(nullptr);
    EXPECT_EQ(0x808, renderer.GetDirtyFlags());
}

TEST_F(CanvasRendererTest, AMaterialIndexOutsideTheListIsRefusedWithAnError)
{
    CanvasRenderer& renderer = MakeElement("Element", TransformOf(*m_Canvas));
    Material& material = MakeMaterial();
    renderer.SetMaterialCount(1);
    UpdateCanvases();

    LogCapture capture;
    renderer.SetMaterial(&material, -1);
    renderer.SetMaterial(&material, 1);
    EXPECT_EQ(2u, CountOf(capture, "Failed setting material. Index is out of bounds."));
    EXPECT_EQ(1, renderer.GetMaterialCount());
    EXPECT_EQ(0, renderer.GetMaterialID(0));
    EXPECT_EQ(0, renderer.GetDirtyFlags());
}

TEST_F(CanvasRendererTest, AMeshWithTenSubMeshesWarnsOnceAndRecordsEight)
{
    CanvasRenderer& renderer = MakeElement("Element", TransformOf(*m_Canvas));
    Material& material = MakeMaterial();
    std::vector<Rectf> quads;
    Mesh& mesh = QuadMesh({Rectf(0, 0, 1, 1), Rectf(1, 0, 1, 1), Rectf(2, 0, 1, 1), Rectf(3, 0, 1, 1), Rectf(4, 0, 1, 1), Rectf(5, 0, 1, 1),
                           Rectf(6, 0, 1, 1), Rectf(7, 0, 1, 1), Rectf(8, 0, 1, 1), Rectf(9, 0, 1, 1)},
                          "Ten");
    renderer.SetMaterialCount(10);
    for (int i = 0; i < 10; ++i)
        renderer.SetMaterial(&material, i);
    LogCapture capture;
    renderer.SetMesh(&mesh);
    EXPECT_EQ(1u, CountOf(capture, "Mesh 'Ten' has more than the 8 submeshes. Extra submeshes will be ignored."));
    UpdateCanvases();
    EXPECT_EQ(8, MainRecord(renderer).m_SubMeshCount);
    EXPECT_EQ(32u, m_Canvas->GetRenderList().m_VertexCount);
}

TEST_F(CanvasRendererTest, APopInstructionDoublesTheCanvasTotalsAndCullingRemovesThem)
{
    Material& material = MakeMaterial();
    CanvasRenderer& renderer = MakeQuadElement("Element", TransformOf(*m_Canvas), Rectf(0, 0, 10, 10), material);
    UpdateCanvases();
    EXPECT_EQ(4u, m_Canvas->GetRenderList().m_VertexCount);
    EXPECT_EQ(6u, m_Canvas->GetRenderList().m_IndexCount);

    renderer.SetHasPopInstruction(true);
    UpdateCanvases();
    EXPECT_TRUE(renderer.GetPopRegistration().IsRegistered());
    EXPECT_EQ(8u, m_Canvas->GetRenderList().m_VertexCount);
    EXPECT_EQ(12u, m_Canvas->GetRenderList().m_IndexCount);

    renderer.SetCull(true);
    UpdateCanvases();
    EXPECT_EQ(0u, m_Canvas->GetRenderList().m_VertexCount);
    EXPECT_EQ(0u, m_Canvas->GetRenderList().m_IndexCount);
}

TEST_F(CanvasRendererTest, AGroupThatIgnoresItsParentsEndsTheAlphaProduct)
{
    GameObject& a = MakeObject("A", {"RectTransform", "CanvasGroup"}, TransformOf(*m_Canvas));
    GameObject& b = MakeObject("B", {"RectTransform", "CanvasGroup"}, a.GetTransform());
    CanvasGroup& groupA = *a.QueryComponent<CanvasGroup>();
    CanvasGroup& groupB = *b.QueryComponent<CanvasGroup>();
    CanvasRenderer& renderer = MakeElement("Element", b.GetTransform());
    groupA.SetAlpha(0.5f);
    groupB.SetAlpha(0.5f);
    groupB.SetIgnoreParentGroupsForData(true);
    groupB.NotifyCanvasGroupChanged();
    UpdateCanvases();
    EXPECT_FLOAT_EQ(0.5f, MainRecord(renderer).m_InheritedAlpha);

    groupB.SetIgnoreParentGroupsForData(false);
    groupB.NotifyCanvasGroupChanged();
    UpdateCanvases();
    EXPECT_FLOAT_EQ(0.25f, MainRecord(renderer).m_InheritedAlpha);
}

TEST_F(CanvasRendererTest, SetAlphaClampsTheValueButComparesTheArgument)
{
    GameObject& a = MakeObject("A", {"RectTransform", "CanvasGroup"}, TransformOf(*m_Canvas));
    CanvasGroup& group = *a.QueryComponent<CanvasGroup>();
    CanvasRenderer& renderer = MakeElement("Element", a.GetTransform());
    UpdateCanvases();
    ASSERT_EQ(0, renderer.GetDirtyFlags());

    group.SetAlpha(1.5f);
    EXPECT_FLOAT_EQ(1.0f, group.GetAlpha());
    EXPECT_EQ(0x880, renderer.GetDirtyFlags());
    group.SetAlpha(-0.2f);
    EXPECT_FLOAT_EQ(0.0f, group.GetAlpha());
    renderer.ClearDirtyFlags();
    group.SetAlpha(0.0f);
    EXPECT_EQ(0, renderer.GetDirtyFlags());
}

TEST_F(CanvasRendererTest, TheDefaultMaterialFallsBackToTheErrorShaderAndWithoutOneIsRefused)
{
    Material* fallback = UI::GetDefaultUIMaterial();
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->GetName(), std::string("Default UI Material"));
    EXPECT_EQ(UI::GetDefaultUIMaterial(), fallback) << "made once";

    UI::ReleaseDefaultUIMaterials();
    Shader* errorShader = GetErrorShader();
    SetErrorShader(nullptr);
    LogCapture capture;
    EXPECT_EQ(UI::GetETC1SupportedUIMaterial(), nullptr);
    EXPECT_EQ(1u, CountOf(capture, "No shader for the ETC1 Supported UI Material: neither \"UI/DefaultETC1\" nor the error shader is loaded."));
    SetErrorShader(errorShader);
}
