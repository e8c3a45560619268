// Script calls on materials, property blocks, shaders and compute shaders, through the registered
// bodies.
#include "api/core/Material.h"
#include "engine/core/color/ColorUtility.h"
#include "engine/materials/ComputeShader.h"
#include "engine/materials/Material.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/bindings/MaterialABI.h"
#include "engine/scripting/bindings/ShaderABI.h"
#include "engine/shaders/ScriptMapper.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderPropertySheet.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/render/bindings/tests/BindingsTestSupport.h"

namespace
{
class MaterialBindingsTest : public RenderBindingsTest
{
protected:
    void SetUp() override
    {
        RenderBindingsTest::SetUp();
        m_Shader = NewShader("Custom/Lit");
        m_ErrorShader = NewShader("Hidden/InternalErrorShader");
        SetErrorShader(m_ErrorShader);
    }

    static Shader* NewShader(const char* name)
    {
        Shader* shader = NewObject<Shader>();
        shader->SetName(name);
        shader->AwakeAfterLoad(kAwakeAfterLoad);
        return shader;
    }

    static size_t CountMaterials()
    {
        dynamic_array<Object*> found(kMemTempAlloc);
        CollectObjectsOfType(TypeOf<Material>(), found, false);
        return found.size();
    }

    // A script's `new Material(shader)`.
    System::Object* NewScriptMaterial()
    {
        System::Object* managed = NewUnbound("RederEngine", "Material");
        Body<icall::Material_CreateWithShader>()(managed, Managed(m_Shader));
        return managed;
    }

    static System::Object* NewBlock(ShaderPropertySheet* sheet)
    {
        auto* block = static_cast<RederEngine::MaterialPropertyBlock*>(NewUnbound("RederEngine", "MaterialPropertyBlock"));
        block->m_Ptr = sheet;
        return block;
    }

