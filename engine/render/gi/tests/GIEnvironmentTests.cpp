#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "engine/objects/GameManager.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/Transform.h"
#include "engine/render/lighting/LightData.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/render/gi/GIEnvironment.h"
#include "engine/image/ImageReference.h"
#include "engine/image/TextureFormat.h"
#include "engine/core/color/ColorUtility.h"
#include "engine/core/math/FloatMath.h"
#include "engine/core/math/Rotation.h"
#include "engine/materials/Material.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/render/scenelighting/RenderSettings.h"
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/render/camera/Skybox.h"
#include "engine/render/tests/RenderShaderSupport.h"
#include "engine/textures/RenderBufferManager.h"
#include "engine/textures/RenderTexture.h"

class GIEnvironmentTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Settings = NewObject<RenderSettings>(kMemGI);
        m_Settings->ResetToDefaults();
        SetGameManagerByIndex(kManagerRenderSettings, m_Settings);
    }
    void TearDown() override
    {
        SetGameManagerByIndex(kManagerRenderSettings, nullptr);
        DestroyObject(m_Settings);
    }
    // The first texel of a face.
    const float* Face(int face) const { return m_Cube.data() + size_t(face) * 64 * 4; }

    RenderSettings* m_Settings = nullptr;
    std::vector<float> m_Cube = std::vector<float>(8 * 8 * 6 * 4, -1.0f);
};

TEST_F(GIEnvironmentTest, AFlatSkyFillsEveryTexelWithItsLinearColour)
{
    m_Settings->m_AmbientMode = kAmbientFlat;
    m_Settings->m_AmbientSkyColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    ASSERT_TRUE(ProcessSkybox(8, m_Cube.data()));
    for (size_t i = 0; i < m_Cube.size(); i += 4)
    {
        EXPECT_NEAR(m_Cube[i], 0.21404f, 1e-5f);
        EXPECT_EQ(m_Cube[i + 3], 1.0f);
    }
    EXPECT_FALSE(ProcessSkybox(8, nullptr));
}

TEST_F(GIEnvironmentTest, TrilightPutsTheSkyUpTheGroundDownAndTheEquatorAround)
{
    m_Settings->m_AmbientMode = kAmbientTrilight;
    m_Settings->m_AmbientSkyColor = ColorRGBAf(1, 0, 0, 1);
    m_Settings->m_AmbientEquatorColor = ColorRGBAf(0, 1, 0, 1);
    m_Settings->m_AmbientGroundColor = ColorRGBAf(0, 0, 1, 1);
    ASSERT_TRUE(ProcessSkybox(8, m_Cube.data()));
    const struct
    {
        int face;
        float r, g, b;
    } expected[] = {{0, 0, 1, 0}, {1, 0, 1, 0}, {2, 1, 0, 0}, {3, 0, 0, 1}, {4, 0, 1, 0}, {5, 0, 1, 0}};
    for (const auto& e : expected)
    {
        EXPECT_EQ(Face(e.face)[0], e.r) << e.face;
        EXPECT_EQ(Face(e.face)[1], e.g) << e.face;
        EXPECT_EQ(Face(e.face)[2], e.b) << e.face;
    }
}

TEST_F(GIEnvironmentTest, TheHashFollowsTheColoursButNotTheFlatIntensity)
{
    m_Settings->m_AmbientMode = kAmbientFlat;
    m_Settings->m_AmbientSkyColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    const Hash128 grey = ComputeEnvironmentHash();
    m_Settings->m_AmbientIntensity = 3.0f;
    EXPECT_EQ(ComputeEnvironmentHash(), grey);
    m_Settings->m_AmbientSkyColor = ColorRGBAf(0.5f, 0.5f, 0.6f, 1.0f);
    EXPECT_FALSE(ComputeEnvironmentHash() == grey);

    // Black: the mode and the constant alone, never zero.
    m_Settings->m_AmbientSkyColor = ColorRGBAf(0, 0, 0, 1);
    const Hash128 black = ComputeEnvironmentHash();
    EXPECT_FALSE(black.IsZero());
    m_Settings->m_AmbientMode = kAmbientTrilight;
    m_Settings->m_AmbientEquatorColor = m_Settings->m_AmbientGroundColor = ColorRGBAf(0, 0, 0, 1);
    EXPECT_FALSE(ComputeEnvironmentHash() == black);   // the mode counts
}

