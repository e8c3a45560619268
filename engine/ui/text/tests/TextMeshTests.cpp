#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/GfxDeviceHelpers.h"
#include "engine/objects/ModuleInterfaces.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/render/renderer/MeshRenderer.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/image/TextureFormat.h"
#include "engine/textures/Texture2D.h"
#include "engine/ui/tests/CanvasTestSupport.h"
#include "engine/ui/text/CachedTextLayout.h"
#include "engine/ui/text/GUIText.h"
#include "engine/ui/text/TextMesh.h"
#include "engine/ui/text/TextRenderingModule.h"
#include "engine/ui/text/tests/TextTestFonts.h"

using namespace TextRendering;

namespace
{
// Text meshes, GUI texts and cached-layout drawing over a custom font whose printable ASCII
// glyphs are 10 x 20 font pixels with advance 10, at pixel scale 0.1.
class TextObjectsTest : public CanvasTest
{
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        PurgeTextLayoutCache();
    }
    void TearDown() override
    {
        PurgeTextLayoutCache();
        CanvasTest::TearDown();
    }

    Font& MakeGlyphFont()
    {
        Font* font = NewObject<Font>();
        font->ResetToDefaults();
        FontImpl& impl = font->GetImpl();
        impl.m_FontSize = 20;
        impl.m_Ascent = 16;
        impl.m_Descent = -4;
        impl.m_LineSpacing = 24;
        impl.m_PixelScale = 0.1f;
        for (uint32_t code = 32; code < 127; ++code)
        {
            CharacterInfo info;
            info.index = code;
            info.vert = Rectf(0, 16, 10, -20);
            info.uv = Rectf(float(code) / 128.0f, 0, 1.0f / 128.0f, 1);
            info.advance = 10;
            impl.m_CharacterRects.push_back(info);
        }
        impl.RebuildCharacterLookup();
        return *Track(font);
    }

    TextMesh& MakeTextMesh(Font& font, std::initializer_list<const char*> extra = {})
    {
        std::vector<const char*> components = {"Transform"};
        components.insert(components.end(), extra.begin(), extra.end());
        GameObject* gameObject = CreateGameObjectWithHideFlags("Text", false, 0, {});
        m_GameObjects.push_back(gameObject->GetInstanceID());
        for (const char* name : components)
            AddComponentByName(*gameObject, name);
        TextMesh& text = *AddComponentByName<TextMesh>(*gameObject, "TextMesh");
        text.SetFont(&font);
        gameObject->Activate();
        return text;
    }

    template<class T = Reder::Component>
    static T* AddComponentByName(GameObject& gameObject, const char* name)
    {
        core::string error;
        return static_cast<T*>(AddComponent(gameObject, FindTypeByName(name), nullptr, error));
    }

    static std::pair<float, float> YRange(const Mesh& mesh)
    {
        std::vector<Vector3f> positions(mesh.GetVertexCount());
        mesh.CopyPositionsTo(positions.data());
        float lo = 1e9f, hi = -1e9f;
        for (const Vector3f& p : positions)
        {
            lo = std::min(lo, p.y);
            hi = std::max(hi, p.y);
        }
        return {lo, hi};
    }
};

TEST_F(TextObjectsTest, CharacterSizeAndPixelScaleGiveLocalUnitsWithYUp)
{
    TextMesh& text = MakeTextMesh(MakeGlyphFont());
    text.m_CharacterSize = 2;
    text.SetText("A");
    auto [lo, hi] = YRange(text.GetMesh());
    EXPECT_NEAR(4.0f, hi - lo, 1e-4f); // 20 pixels x 0.1 x 2

    text.SetText("A\nA");
    std::vector<Vector3f> positions(text.GetMesh().GetVertexCount());
    ASSERT_EQ(8u, positions.size());
    text.GetMesh().CopyPositionsTo(positions.data());
    EXPECT_GT(std::min(positions[0].y, positions[2].y), std::max(positions[4].y, positions[6].y)); // the second line is below
}