    Shader* m_Shader = nullptr;
    Shader* m_ErrorShader = nullptr;
};

TEST_F(MaterialBindingsTest, CreateChecksTheShaderOrSourceBeforeMakingAMaterial)
{
    const size_t before = CountMaterials();
    System::Object* managed = NewUnbound("RederEngine", "Material");
    EXPECT_EQ(ThrownText([&] { Body<icall::Material_CreateWithShader>()(managed, nullptr); }),
              "System.ArgumentNullException: Value cannot be null.\nParameter name: shader");
    EXPECT_EQ(ThrownText([&] { Body<icall::Material_CreateWithShader>()(managed, Destroyed(NewShader("Gone"))); }),
              "System.ArgumentNullException: Value cannot be null.\nParameter name: shader");
    Material* source = Material::CreateMaterial(m_Shader, 0);
    System::Object* destroyedSource = Destroyed(source);
    EXPECT_EQ(ThrownText([&] { Body<icall::Material_CreateWithMaterial>()(managed, destroyedSource); }),
              "System.ArgumentNullException: Value cannot be null.\nParameter name: source");
    EXPECT_EQ(CountMaterials(), before);
    EXPECT_EQ(GetCachedPtr(managed), nullptr);

    System::Object* made = NewScriptMaterial();
    auto* material = static_cast<Material*>(GetCachedPtr(made));
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(Body<icall::Material_get_shader>()(made), Managed(m_Shader));
    System::Object* copy = NewUnbound("RederEngine", "Material");
    Body<icall::Material_CreateWithMaterial>()(copy, made);
    ASSERT_NE(GetCachedPtr(copy), nullptr);
    EXPECT_NE(GetCachedPtr(copy), material);
    EXPECT_EQ(Body<icall::Material_get_shader>()(copy), Managed(m_Shader));
}

TEST_F(MaterialBindingsTest, StringMaterialsAndMaterialsWithoutShaderGetTheErrorShader)
{
    System::Object* fromString = NewUnbound("RederEngine", "Material");
    Body<icall::Material_CreateWithString>()(fromString);
    EXPECT_TRUE(m_Log.HasMessage("Trying to create a material from string - this is no longer supported."));
    EXPECT_EQ(Body<icall::Material_get_shader>()(fromString), Managed(m_ErrorShader));

    System::Object* material = NewScriptMaterial();
    DestroyObject(m_Shader);
    EXPECT_EQ(Body<icall::Material_get_shader>()(material), Managed(m_ErrorShader));
    Body<icall::Material_set_shader>()(material, nullptr); // optional: null is passed on
    EXPECT_EQ(Body<icall::Material_get_shader>()(material), Managed(m_ErrorShader));
}

TEST_F(MaterialBindingsTest, DestroyedMaterialsAndComputeShadersThrowAnEmptyNullReference)
{
    System::Object* material = NewScriptMaterial();
    DestroyObject(static_cast<Material*>(GetCachedPtr(material)));
    ComputeShader* compute = NewObject<ComputeShader>();
    compute->AwakeAfterLoad(kAwakeAfterLoad);
    System::Object* destroyedCompute = Destroyed(compute);
    const std::function<void()> calls[] = {
        [&] { Body<icall::Material_get_shader>()(material); },
        [&] { Body<icall::Material_SetFloatImpl>()(material, 1, 2.0f); },
        [&] { Body<icall::Material_EnableKeyword>()(material, Text("_FOG")); },
        [&] { Body<icall::ComputeShader_FindKernel>()(destroyedCompute, Text("K")); },
    };
    for (const auto& call : calls)
        EXPECT_EQ(ThrownText(call), "System.NullReferenceException: ");
}

TEST_F(MaterialBindingsTest, PropertiesKeywordsAndQueueReachTheMaterial)
{
    System::Object* managed = NewScriptMaterial();
    auto* material = static_cast<Material*>(GetCachedPtr(managed));
    const int32_t tint = Body<icall::Shader_PropertyToID>()(Text("_Tint"));
    EXPECT_EQ(Body<icall::Shader_PropertyToID>()(Text("_Tint")), tint);
    EXPECT_EQ(Body<icall::Shader_PropertyToID>()(Text(nullptr)), -1);

    const icall::ColorABI color{0.25f, 0.5f, 0.75f, 1.0f};
    Body<icall::Material_SetColorImpl_Injected>()(managed, tint, &color);
    icall::ColorABI read{};
    Body<icall::Material_GetColorImpl_Injected>()(managed, tint, &read);
    EXPECT_FLOAT_EQ(read.g, 0.5f);
    EXPECT_TRUE(Body<icall::Material_HasProperty>()(managed, tint));

    const int32_t mainTex = Body<icall::Shader_PropertyToID>()(Text("_MainTex"));
    const icall::Vector2ABI scale{2, 3}, offset{0.5f, 0.25f};
    Body<icall::Material_SetTextureScaleImpl_Injected>()(managed, mainTex, &scale);
    Body<icall::Material_SetTextureOffsetImpl_Injected>()(managed, mainTex, &offset);
    icall::MaterialVector4ABI st{};
    Body<icall::Material_GetTextureScaleAndOffsetImpl_Injected>()(managed, mainTex, &st);
    EXPECT_EQ(st.x, 2);
    EXPECT_EQ(st.y, 3);
    EXPECT_EQ(st.z, 0.5f);
    EXPECT_EQ(st.w, 0.25f);
    EXPECT_EQ(Body<icall::Material_GetTextureImpl>()(managed, mainTex), nullptr);

    Body<icall::Material_EnableKeyword>()(managed, Text("_FOG"));
    EXPECT_TRUE(material->IsKeywordEnabled("_FOG"));
    Body<icall::Material_DisableKeyword>()(managed, Text("_FOG"));
    EXPECT_FALSE(material->IsKeywordEnabled("_FOG"));
    Body<icall::Material_EnableKeyword>()(managed, Text(nullptr)); // a null keyword is an empty one

    Body<icall::Material_set_renderQueue>()(managed, 3100);
    EXPECT_EQ(Body<icall::Material_get_renderQueue>()(managed), 3100);
}

TEST_F(MaterialBindingsTest, ShaderFindAnswersTheMappedShaderOrNull)
{
    ScriptMapper* mapper = NewObject<ScriptMapper>();
    SetGameManagerByIndex(kManagerScriptMapper, mapper);
    mapper->AddShader(*m_Shader, "Custom/Lit");
    EXPECT_EQ(Body<icall::Shader_Find>()(Text("Custom/Lit")), Managed(m_Shader));
    EXPECT_EQ(Body<icall::Shader_Find>()(Text("none")), nullptr);
    EXPECT_EQ(Body<icall::Shader_Find>()(Text(nullptr)), nullptr);
    SetGameManagerByIndex(kManagerScriptMapper, nullptr);
    EXPECT_EQ(Body<icall::Shader_Find>()(Text("Custom/Lit")), nullptr) << "no mapper, no shader";
}

TEST_F(MaterialBindingsTest, FindKernelOfAnUnknownNameThrows)
{
    ComputeShader* compute = NewObject<ComputeShader>();
    compute->AwakeAfterLoad(kAwakeAfterLoad);
    EXPECT_EQ(ThrownText([&] { Body<icall::ComputeShader_FindKernel>()(Managed(compute), Text("K")); }), "System.ArgumentException: Kernel 'K' not found.");
    // A null name is ID -1: it finds nothing and enters no name into the table.
    const int32_t before = FindShaderPropertyIDByHash(GetShaderPropertyNameHash(""));
    EXPECT_EQ(ThrownText([&] { Body<icall::ComputeShader_FindKernel>()(Managed(compute), Text(nullptr)); }), "System.ArgumentException: Kernel '' not found.");
    EXPECT_EQ(FindShaderPropertyIDByHash(GetShaderPropertyNameHash("")), before);
}

// The block's own reference goes; a renderer holding the sheet keeps it alive.
TEST_F(MaterialBindingsTest, PropertyBlocksHoldOneReferenceAndNeedTheirSheet)
{
    auto* sheet = static_cast<ShaderPropertySheet*>(Body<icall::MaterialPropertyBlock_CreateImpl>()());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->GetRefCount(), 1);
    sheet->AddRef(); // the renderer's
    Body<icall::MaterialPropertyBlock_DestroyImpl>()(sheet);
    EXPECT_EQ(sheet->GetRefCount(), 1);
    Body<icall::MaterialPropertyBlock_DestroyImpl>()(nullptr);

