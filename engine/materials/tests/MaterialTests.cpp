#include <gtest/gtest.h>
#include <cstring>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/logging/LogSystem.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/testing/RecordingGfxDevice.h"
#include "engine/materials/Material.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/serialize/BinaryReadTransfer.h"
#include "engine/serialize/BinaryWriteTransfer.h"
#include "engine/serialize/MemoryCacheReader.h"
#include "engine/serialize/MemoryCacheWriter.h"
#include "engine/shaders/SerializedShader.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderLabShader.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderTags.h"

namespace
{
SerializedProperty MaterialTestProperty(const char* name, int32_t type, float x = 0, float y = 0, float z = 0, float w = 0)
{
    SerializedProperty property;
    property.m_Name = name;
    property.m_Type = type;
    property.m_DefValue[0] = x;
    property.m_DefValue[1] = y;
    property.m_DefValue[2] = z;
    property.m_DefValue[3] = w;
    return property;
}

int32_t PropID(const char* name)
{
    return GetShaderPropertyID(name);
}
} // namespace

class MaterialTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ClearLogStringOnce();
        m_Device.SetRendererCode(GfxDeviceRenderer(4));
        SetRealGfxDevice(&m_Device);
        SetGfxDevice(&m_Device);
        SerializedShader error;
        error.m_Name = "Hidden/InternalErrorShader";
        AddPasses(error, 1);
        SetErrorShader(Build(error));
    }
    void TearDown() override
    {
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            DestroyObject(*it);
        SetErrorShader(nullptr);
        SetGfxDevice(nullptr);
        SetRealGfxDevice(nullptr);
    }
    static void AddPasses(SerializedShader& parsed, int count, const char* queue = nullptr)
    {
        SerializedSubShader& subShader = parsed.m_SubShaders.emplace_back();
        if (queue != nullptr)
            subShader.m_Tags.tags[g_ShaderTagQueue] = GetShaderTagID(queue);
        for (int i = 0; i < count; ++i)
        {
            SerializedPass& pass = subShader.m_Passes.emplace_back();
            for (int stage : {1, 2})
            {
                pass.m_ProgramMask |= 1u << stage;
                pass.m_Programs[stage].m_SubPrograms.emplace_back().m_GpuProgramType = 5;
            }
        }
    }
    Shader* Build(const SerializedShader& parsed)
    {
        Shader* shader = NewObject<Shader>();
        *shader->GetParsedForm() = parsed;
        shader->Parse();
        shader->SelectSubShaders();
        m_Objects.push_back(shader);
        return shader;
    }
    // "Test/Lit": _Gloss float 0.5, _Tint colour, _MainTex texture.
    Shader* LitShader(const char* name = "Test/Lit")
    {
        SerializedShader parsed;
        parsed.m_Name = name;
        parsed.m_PropInfo.m_Props.push_back(MaterialTestProperty("_Gloss", kSerializedPropertyFloat, 0.5f));
        parsed.m_PropInfo.m_Props.push_back(MaterialTestProperty("_Tint", kSerializedPropertyVector, 1, 2, 3, 4));
        parsed.m_PropInfo.m_Props.push_back(MaterialTestProperty("_MainTex", kSerializedPropertyTexture));
        AddPasses(parsed, 2, "Transparent");
        return Build(parsed);
    }
    Material* Track(Material* material)
    {
        m_Objects.push_back(material);
        return material;
    }

    RecordingGfxDevice m_Device;
    std::vector<Object*> m_Objects;
};

TEST_F(MaterialTest, AMissingShaderBuildsFromTheErrorShaderQuietly)
{
    LogCapture log;
    Material* material = Track(NewObject<Material>());
    material->ResetToDefaults();
    material->AwakeAfterLoad(kAwakeAfterCreation);
    EXPECT_EQ(GetErrorShader(), material->GetShader());
    EXPECT_EQ(1, material->GetPassCount());
    EXPECT_EQ(2000, material->GetRenderQueue());
    EXPECT_EQ(0.0f, material->GetFloat(PropID("_Nothing")));
    EXPECT_EQ(0u, log.Count());
}

TEST_F(MaterialTest, SavedValuesSurviveAShaderChangeAndSheetOnlyValuesDoNot)
{
    Material* material = Track(Material::CreateMaterial(LitShader(), 0));
    EXPECT_EQ(2, material->GetPassCount());
    EXPECT_EQ(3000, material->GetRenderQueue());
    EXPECT_FLOAT_EQ(0.5f, material->GetFloat(PropID("_Gloss")));
    material->SetFloat(PropID("_Gloss"), 0.25f);
    material->SetVector(PropID("_Tint"), Vector4f(9, 9, 9, 9));
    EXPECT_FLOAT_EQ(9.0f, material->GetColor(PropID("_Tint")).x);

    material->SetShader(LitShader("Test/Other"));
    EXPECT_FLOAT_EQ(0.25f, material->GetFloat(PropID("_Gloss")));
    EXPECT_FLOAT_EQ(1.0f, material->GetColor(PropID("_Tint")).x);
}

