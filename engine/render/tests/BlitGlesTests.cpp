#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/objects/GameManager.h"
#include "engine/player/GraphicsSettings.h"
#include "engine/render/halos/HaloManager.h"
#include "engine/render/loops/GraphicsBlit.h"
#include "engine/render/tests/RenderOnMesa.h"
#include "engine/shaders/ScriptMapper.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderLabShader.h"
#include "engine/textures/Cubemap.h"
#include "engine/textures/TextureRenderServices.h"

namespace
{
class BlitOnMesa : public RenderOnMesa
{
protected:
    void SetUp() override
    {
        RenderOnMesa::SetUp();
        if (device == nullptr)
            return;
        m_Mapper = Track(NewObject<ScriptMapper>());
        SetGameManagerByIndex(kManagerScriptMapper, m_Mapper);
    }
    void TearDown() override
    {
        if (device != nullptr)
        {
            CleanupBlitMaterials();
            SetGameManagerByIndex(kManagerScriptMapper, nullptr);
        }
        RenderOnMesa::TearDown();
    }
    Shader* LoadBuiltin(const char* name)
    {
        const std::string text = BuiltinShaderText(name);
        EXPECT_FALSE(text.empty()) << name;
        Shader* shader = text.empty() ? nullptr : LoadPackedShader(text.c_str());
        if (shader != nullptr)
            m_Mapper->AddShader(*shader, name);
        return shader;
    }
    std::vector<uint8_t> Read(RenderTexture* target, int size)
    {
        std::vector<uint8_t> read(size_t(size) * size_t(size) * 4u, 0);
        RenderTexture::SetActive(target);
        EXPECT_TRUE(device->CaptureScreenshot(0, 0, size, size, read.data()));
        return read;
    }

    ScriptMapper* m_Mapper = nullptr;
};

// Bottom-left, bottom-right, top-left, top-right texels of the source texture.
const ColorRGBA32 kCornerTexels[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};

// Each corner pixel of a 4 × 4 read-back holds the given texel.
void ExpectCorners(const std::vector<uint8_t>& read, const int texels[4])
{
    const int corners[4][2] = {{0, 0}, {3, 0}, {0, 3}, {3, 3}};
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        const ColorRGBA32 c = kCornerTexels[texels[i]];
        const size_t at = (size_t(corners[i][1]) * 4u + size_t(corners[i][0])) * 4u;
        EXPECT_EQ(std::vector<uint8_t>(read.begin() + ptrdiff_t(at), read.begin() + ptrdiff_t(at + 4)), std::vector<uint8_t>({c.r, c.g, c.b, c.a}));
    }
}

// The engine's copy blit lands each texel of a 2 × 2 texture in its corner of a 4 × 4 target; a
// flipped source (negative texel height) lands upside down.
TEST_F(BlitOnMesa, TheBuiltinCopyBlitsATextureIntoATarget)
{
    if (device == nullptr)
        GTEST_SKIP() << "no OpenGL ES device";
    ASSERT_NE(LoadBuiltin("Hidden/BlitCopy"), nullptr);
    Texture2D* source = Track(NewObject<Texture2D>(kMemTexture));
    source->ResetToDefaults();
    ASSERT_TRUE(source->InitStorage(2, 2, kTexFormatRGBA32, 0, 1, 1));
    source->SetPixels32(0, kCornerTexels, 4);
    source->SetFilterMode(0);
    source->SetWrapMode(1);
    source->Apply(false, false);
    RenderTexture* target = MakeTarget(4);
    ShaderPassContext& context = *GetGlobalShaderPassContext();

    LogCapture log;
    BlitTexture(context, source, target, 0, Vector2f(1, 1), Vector2f(0, 0), kBlitSetRenderTarget);
    const int upright[4] = {0, 1, 2, 3};
    ExpectCorners(Read(target, 4), upright);

    // A render texture the device reads with flipped coordinates.
    RenderTexture* flipped = MakeTarget(2);
    flipped->SetFilterMode(0);
    flipped->SetWrapMode(1);
    BlitTexture(context, source, flipped, 0, Vector2f(1, 1), Vector2f(0, 0), kBlitSetRenderTarget);
    const bool glCoords = GetGraphicsCaps().usesOpenGLTextureCoords;
    GetGraphicsCaps().usesOpenGLTextureCoords = false;
    flipped->SetTexelHeightSign(false);
    GetGraphicsCaps().usesOpenGLTextureCoords = glCoords;
    ASSERT_LT(flipped->GetTexelSizeY(), 0.0f);
    BlitTexture(context, flipped, target, 0, Vector2f(1, 1), Vector2f(0, 0), kBlitSetRenderTarget);
    const int upsideDown[4] = {2, 3, 0, 1};
    ExpectCorners(Read(target, 4), upsideDown);
    EXPECT_EQ(log.Count(), 0u) << log.ConsoleText();
}