TEST_F(TextObjectsTest, AMiddleCentreAnchorCentresTheBlockOnTheOrigin)
{
    TextMesh& text = MakeTextMesh(MakeGlyphFont());
    text.m_Anchor = 4;
    text.SetText("AB");
    const AABB& bounds = text.GetMesh().GetLocalAABB();
    EXPECT_NEAR(0.0f, bounds.m_Center.x, 1e-4f);
    EXPECT_NEAR(0.0f, bounds.m_Center.y, 1e-4f);
    EXPECT_NEAR(1.0f, bounds.m_Extent.x, 1e-4f); // 20 pixels wide x 0.1 / 2
}

// A custom font without padding grows each quad by half a font pixel on every side and its uv by
// half a texel of the font's texture, whichever reference holds that texture.
TEST_F(TextObjectsTest, ACustomFontWithoutPaddingGrowsItsQuadsByHalfATexelOfItsTexture)
{
    Font& font = MakeGlyphFont();
    font.GetImpl().m_CharacterPadding = 0;
    TextMesh& text = MakeTextMesh(font);
    auto uvCorner = [&] {
        PurgeTextLayoutCache();
        text.ApplyToMesh();
        std::vector<float> uvs(2 * text.GetMesh().GetVertexCount());
        text.GetMesh().CopyUvTo(0, uvs.data(), 2);
        float u = 1e9f, v = 1e9f;
        for (size_t i = 0; i < uvs.size(); i += 2)
            u = std::min(u, uvs[i]), v = std::min(v, uvs[i + 1]);
        return std::pair<float, float>(u, v);
    };
    text.SetText("A");
    EXPECT_EQ(std::make_pair(65.0f / 128.0f, 0.0f), uvCorner()) << "no texture, no growth";
    Texture2D* texture = Track(NewObject<Texture2D>());
    texture->ResetToDefaults();
    ASSERT_TRUE(texture->InitStorage(128, 64, kTexFormatAlpha8, 0, 1, 1));
    Material& material = MakeMaterial("Font Material");
    material.GetSavedProperties().m_TexEnvs[GetShaderPropertyID("_MainTex")].m_Texture = PPtr<Texture>(texture);
    font.m_DefaultMaterial = PPtr<Material>(&material);
    auto [u, v] = uvCorner();
    EXPECT_FLOAT_EQ(64.5f / 128.0f, u);
    EXPECT_FLOAT_EQ(-0.5f / 64.0f, v);
    auto [lo, hi] = YRange(text.GetMesh());
    EXPECT_NEAR(2.0f + 0.1f, hi - lo, 1e-4f) << "20 font pixels and half a pixel above and below, at pixel scale 0.1";
}

TEST_F(TextObjectsTest, RichTextMaterialsBecomeSubMeshes)
{
    TextMesh& text = MakeTextMesh(MakeGlyphFont());
    LogCapture log;
    text.SetText("a<material=2>b</material>");
    Mesh& mesh = text.GetMesh();
    ASSERT_EQ(3, mesh.GetSubMeshCount());
    EXPECT_EQ(6u, mesh.GetSubMesh(0).indexCount);
    EXPECT_EQ(0u, mesh.GetSubMesh(1).indexCount);
    EXPECT_EQ(6u, mesh.GetSubMesh(2).indexCount);
}

TEST_F(TextObjectsTest, ALongTextIsCutToAWholeCharacterWithAnError)
{
    TextMesh& text = MakeTextMesh(MakeGlyphFont());
    // 16,382 ASCII bytes and a two-byte character across the 16,383-byte cut.
    std::string utf8(16382, 'a');
    utf8 += "\xC3\xA9";
    LogCapture log;
    text.SetText(core::string(utf8.c_str()));
    EXPECT_TRUE(log.HasMessage("String too long for TextMesh (length 16384). Cutting off characters."));
    EXPECT_EQ(16382u, CutToWholeUtf8(utf8.data(), utf8.size(), kMaxTextMeshBytes));
    EXPECT_EQ(4u * 16382u, text.GetMesh().GetVertexCount());
    EXPECT_EQ(3u, CutToWholeUtf8("abc", 3, 3));
}