TEST_F(MaterialTest, AcquiredDataKeepsItsValuesUntilReleased)
{
    Material* material = Track(Material::CreateMaterial(LitShader(), 0));
    SharedMaterialData* held = material->AcquireSharedMaterialData();
    EXPECT_EQ(2, held->GetRefCount());
    material->SetFloat(PropID("_Gloss"), 0.75f);
    EXPECT_NE(held, material->PeekSharedData());
    EXPECT_EQ(1, held->GetRefCount());
    const ShaderPropertySheet& old = held->m_Properties;
    EXPECT_FLOAT_EQ(0.5f, old.GetFloat(old.FindProperty(PropID("_Gloss"), kShaderPropFloat)));
    EXPECT_FLOAT_EQ(0.75f, material->GetFloat(PropID("_Gloss")));
    held->Release();   // the last holder frees it (the leak checker sees it otherwise)
}

TEST_F(MaterialTest, InstancesAreMadeOncePerRenderer)
{
    Material* shared = Track(Material::CreateMaterial(LitShader(), 0));
    shared->SetName("Mat");
    shared->SetFloat(PropID("_Gloss"), 0.125f);
    Material* renderer = Track(NewObject<Material>());   // any object stands in for the renderer
    LogCapture log;
    Material* clone = Track(Material::GetInstantiatedMaterial(shared, *renderer, true));
    EXPECT_STREQ("Mat (Instance)", clone->GetName());
    EXPECT_EQ(clone, Material::GetInstantiatedMaterial(clone, *renderer, true));
    EXPECT_FLOAT_EQ(0.125f, clone->GetFloat(PropID("_Gloss")));
    clone->SetFloat(PropID("_Gloss"), 1.0f);
    EXPECT_FLOAT_EQ(0.125f, shared->GetFloat(PropID("_Gloss")));
    EXPECT_EQ(0u, log.Count());
}

TEST_F(MaterialTest, ShaderChangeDropsRenderTypeAndCustomQueue)
{
    Material* material = Track(Material::CreateMaterial(LitShader(), 0));
    material->SetCustomRenderQueue(2450);
    EXPECT_EQ(2450, material->GetRenderQueue());
    material->SetOverrideTag(g_ShaderTagRenderType, GetShaderTagID("Opaque"));
    material->SetOverrideTag(GetShaderTagID("Other"), GetShaderTagID("Kept"));
    material->SetShader(LitShader("Test/Other"));
    EXPECT_EQ(-1, material->GetCustomRenderQueue());
    EXPECT_EQ(3000, material->GetRenderQueue());
    EXPECT_EQ(0, material->GetOverrideTag(g_ShaderTagRenderType));
    EXPECT_EQ(GetShaderTagID("Kept"), material->GetOverrideTag(GetShaderTagID("Other")));
}

TEST_F(MaterialTest, KeywordsRewriteTheTextOnlyOnChange)
{
    Material* material = Track(Material::CreateMaterial(LitShader(), 0));
    material->EnableKeyword("_FOG");
    material->EnableKeyword("_ALPHA");
    EXPECT_EQ(core::string("_ALPHA _FOG"), material->GetShaderKeywords());
    const char* before = material->GetShaderKeywords().c_str();
    material->EnableKeyword("_FOG");
    material->DisableKeyword("_UNSET");
    EXPECT_EQ(before, material->GetShaderKeywords().c_str());
    EXPECT_TRUE(material->IsKeywordEnabled("_FOG"));
    material->DisableKeyword("_FOG");
    EXPECT_EQ(core::string("_ALPHA"), material->GetShaderKeywords());
}

TEST_F(MaterialTest, MissingTexturePropertiesLogAndReadIdentityScale)
{
    Material* material = Track(Material::CreateMaterial(LitShader(), 0));
    LogCapture log;
    Vector4f st = material->GetTextureScaleAndOffset(PropID("X"));
    EXPECT_EQ(Vector4f(1, 1, 0, 0), st);
    EXPECT_TRUE(log.HasMessage("Material doesn't have a texture property 'X'"));
    material->SetTextureScaleAndOffset(PropID("_MainTex"), Vector2f(2, 3), Vector2f(0.5f, 0.25f));
    EXPECT_EQ(Vector4f(2, 3, 0.5f, 0.25f), material->GetTextureScaleAndOffset(PropID("_MainTex")));
    material->SetTextureOffset(PropID("_MainTex"), Vector2f(0, 0));
    EXPECT_EQ(Vector4f(2, 3, 0, 0), material->GetTextureScaleAndOffset(PropID("_MainTex")));
}