// The cube-face conversion reads the face "_faceIndex" names: each face of a cube map whose faces
// are six flat colours lands, whole, in the same face of a cube render texture.
TEST_F(BlitOnMesa, TheCubeFaceConversionDrawsEachFaceIntoTheSameFace)
{
    if (device == nullptr)
        GTEST_SKIP() << "no OpenGL ES device";
    ASSERT_NE(LoadBuiltin("Hidden/ConvertTexture"), nullptr);
    const ColorRGBA32 faces[6] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}, {0, 255, 255, 255}, {255, 0, 255, 255}};
    Cubemap* cube = Track(NewObject<Cubemap>(kMemTexture));
    cube->ResetToDefaults();
    ASSERT_TRUE(cube->InitStorage(4, 4, kTexFormatRGBA32, 0, 6, 1));
    for (int face = 0; face < 6; ++face)
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                cube->SetPixel(face, x, y, ColorRGBAf(faces[face].r / 255.0f, faces[face].g / 255.0f, faces[face].b / 255.0f, 1.0f));
    cube->SetFilterMode(0);
    cube->Apply(false, false);
    RenderTexture* target = Track(NewObject<RenderTexture>(kMemTexture));
    target->ResetToDefaults();
    target->AwakeAfterLoad(AwakeMode(0));
    target->SetWidth(4);
    target->SetHeight(4);
    target->SetDimension(kTexDimCube);
    ASSERT_TRUE(target->Create());

    LogCapture log;
    const TextureRenderServices saved = GetTextureRenderServices();
    InstallBlitServices();
    for (int face = 0; face < 6; ++face)
        ASSERT_TRUE(GetTextureRenderServices().blit(*cube, *target, kBlitMaterialCubeFace, 3, face, float(face)));
    GetTextureRenderServices() = saved;
    for (int face = 0; face < 6; ++face)
    {
        SCOPED_TRACE(face);
        std::vector<uint8_t> read(4 * 4 * 4, 0);
        RenderTexture::SetActive(target, 0, face);
        ASSERT_TRUE(device->CaptureScreenshot(0, 0, 4, 4, read.data()));
        for (size_t at : {size_t(0), size_t(read.size() - 4)})
            EXPECT_EQ(std::vector<uint8_t>(read.begin() + ptrdiff_t(at), read.begin() + ptrdiff_t(at + 4)),
                      std::vector<uint8_t>({faces[face].r, faces[face].g, faces[face].b, faces[face].a}));
    }
    EXPECT_EQ(log.Count(), 0u) << log.ConsoleText();
}

// Every pass of the engine's blit, halo, motion-vector and stencil-write shaders compiles and
// links, so the engine can find them by name or through the graphics settings.
TEST_F(BlitOnMesa, TheBuiltinBlitHaloMotionAndStencilShadersBuild)
{
    if (device == nullptr)
        GTEST_SKIP() << "no OpenGL ES device";
    const char* const names[] = {"Hidden/BlitCopy",        "Hidden/VR/BlitTexArraySlice",        "Hidden/BlitCopyDepth",
                                 "Hidden/ConvertTexture",  "Hidden/BlitToDepth",                 "Hidden/BlitToDepth_MSAA",
                                 "Hidden/VR/BlitTexArraySliceToDepth", "Hidden/VR/BlitTexArraySliceToDepth_MSAA",
                                 "Hidden/Internal-Halo",   "Hidden/Internal-MotionVectors",      "Hidden/Internal-StencilWrite"};
    for (const char* name : names)
    {
        SCOPED_TRACE(name);
        LogCapture log;
        Shader* shader = LoadBuiltin(name);
        ASSERT_NE(shader, nullptr);
        Material* material = Track(Material::CreateMaterial(shader, 0));
        ShaderPassContext context;
        const int passes = int(shader->GetShaderLabShader()->subShaders[0]->passes.size());
        EXPECT_EQ(passes, std::string(name) == "Hidden/Internal-MotionVectors" ? 3 : 1);
        for (int pass = 0; pass < passes; ++pass)
            EXPECT_GE(material->SetPass(pass, context), 0) << "pass " << pass;
        EXPECT_EQ(log.Count(), 0u) << log.ConsoleText();
    }
}