TEST_F(TextObjectsTest, MoreThan16384QuadsGiveAnEmptyMesh)
{
    CachedTextLayout layout;
    layout.vertices.resize(4 * 16385);
    layout.materialCounts = {16385};
    Mesh* mesh = Track(NewObject<Mesh>());
    LogCapture log;
    WriteTextLayoutToMesh(*mesh, layout, 0, 0, 1, 0);
    EXPECT_TRUE(log.HasMessage("Text mesh generation is limited to 64K vertices!"));
    EXPECT_EQ(0u, mesh->GetVertexCount());
    ASSERT_EQ(1, mesh->GetSubMeshCount());
    EXPECT_EQ(0u, mesh->GetSubMesh(0).indexCount);
}

TEST_F(TextObjectsTest, AMeshRendererAddedLaterGetsTheMeshAndTheFontsMaterial)
{
    Font& font = MakeGlyphFont();
    Material& material = MakeMaterial("Font Material");
    font.m_DefaultMaterial = PPtr<Material>(&material);
    TextMesh& text = MakeTextMesh(font);
    text.SetText("Hi");
    MeshRenderer& renderer = *AddComponentByName<MeshRenderer>(text.GetGameObject(), "MeshRenderer");
    EXPECT_EQ(text.GetMesh().GetInstanceID(), renderer.GetSharedMesh());
    renderer.SetMaterialCount(1);
    text.SetupMeshRenderer();
    EXPECT_EQ(material.GetInstanceID(), renderer.GetMaterialID(0));
}

TEST_F(TextObjectsTest, APixelCorrectGUITextAtTheMiddleIsCentredAndSnapped)
{
    Font& font = MakeGlyphFont();
    GameObject& gameObject = MakeObject("Label", {"Transform", "GUIText"}, nullptr);
    GUIText& text = *gameObject.QueryComponent<GUIText>();
    text.SetFont(&font);
    text.SetMaterial(&MakeMaterial("Label Material"));
    text.SetText("ABC");
    text.m_Anchor = 4;
    gameObject.GetTransform()->SetPosition(Vector3f(0.5f, 0.5f, 0));

    Rectf rect = text.GetScreenRectForScreen(801, 601);
    EXPECT_EQ(30.0f, rect.width);
    EXPECT_EQ(std::floor(rect.x), rect.x);
    EXPECT_NEAR(400.5f, rect.x + rect.width / 2, 0.5f);
    EXPECT_NEAR(300.5f, rect.y + rect.height / 2, 0.5f);

    text.m_PixelOffset = Vector2f(10, 0);
    EXPECT_EQ(rect.x + 10, text.GetScreenRectForScreen(801, 601).x);
    text.m_PixelCorrect = false;
    Rectf scaled = text.GetScreenRectForScreen(801, 601);
    text.m_PixelOffset = Vector2f(0, 0);
    EXPECT_EQ(scaled.x, text.GetScreenRectForScreen(801, 601).x);
}

TEST_F(TextObjectsTest, AnEmptyGUITextHasNoRectangle)
{
    GameObject& gameObject = MakeObject("Label", {"Transform", "GUIText"}, nullptr);
    GUIText& text = *gameObject.QueryComponent<GUIText>();
    text.SetFont(&MakeGlyphFont());
    Rectf rect = text.GetScreenRectForScreen(800, 600);
    EXPECT_EQ(0.0f, rect.width);
    EXPECT_EQ(0.0f, rect.height);
}