TEST(GIEnvironment, SkyboxFacesEnterTheCubeAsLinearColours)
{
    // 1 x 1 faces: face 1 of the cube starts at float 4.
    std::vector<float> cube(6 * 4, -1.0f);
    uint8_t argb[4] = {255, 128, 0, 255};
    ConvertSkyboxFace(cube.data(), 1, 1.0f, ImageReference(1, 1, 4, kTexFormatARGB32, argb), 1, true);
    EXPECT_FLOAT_EQ(cube[4], GammaToLinearSpace(128.0f / 255.0f));
    EXPECT_EQ(cube[5], 0.0f);
    EXPECT_EQ(cube[6], 1.0f);
    EXPECT_EQ(cube[7], 1.0f);
    EXPECT_EQ(cube[0], -1.0f);   // other faces untouched

    float argbFloat[4] = {1.0f, 0.5f, 0.5f, 0.5f};
    ConvertSkyboxFace(cube.data(), 1, 2.0f, ImageReference(1, 1, 16, kTexFormatARGBFloat, argbFloat), 2, false);
    EXPECT_FLOAT_EQ(cube[8], GammaToLinearSpace(2.0f * LinearToGammaSpace(0.5f)));

    // Other formats, and faces smaller than the cube, change nothing.
    ConvertSkyboxFace(cube.data(), 1, 1.0f, ImageReference(1, 1, 4, kTexFormatRGBA32, argb), 3, true);
    ConvertSkyboxFace(cube.data(), 2, 1.0f, ImageReference(1, 1, 4, kTexFormatARGB32, argb), 0, true);
    EXPECT_EQ(cube[12], -1.0f);
    EXPECT_EQ(cube[0], -1.0f);
}

TEST(GIEnvironment, MaterialHashesFollowTheSavedPropertiesAndFlags)
{
    EXPECT_TRUE(ComputeMaterialHash(nullptr).IsZero());
    Shader* shader = NewObject<Shader>();
    Material* a = Material::CreateMaterial(shader, 0);
    Material* b = Material::CreateMaterial(shader, 0);
    const int32_t exposure = GetShaderPropertyID("_Exposure");
    const int32_t tint = GetShaderPropertyID("_Tint");
    // Insertion order does not matter, values do.
    a->GetSavedProperties().m_Floats[exposure] = 1.0f;
    a->GetSavedProperties().m_Colors[tint] = Vector4f(1, 0, 0, 1);
    b->GetSavedProperties().m_Colors[tint] = Vector4f(1, 0, 0, 1);
    b->GetSavedProperties().m_Floats[exposure] = 1.0f;
    EXPECT_EQ(ComputeMaterialHash(a), ComputeMaterialHash(b));
    b->GetSavedProperties().m_Floats[exposure] = 1.5f;
    EXPECT_NE(ComputeMaterialHash(a), ComputeMaterialHash(b));
    b->GetSavedProperties().m_Floats[exposure] = 1.0f;
    b->SetLightmapFlags(a->GetLightmapFlags() ^ 1u);
    EXPECT_NE(ComputeMaterialHash(a), ComputeMaterialHash(b));
    EXPECT_NE(ComputeSkyboxHash(a), ComputeMaterialHash(a));
    DestroyObject(a);
    DestroyObject(b);
    DestroyObject(shader);
}

class GISkyboxTest : public RenderShaderTest
{
protected:
    void SetUp() override
    {
        RenderShaderTest::SetUp();
        CreateRenderSurfaceRegistry();
        CreateRenderBufferManager();
        m_Settings = Track(NewObject<RenderSettings>(kMemGI));
        m_Settings->ResetToDefaults();
        m_Settings->m_AmbientMode = kAmbientSkybox;
        SetGameManagerByIndex(kManagerRenderSettings, m_Settings);
    }
    void TearDown() override
    {
        SetGameManagerByIndex(kManagerRenderSettings, nullptr);
        GetGlobalCallbacks().graphicsShutdown.InvokeCallbacks();
        DestroyRenderBufferManager();
        DestroyRenderSurfaceRegistry();
        RenderShaderTest::TearDown();
    }
    Material* Sky(int passes)
    {
        Material* material = Track(NewObject<Material>());
        material->SetShader(ShaderWithPasses("Skybox/Test", passes));
        m_Settings->m_SkyboxMaterial = material;
        return material;
    }
    std::vector<std::string> Draws() const { return m_Device.TraceOf({"DrawBuffers"}); }