// The engine's halo shader draws a halo's disc through the halo strip: the disc's middle is lit,
// the target's corner stays clear.
TEST_F(BlitOnMesa, AHaloDrawsItsDiscWithTheBuiltinShader)
{
    if (device == nullptr)
        GTEST_SKIP() << "no OpenGL ES device";
    Shader* shader = LoadBuiltin("Hidden/Internal-Halo");
    ASSERT_NE(shader, nullptr);
    GraphicsSettings* settings = Track(NewObject<GraphicsSettings>());
    settings->ResetToDefaults();
    settings->GetBuiltinShaderSettings(kBuiltinShaderLightHalo).m_Shader.m_InstanceID = shader->GetInstanceID();
    SetGameManagerByIndex(kManagerGraphicsSettings, settings);
    GameObject* owner = CreateGameObject("Halo", {"Transform"});
    m_GameObjects.push_back(owner);
    owner->GetTransform()->SetLocalPosition(Vector3f(0, 0, -5));

    RenderTexture* target = MakeTarget(8);
    RenderTexture::SetActive(target);
    const ColorRGBAf black(0, 0, 0, 1);
    device->Clear(7, &black, 1.0f, 0);
    Matrix4x4f projection;
    projection.SetOrtho(-2, 2, -2, 2, 0.1f, 100.0f);
    device->SetProjectionMatrix(projection);
    {
        HaloManager halos;
        halos.UpdateHalo(halos.AddHalo(1), owner->GetTransform(), ColorRGBA32(255, 128, 0, 255), 1, 1.0f);
        LogCapture log;
        halos.RenderHalos(false, *GetGlobalShaderPassContext(), Matrix4x4f::identity, ~0u, false);
        EXPECT_EQ(log.Count(), 0u) << log.ConsoleText();
    }
    SetGameManagerByIndex(kManagerGraphicsSettings, nullptr);

    const std::vector<uint8_t> read = Read(target, 8);
    EXPECT_GT(PixelAt(read, 8, 4, 4)[0], 0u);
    EXPECT_EQ(PixelAt(read, 8, 0, 0), std::vector<uint8_t>({0, 0, 0, 255}));
}

// The motion-vector shader's object pass writes the screen motion between the previous and the
// current view-projection (half of the clip-space difference), or none when forced still.
TEST_F(BlitOnMesa, TheMotionVectorObjectPassWritesHalfTheClipSpaceMotion)
{
    if (device == nullptr)
        GTEST_SKIP() << "no OpenGL ES device";
    Shader* shader = LoadBuiltin("Hidden/Internal-MotionVectors");
    ASSERT_NE(shader, nullptr);
    Material* material = Track(Material::CreateMaterial(shader, 0));
    Matrix4x4f previous;
    previous.SetTranslate(Vector3f(-0.5f, 0, 0));
    material->SetMatrix(GetShaderPropertyID("_PreviousVP"), previous);
    material->SetMatrix(GetShaderPropertyID("_NonJitteredVP"), Matrix4x4f::identity);
    material->SetMatrix(GetShaderPropertyID("_PreviousM"), Matrix4x4f::identity);
    RenderTexture* target = MakeTarget(4);
    const ColorRGBAf black(0, 0, 0, 0);
    for (float forced : {0.0f, 1.0f})
    {
        SCOPED_TRACE(forced);
        RenderTexture::SetActive(target);
        device->Clear(7, &black, 1.0f, 0);
        material->SetFloat(GetShaderPropertyID("_ForceNoMotion"), forced);
        LogCapture log;
        BlitWithMaterial(*GetGlobalShaderPassContext(), nullptr, target, 0, *material, 0, kBlitSetRenderTarget, -1, Vector2f(1, 1),
                         Vector2f(0, 0));
        EXPECT_EQ(log.Count(), 0u) << log.ConsoleText();
        const std::vector<uint8_t> read = Read(target, 4);
        EXPECT_EQ(PixelAt(read, 4, 1, 2), forced > 0.0f ? std::vector<uint8_t>({0, 0, 0, 0}) : std::vector<uint8_t>({64, 0, 0, 255}));
    }
}

}  // namespace