TEST_F(TextObjectsTest, ALayoutDrawsDynamicallyFirstThenFromItsOwnBuffers)
{
    Font& font = MakeGlyphFont();
    CachedLayoutKey key;
    key.font = &font.GetImpl();
    CachedTextLayout& layout = GetCachedTextLayout("ab", key);
    m_Device.ClearTrace();
    layout.Draw(m_Device, 0, 1); // no quads of material 1
    EXPECT_TRUE(m_Device.TraceOf({"DrawBuffers", "CreateBuffer"}).empty());

    layout.Draw(m_Device, 0, 0);
    EXPECT_TRUE(layout.drawnOnce);
    EXPECT_EQ(nullptr, layout.vertexBuffer);
    layout.Draw(m_Device, 0, 0);
    ASSERT_NE(nullptr, layout.vertexBuffer);
    ASSERT_NE(nullptr, layout.indexBuffer);
    EXPECT_EQ(8u * 24u, layout.vertexBuffer->desc.size);
    const uint16_t* indices = reinterpret_cast<const uint16_t*>(layout.indexBuffer->data);
    ASSERT_NE(nullptr, indices);
    EXPECT_EQ((std::vector<uint16_t>{1, 2, 0, 2, 3, 0, 5, 6, 4, 6, 7, 4}), std::vector<uint16_t>(indices, indices + 12));
}

TEST_F(TextObjectsTest, CountingCharactersInAWidth)
{
    FontImpl& font = MakeGlyphFont().GetImpl();
    const uint16_t codes[] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(1, CountCharactersInWidth(font, codes, 4, 0, 0, 15)); // 10 fits, 20 does not
    EXPECT_EQ(4, CountCharactersInWidth(font, codes, 4, 0, 0, 100));
    EXPECT_EQ(0, CountCharactersInWidth(font, codes, 0, 0, 0, 100));
    const uint16_t missing[] = {'a', 0x100};
    EXPECT_EQ(-1, CountCharactersInWidth(font, missing, 2, 0, 0, 100));
}
} // namespace

namespace
{
TEST_F(TextObjectsTest, AFontWithoutATextureUsesItsMaterialsMainTexture)
{
    Font& font = MakeGlyphFont();
    EXPECT_EQ(0, font.GetTextureInstanceID());
    Material& material = MakeMaterial("Font Material");
    Texture2D* texture = Track(NewObject<Texture2D>());
    material.GetSavedProperties().m_TexEnvs[GetShaderPropertyID("_MainTex")].m_Texture = PPtr<Texture>(texture);
    font.m_DefaultMaterial = PPtr<Material>(&material);
    EXPECT_EQ(texture->GetInstanceID(), font.GetTextureInstanceID());
}
} // namespace

namespace
{
TEST_F(TextObjectsTest, LostTextureContentsRebuildEveryDynamicFontWhileTheTextModuleRuns)
{
    Font& custom = MakeGlyphFont();
    Font& dynamic = MakeGlyphFont();
    TextTestFonts::RecordingGlyphTexture glyphs;
    dynamic.GetImpl().m_ConvertCase = kDynamicFont;
    dynamic.GetImpl().m_Texture = &glyphs;

    InitializeTextRenderingModule();
    ASSERT_NE(nullptr, GetTextRenderingInterface()) << "other modules reach the text module through its slot";
    ReloadGfxResources(4);
    EXPECT_TRUE(dynamic.GetImpl().m_CharacterRects.empty()) << "its glyphs are packed and drawn again on their next use";
    EXPECT_EQ(1, glyphs.reinitializations);
    EXPECT_EQ(95u, custom.GetImpl().m_CharacterRects.size()) << "a custom font's texture is an asset, reloaded as it stands";
    // Render textures alone lose no glyphs.
    ReloadGfxResources(1);
    EXPECT_EQ(1, glyphs.reinitializations);

    CleanupTextRenderingModule();
    EXPECT_EQ(nullptr, GetTextRenderingInterface());
    ReloadGfxResources(4);
    EXPECT_EQ(1, glyphs.reinitializations);
    dynamic.GetImpl().m_Texture = nullptr;
}
} // namespace