    RenderSettings* m_Settings = nullptr;
};

// The sun's direction comes from its Transform: before that is built, the sky is not rendered.
TEST_F(GISkyboxTest, ASunWhoseTransformIsNotBuiltYetStopsTheSkyWithAWarning)
{
    Sky(6);
    GameObject* sunObject = CreateGameObject("Sun", {"Transform"});
    Transform* transform = sunObject->GetTransform();
    LightData* sun = new LightData();
    sun->type = kLightDirectional;
    sun->instanceID = transform->GetInstanceID();
    GetLightManager()->AddLight(sun);
    std::vector<float> cube(8 * 8 * 6 * 4, -1.0f);
    EXPECT_TRUE(ProcessSkybox(8, cube.data()));

    transform->ClearTransformHierarchy();
    m_Device.ClearTrace();
    {
        LogCapture log;
        EXPECT_FALSE(ProcessSkybox(8, cube.data()));
        EXPECT_FALSE(ProcessSkybox(8, cube.data()));
        const std::string warning = "Transform hierarchy isn't initialized yet, ProcessSkybox will not render the skybox.";
        EXPECT_EQ(log.Messages(), (std::vector<std::string>{warning, warning}));
        ASSERT_EQ(log.Records().size(), 2u);
        EXPECT_EQ(log.Records()[0].instanceID, transform->GetInstanceID());
    }
    EXPECT_TRUE(Draws().empty());
    EXPECT_FALSE(m_Device.GetUserBackfaceMode());

    transform->RebuildTransformHierarchy();
    GetLightManager()->RemoveLight(sun);
    sun->Release();
    DestroyObjectHighLevel(sunObject);
}

// A skybox may draw the sun from its direction: turning the sun a little is a new environment.
TEST_F(GISkyboxTest, TurningTheSunChangesTheSkyboxHash)
{
    Sky(6);
    LightData* sun = new LightData();
    sun->type = kLightDirectional;
    GetLightManager()->AddLight(sun);
    Hash128 previous;
    for (float degrees : {0.0f, 10.0f, 10.2f, 30.0f})
    {
        SCOPED_TRACE(degrees);
        sun->localToWorld.SetTR(Vector3f(0, 0, 0), EulerToQuaternion(Vector3f(0, degrees * kDeg2Rad, 0)));
        const Hash128 hash = ComputeEnvironmentHash();
        EXPECT_FALSE(hash == previous);
        previous = hash;
    }
    GetLightManager()->RemoveLight(sun);
    sun->Release();
}

TEST_F(GISkyboxTest, ASkyboxMaterialIsDrawnIntoEachFaceOfTheEnvironmentCube)
{
    // Each box face has its own vertices: draw them once to know which draw is which face.
    Material* sixSided = Sky(6);
    m_Device.ClearTrace();
    for (int face = 0; face < 6; ++face)
        DrawSkyboxFace(*sixSided, face);
    const std::vector<std::string> faces = Draws();
    ASSERT_EQ(faces.size(), 6u);

    std::vector<float> cube(8 * 8 * 6 * 4, -1.0f);
    m_Device.ClearTrace();
    ASSERT_TRUE(ProcessSkybox(8, cube.data()));
    // +X, -X, +Y, -Y, +Z, -Z take the six-sided sky's passes 2, 3, 4, 5, 0, 1.
    EXPECT_EQ(Draws(), (std::vector<std::string>{faces[2], faces[3], faces[4], faces[5], faces[0], faces[1]}));
    EXPECT_EQ(m_Device.TraceOf({"Clear"}).size(), 6u);
    EXPECT_FALSE(m_Device.GetUserBackfaceMode());

    // Any other pass count draws the whole sphere into every face.
    Sky(5);
    m_Device.ClearTrace();
    ASSERT_TRUE(ProcessSkybox(8, cube.data()));
    EXPECT_EQ(Draws().size(), 30u);

    // Without a device there is nothing to render with: the manager keeps its environment.
    SetGfxDevice(nullptr);
    EXPECT_FALSE(ProcessSkybox(8, cube.data()));
    SetGfxDevice(&m_Device);
}