    System::Object* empty = NewBlock(nullptr);
    EXPECT_EQ(ThrownText([&] { Body<icall::MaterialPropertyBlock_SetFloatImpl>()(empty, 1, 1.0f); }),
              "System.ArgumentNullException: Value cannot be null.\nParameter name: _reder_self");
    EXPECT_EQ(ThrownText([&] { Body<icall::MaterialPropertyBlock_SetFloatImpl>()(nullptr, 1, 1.0f); }),
              "System.ArgumentNullException: Value cannot be null.\nParameter name: _reder_self");

    System::Object* block = NewBlock(sheet);
    Body<icall::MaterialPropertyBlock_SetFloatImpl>()(block, 7, 0.5f);
    EXPECT_EQ(sheet->GetFloat(sheet->FindProperty(7, kShaderPropFloat)), 0.5f);
    // The block took the renderer's reference: disposing it releases that one, and its finaliser
    // finds nothing left to release.
    static_cast<RederEngine::MaterialPropertyBlock*>(block)->Dispose();
}

TEST_F(MaterialBindingsTest, BlockColoursAreConvertedFromGammaInLinearSpaceAndVectorsAreNot)
{
    auto* sheet = static_cast<ShaderPropertySheet*>(Body<icall::MaterialPropertyBlock_CreateImpl>()());
    System::Object* block = NewBlock(sheet);
    SetActiveColorSpaceQuery([] { return int32_t(1); });
    const icall::ColorABI color{0.5f, 0.5f, 0.5f, 0.5f};
    const icall::MaterialVector4ABI vector{0.5f, 0.5f, 0.5f, 0.5f};
    Body<icall::MaterialPropertyBlock_SetColorImpl_Injected>()(block, 11, &color);
    Body<icall::MaterialPropertyBlock_SetVectorImpl_Injected>()(block, 12, &vector);
    SetActiveColorSpaceQuery([] { return int32_t(0); });

    Vector4f storedColor, storedVector;
    std::memcpy(&storedColor, sheet->GetValueAddress(sheet->FindVector(11)), sizeof(storedColor));
    std::memcpy(&storedVector, sheet->GetValueAddress(sheet->FindVector(12)), sizeof(storedVector));
    EXPECT_FLOAT_EQ(storedColor.x, GammaToLinearSpace(0.5f));
    EXPECT_FLOAT_EQ(storedColor.w, 0.5f) << "alpha stays";
    EXPECT_FLOAT_EQ(storedVector.x, 0.5f);
    static_cast<RederEngine::MaterialPropertyBlock*>(block)->Dispose();
}
} // namespace
