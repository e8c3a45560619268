#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include "engine/core/color/ColorUtility.h"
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
#include "engine/serialize/TypeTree.h"
#include "engine/serialize/TypeTreeBuildTransfer.h"
#include "engine/serialize/TypeTreeReadTransfer.h"
#include "engine/objects/Serialize.h"
#include "engine/shaders/SerializedShader.h"
#include "engine/shaders/ShaderLabPass.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderProgramWriter.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/textures/RenderTexture.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureStreaming.h"
#include "engine/shaders/ShaderLabShader.h"
#include "engine/player/PlayerModuleHooks.h"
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
    Shader* LitShader(const char* name = "Test/Lit") { return Build(LitParsed(name)); }
    static SerializedShader LitParsed(const char* name)
    {
        SerializedShader parsed;
        parsed.m_Name = name;
        parsed.m_PropInfo.m_Props.push_back(MaterialTestProperty("_Gloss", kSerializedPropertyFloat, 0.5f));
        parsed.m_PropInfo.m_Props.push_back(MaterialTestProperty("_Tint", kSerializedPropertyVector, 1, 2, 3, 4));
        parsed.m_PropInfo.m_Props.push_back(MaterialTestProperty("_MainTex", kSerializedPropertyTexture));
        AddPasses(parsed, 2, "Transparent");
        return parsed;
    }
    // The same shader read from stored bytes whose non-modifiable textures give _MainTex the
    // texture. The stored form ends with the empty texture map and the baked flag; they are
    // replaced.
    Shader* LitShaderWithFixedTexture(const Texture& texture)
    {
        Shader* source = NewObject<Shader>();
        *source->GetParsedForm() = LitParsed("Test/Fixed");
        dynamic_array<uint8_t> bytes = WriteShaderWithProgramData(*source, StoredShaderProgramData(), 0);
        DestroyObject(source);
        const uint8_t tail[] = {0, 0, 0, 0, 1, 0, 0, 0};
        EXPECT_EQ(0, std::memcmp(bytes.end() - 8, tail, 8));
        bytes.resize_uninitialized(bytes.size() - 8);
        auto append = [&bytes](const void* data, size_t size) { bytes.insert(bytes.end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size); };
        const int32_t count = 1, length = 8, fileID = texture.GetInstanceID(), baked = 1;
        const int64_t pathID = 0;
        append(&count, 4);
        append(&length, 4);
        append("_MainTex", 8);
        append(&fileID, 4);
        append(&pathID, 8);
        append(&baked, 4);
        Shader* shader = NewObject<Shader>();
        m_Objects.push_back(shader);
        MemoryCacheReader reader(bytes);
        BinaryReadTransfer transfer(0, kMemTempAlloc);
        transfer.GetReader().Init(&reader, 0, bytes.size());
        shader->Transfer(transfer);
        transfer.GetReader().End();
        shader->AwakeAfterLoad(kAwakeAfterLoad);
        return shader;
    }
    template<class T>
    T* Track(T* object)
    {
        m_Objects.push_back(object);
        return object;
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

// The engine's clean-up, after destroying what it can: a material still alive keeps nothing it
// built for its shader, and builds again when it is read.
TEST_F(MaterialTest, TheEngineCleanUpDropsWhatRemainingMaterialsBuilt)
{
    Material* material = Track(Material::CreateMaterial(LitShader(), 0));
    EXPECT_FLOAT_EQ(0.5f, material->GetFloat(PropID("_Gloss")));
    ASSERT_TRUE(material->PeekSharedData()->m_IsBuilt);
    void (*invalidate)() = GetPlayerModuleHooks().invalidateRemainingMaterials;
    ASSERT_NE(invalidate, nullptr) << "installed by the class's initialisation";
    invalidate();
    EXPECT_FALSE(material->PeekSharedData()->m_IsBuilt);
    EXPECT_FLOAT_EQ(0.5f, material->GetFloat(PropID("_Gloss")));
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

// An empty slot's own copy starts from the render pipeline's default material when there is one.
TEST_F(MaterialTest, AnEmptySlotsCopyComesFromTheRenderPipelinesDefaultMaterial)
{
    static Material* s_PipelineMaterial = nullptr;
    s_PipelineMaterial = Track(Material::CreateMaterial(LitShader(), 0));
    s_PipelineMaterial->SetName("Pipeline");
    SetRenderPipelineDefaultMaterialFunction([]() { return s_PipelineMaterial; });
    Material* renderer = Track(NewObject<Material>());
    Material* clone = Track(Material::GetInstantiatedMaterial(nullptr, *renderer, true));
    SetRenderPipelineDefaultMaterialFunction(nullptr);
    EXPECT_STREQ("Pipeline (Instance)", clone->GetName());
    EXPECT_EQ(Material::GetDefaultMaterial(), Material::GetDefaultRendererMaterial()) << "no pipeline";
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

namespace
{
std::vector<InstanceID> s_StreamingLookups;
void* RecordStreamingLookup(InstanceID renderer)
{
    s_StreamingLookups.push_back(renderer);
    return nullptr;
}
} // namespace

// Texture streaming references the textures a renderer's materials sample: a renderer's own copy
// that takes another texture tells it which renderer to look at again.
TEST_F(MaterialTest, ARenderersOwnCopyTellsStreamingOfANewTexture)
{
    CreateTextureStreamingManager();
    TextureStreamingRendererAccess access;
    access.resolve = &RecordStreamingLookup;
    access.slot = [](void*) -> int32_t* { return nullptr; };
    SetTextureStreamingRendererAccess(access);
    s_StreamingLookups.clear();
    Material* shared = Track(Material::CreateMaterial(LitShader(), 0));
    Material* renderer = Track(NewObject<Material>());   // any object stands in for the renderer
    Material* own = Track(Material::GetInstantiatedMaterial(shared, *renderer, true));
    Texture2D* texture = NewObject<Texture2D>();
    texture->ResetToDefaults();
    texture->InitStorage(4, 4, 4, 0, 1, 1);

    shared->SetTexture(PropID("_MainTex"), texture);
    EXPECT_TRUE(s_StreamingLookups.empty());
    own->SetTexture(PropID("_MainTex"), texture);
    EXPECT_EQ(s_StreamingLookups, std::vector<InstanceID>{renderer->GetInstanceID()});

    DestroyObject(texture);
    SetTextureStreamingRendererAccess(TextureStreamingRendererAccess());
    DestroyTextureStreamingManager();
}

TEST_F(MaterialTest, GivingATextureKeepsItsScaleAndOffset)
{
    Material* material = Track(Material::CreateMaterial(LitShader(), 0));
    material->SetTextureScaleAndOffset(PropID("_MainTex"), Vector2f(0.25f, -0.5f), Vector2f(1, 2));
    Texture2D* texture = NewObject<Texture2D>();
    texture->ResetToDefaults();
    texture->InitStorage(4, 2, 4, 0, 1, 1);
    material->SetTexture(PropID("_MainTex"), texture);
    EXPECT_EQ(Vector4f(0.25f, -0.5f, 1, 2), material->GetTextureScaleAndOffset(PropID("_MainTex")));
    DestroyObject(texture);
}

// A render texture binds with its own settings; one that lives only in tile memory binds nothing.
TEST_F(MaterialTest, RenderTexturesBindWithTheirSettingsUnlessMemoryless)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    const GraphicsCaps saved = caps;
    caps.maxRenderTextureSize = 4096;
    for (uint32_t& usage : caps.formatCaps)
        usage = ~0u;
    auto makeTarget = [this](int32_t memoryless, int32_t flags) {
        RenderTexture* texture = NewObject<RenderTexture>(kMemTexture);
        Track(texture);
        texture->ResetToDefaults();
        texture->AwakeAfterLoad(AwakeMode(0));
        RenderTextureDesc desc = texture->GetRenderTextureDesc();
        desc.width = desc.height = 8;
        desc.memoryless = memoryless;
        desc.flags |= flags;
        desc.vrUsage = 2;
        texture->SetRenderTextureDesc(desc);
        EXPECT_TRUE(texture->Create());
        return texture;
    };
    Material* material = Track(Material::CreateMaterial(LitShader(), 0));
    const ShaderPropertySheet& sheet = *material->GetProperties();
    RenderTexture* plain = makeTarget(0, kRTBindMS);
    material->SetTexture(PropID("_MainTex"), plain);
    const ShaderTextureEntry& bound = sheet.GetTextureEntryAtOffset(sheet.FindTextureOffset(PropID("_MainTex")));
    EXPECT_EQ(int32_t(plain->GetTextureID()), bound.textureID);
    EXPECT_EQ(2, bound.bindingVariant);
    EXPECT_EQ(1, bound.multisampled);
    // Only the depth surface of a colour target is memoryless: the colour is still sampled.
    RenderTexture* depthOnly = makeTarget(kRTMemorylessDepth, 0);
    material->SetTexture(PropID("_MainTex"), depthOnly);
    EXPECT_EQ(int32_t(depthOnly->GetTextureID()), sheet.GetTextureEntryAtOffset(sheet.FindTextureOffset(PropID("_MainTex"))).textureID);
    material->SetTexture(PropID("_MainTex"), makeTarget(kRTMemorylessColor, 0));
    const ShaderTextureEntry& cleared = sheet.GetTextureEntryAtOffset(sheet.FindTextureOffset(PropID("_MainTex")));
    EXPECT_EQ(0, cleared.textureID);
    EXPECT_EQ(0, cleared.textureDimension);
    caps = saved;
}

// A shader decodes an encoded texture with the "_HDR" vector the material writes beside it.
TEST_F(MaterialTest, GivingAnEncodedTextureWritesItsDecodeValues)
{
    struct Case
    {
        int usageMode;
        int32_t activeColorSpace;
        Vector4f decode;
    };
    const Case cases[] = {
        {0, 0, Vector4f(1, 1, 0, 0)},          {2, 0, Vector4f(5, 1, 0, 1)},
        {2, 1, Vector4f(34.493244f, 2.2f, 0, 1)}, {1, 0, Vector4f(2, 1, 0, 0)},
        {7, 1, Vector4f(4.5947938f, 1, 0, 0)},  {4, 0, Vector4f(2, 1, -1, 0)},
    };
    Texture2D* texture = NewObject<Texture2D>();
    texture->ResetToDefaults();
    texture->InitStorage(4, 2, 4, 0, 1, 1);
    texture->SetColorSpaceNoApply(1);
    for (const Case& c : cases)
    {
        static int32_t s_ColorSpace;
        s_ColorSpace = c.activeColorSpace;
        SetActiveColorSpaceQuery([] { return s_ColorSpace; });
        texture->SetLightmapFormat(c.usageMode);
        Material* material = Track(Material::CreateMaterial(LitShader(), 0));
        material->SetTexture(PropID("_MainTex"), texture);
        const ShaderPropertySheet& sheet = *material->GetProperties();
        const int hdr = sheet.FindVector(PropID("_MainTex_HDR"));
        ASSERT_GE(hdr, 0);
        EXPECT_EQ(c.decode, sheet.GetVector(hdr)) << "usage " << c.usageMode << " colour space " << c.activeColorSpace;
    }
    SetActiveColorSpaceQuery(nullptr);
    DestroyObject(texture);
}

namespace
{
dynamic_array<uint8_t> WriteMaterialBytes(Material& material)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer transfer(0);
    transfer.GetWriter().Init(&sink);
    material.Transfer(transfer);
    transfer.GetWriter().Finish();
    return bytes;
}

bool ReadMaterialBytes(Material& material, const dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader source(bytes);
    BinaryReadTransfer transfer(0, kMemTempAlloc);
    transfer.GetReader().Init(&source, 0, bytes.size());
    material.Transfer(transfer);
    bool failed = transfer.GetReader().HasFailed();
    transfer.GetReader().End();
    return !failed;
}

size_t FindMaterialBytes(const dynamic_array<uint8_t>& bytes, const char* text)
{
    const void* found = memmem(bytes.data(), bytes.size(), text, std::strlen(text));
    return found == nullptr ? SIZE_MAX : size_t(static_cast<const uint8_t*>(found) - bytes.data());
}

// Older stored forms, written by our own code: only the fields a test names, at the versions it
// gives.
struct OldPropertyNameFixture
{
    core::string name;
    static const char* GetTypeString() { return "FastPropertyName"; }
    template<class T>
    void Transfer(T& transfer) { TransferString(transfer, name, "name"); }
};

struct OldFloatEntryFixture
{
    core::string first;
    float second = 0;
    bool legacy = false;
    static const char* GetTypeString() { return "pair"; }
    template<class T>
    void Transfer(T& transfer)
    {
        if (legacy)
        {
            OldPropertyNameFixture record{first};
            transfer.Transfer(record, "first");
        }
        else
            TransferString(transfer, first, "first");
        transfer.Transfer(second, "second");
    }
};

struct OldTagFixture
{
    core::string first, second;
    static const char* GetTypeString() { return "pair"; }
    template<class T>
    void Transfer(T& transfer)
    {
        TransferString(transfer, first, "first");
        TransferString(transfer, second, "second");
    }
};

template<class T, class Entry>
void TransferFixtureMap(T& transfer, std::vector<Entry>& entries, const char* name)
{
    int32_t count = int32_t(entries.size());
    transfer.BeginArray(name, "map", count);
    if constexpr (T::kIsBuildingTypeTree)
    {
        Entry entry = entries.empty() ? Entry{} : entries[0];
        transfer.Transfer(entry, "data");
    }
    else
    {
        for (Entry& entry : entries)
            transfer.Transfer(entry, "data");
    }
    transfer.EndArray();
}

struct OldSheetFixture
{
    int32_t version = 3;
    std::vector<OldFloatEntryFixture> floats;
    static const char* GetTypeString() { return "RederPropertySheet"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(version);
        TransferFixtureMap(transfer, floats, "m_Floats");
    }
};

struct OldMaterialFixture
{
    int32_t version = 6;
    bool withKeywords = false;
    core::string keywords;
    bool withTags = false;
    std::vector<OldTagFixture> tags;
    OldSheetFixture sheet;
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(version);
        if (withKeywords)
            TransferString(transfer, keywords, "m_ShaderKeywords");
        if (withTags)
            TransferFixtureMap(transfer, tags, "stringTagMap");
        transfer.Transfer(sheet, "m_SavedProperties");
    }
    void AddFloat(const char* name, float value)
    {
        sheet.floats.push_back(OldFloatEntryFixture{name, value, sheet.version <= 2});
    }
};

void ReadOldMaterial(Material& material, OldMaterialFixture& fixture)
{
    TypeTree tree;
    {
        TypeTreeBuildTransfer build(tree, 0, &fixture, sizeof(fixture));
        build.BeginTransfer("Base", "Material", &fixture, 0);
        fixture.Transfer(build);
        build.EndTransfer();
    }
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    {
        MemoryCacheWriter sink(bytes);
        BinaryWriteTransfer write(0);
        write.GetWriter().Init(&sink);
        fixture.Transfer(write);
        write.GetWriter().Finish();
    }
    MemoryCacheReader source(bytes);
    TypeTreeReadTransfer read(0, kMemTempAlloc);
    read.Setup(tree.Root(), &source, 0, bytes.size());
    read.BeginTransfer("Base", "Material", nullptr, false);
    material.Transfer(read);
    read.EndTransfer();
    read.GetReader().End();
}
} // namespace

TEST_F(MaterialTest, WrittenMaterialsReadBackWhole)
{
    const int32_t zeta = PropID("_ZetaSaved");   // registered first: the lower ID, the later name
    const int32_t alpha = PropID("_AlphaSaved");
    Material* material = Track(Material::CreateMaterial(LitShader(), 0));
    material->GetSavedProperties().m_Floats[zeta] = 2.0f;
    material->GetSavedProperties().m_Floats[alpha] = 1.0f;
    material->GetSavedProperties().m_Colors[alpha] = Vector4f(1, 2, 3, 4);
    material->SetTextureScaleAndOffset(PropID("_MainTex"), Vector2f(3, 3), Vector2f(1, 0));
    material->EnableKeyword("_FOG");
    material->SetLightmapFlags(2);
    material->SetEnableInstancingVariants(true);
    material->SetDoubleSidedGI(true);
    material->SetCustomRenderQueue(2451);
    material->SetOverrideTag(g_ShaderTagRenderType, GetShaderTagID("Cutout"));
    material->SetShaderPassEnabled(GetShaderTagID("ShadowCaster"), false);

    dynamic_array<uint8_t> bytes = WriteMaterialBytes(*material);
    EXPECT_LT(FindMaterialBytes(bytes, "_AlphaSaved"), FindMaterialBytes(bytes, "_ZetaSaved"));
    EXPECT_EQ(0u, bytes.size() % 4);

    TypeTree tree;
    {
        TypeTreeBuildTransfer build(tree, 0, material, sizeof(Material));
        build.BeginTransfer("Base", "Material", material, 0);
        material->Transfer(build);
        build.EndTransfer();
    }
    Material* throughTree = Track(NewObject<Material>());
    {
        MemoryCacheReader source(bytes);
        TypeTreeReadTransfer read(0, kMemTempAlloc);
        read.Setup(tree.Root(), &source, 0, bytes.size());
        read.BeginTransfer("Base", "Material", nullptr, false);
        throughTree->Transfer(read);
        read.EndTransfer();
        read.GetReader().End();
    }
    throughTree->AwakeAfterLoad(kAwakeAfterLoad);
    EXPECT_EQ(material->ComputeCRC(), throughTree->ComputeCRC());
    EXPECT_EQ(2451, throughTree->GetCustomRenderQueue());
    EXPECT_EQ(GetShaderTagID("Cutout"), throughTree->GetOverrideTag(g_ShaderTagRenderType));

    Material* copy = Track(NewObject<Material>());
    ASSERT_TRUE(ReadMaterialBytes(*copy, bytes));
    copy->AwakeAfterLoad(kAwakeAfterLoad);
    EXPECT_EQ(material->GetShaderInstanceID(), copy->GetShaderInstanceID());
    RederPropertySheet& saved = copy->GetSavedProperties();
    EXPECT_EQ(2.0f, saved.m_Floats[zeta]);
    EXPECT_EQ(Vector4f(1, 2, 3, 4), saved.m_Colors[alpha]);
    EXPECT_EQ(Vector2f(3, 3), saved.m_TexEnvs[PropID("_MainTex")].m_Scale);
    EXPECT_EQ(core::string("_FOG"), copy->GetShaderKeywords());
    EXPECT_TRUE(copy->IsKeywordEnabled("_FOG"));
    EXPECT_EQ(2u, copy->GetLightmapFlags());
    EXPECT_TRUE(copy->GetEnableInstancingVariants());
    EXPECT_TRUE(copy->GetDoubleSidedGI());
    EXPECT_EQ(2451, copy->GetCustomRenderQueue());
    EXPECT_EQ(GetShaderTagID("Cutout"), copy->GetOverrideTag(g_ShaderTagRenderType));
    EXPECT_FALSE(copy->GetShaderPassEnabled(GetShaderTagID("ShadowCaster")));
    EXPECT_EQ(material->ComputeCRC(), copy->ComputeCRC());

    dynamic_array<uint8_t> truncated(kMemTempAlloc);
    truncated.assign(bytes.begin(), bytes.begin() + bytes.size() / 2);
    LogCapture log;
    Material* cut = Track(NewObject<Material>());
    EXPECT_FALSE(ReadMaterialBytes(*cut, truncated));
}

TEST_F(MaterialTest, WritingAnUnbuiltMaterialSavesTheShadersProperties)
{
    Material* material = Track(Material::CreateMaterial(LitShader(), 0));
    material->GetSavedProperties().Clear();
    material->InvalidateProperties();
    WriteMaterialBytes(*material);
    EXPECT_EQ(1u, material->GetSavedProperties().m_Floats.count(PropID("_Gloss")));
    EXPECT_EQ(1u, material->GetSavedProperties().m_TexEnvs.count(PropID("_MainTex")));
}

TEST_F(MaterialTest, OlderStoredFormsRead)
{
    Material* material = Track(Material::CreateMaterial(LitShader(), 0));
    material->SetOverrideTag(GetShaderTagID("Before"), GetShaderTagID("Read"));

    OldMaterialFixture v3;
    v3.version = 3;
    v3.withKeywords = true;
    v3.keywords = "_STORED";
    v3.sheet.version = 2;
    v3.AddFloat("_Legacy", 7.0f);
    v3.AddFloat("_Legacy", 8.0f);
    v3.AddFloat("_Second", 9.0f);
    material->EnableKeyword("_KEPT");
    ReadOldMaterial(*material, v3);
    EXPECT_EQ(core::string("_KEPT"), material->GetShaderKeywords());
    RederPropertySheet& saved = material->GetSavedProperties();
    EXPECT_EQ(2u, saved.m_Floats.size());
    EXPECT_EQ(7.0f, saved.m_Floats[PropID("_Legacy")]);   // the first of a repeated name
    EXPECT_EQ(9.0f, saved.m_Floats[PropID("_Second")]);
    EXPECT_EQ(0, material->GetOverrideTag(GetShaderTagID("Before")));   // no "stringTagMap": none

    OldMaterialFixture v6;
    v6.withKeywords = true;
    v6.keywords = "_STORED";
    v6.withTags = true;
    v6.tags.push_back(OldTagFixture{"EmptyValue", ""});
    v6.tags.push_back(OldTagFixture{"Named", "Yes"});
    v6.AddFloat("_Plain", 3.0f);
    ReadOldMaterial(*material, v6);
    EXPECT_EQ(core::string("_STORED"), material->GetShaderKeywords());
    EXPECT_EQ(3.0f, material->GetSavedProperties().m_Floats[PropID("_Plain")]);
    EXPECT_EQ(GetShaderTagID("Yes"), material->GetOverrideTag(GetShaderTagID("Named")));
    const auto& overrides = material->PeekSharedData()->m_TagOverrides;
    EXPECT_EQ(2u, overrides.size());
    bool emptyKept = false;
    for (const auto& entry : overrides)
        emptyKept |= entry.first == GetShaderTagID("EmptyValue") && entry.second == 0;
    EXPECT_TRUE(emptyKept);
}

TEST_F(MaterialTest, SavedPropertiesApplyOnlyToDeclaredKinds)
{
    Material* material = Track(Material::CreateMaterial(LitShader(), 0));
    RederPropertySheet& saved = material->GetSavedProperties();
    saved.m_Floats[PropID("_Undeclared")] = 4.0f;
    saved.m_Colors[PropID("_Gloss")] = Vector4f(5, 5, 5, 5);   // a colour under a float's name
    material->AwakeAfterLoad(kAwakeAfterLoad);
    EXPECT_FALSE(material->HasProperty(PropID("_Undeclared")));
    EXPECT_EQ(1u, saved.m_Floats.count(PropID("_Undeclared")));
    EXPECT_FLOAT_EQ(0.5f, material->GetFloat(PropID("_Gloss")));
    EXPECT_EQ(-1, material->GetProperties()->FindProperty(PropID("_Gloss"), kShaderPropVector));

    ShaderPropertySheet defaults(kMemTempAlloc);
    ShaderTexturePropertyName tex;
    tex.name = PropID("_DetailTex");
    defaults.AddTextureProperty(tex);
    defaults.SetTextureScaleOffset(tex, Vector2f(2, 2), Vector2f(0.5f, 0.5f));
    defaults.SetFloat(PropID("_Bias"), 1.0f);
    RederPropertySheet fresh;
    EXPECT_TRUE(fresh.AddNewShaderProperties(defaults));
    EXPECT_FALSE(fresh.AddNewShaderProperties(defaults));
    EXPECT_EQ(Vector2f(2, 2), fresh.m_TexEnvs[tex.name].m_Scale);
    EXPECT_EQ(Vector2f(0.5f, 0.5f), fresh.m_TexEnvs[tex.name].m_Offset);
    EXPECT_EQ(0u, fresh.m_Colors.size());   // the "_ST" companion is not a saved colour
}

TEST_F(MaterialTest, TheShadersFixedTexturesWinAtEveryBuild)
{
    Texture2D* fixed = NewObject<Texture2D>();
    Texture2D* own = NewObject<Texture2D>();
    m_Objects.push_back(fixed);
    m_Objects.push_back(own);
    Shader* shader = LitShaderWithFixedTexture(*fixed);
    ASSERT_EQ(1u, shader->GetNonModifiableTextures().size());
    ASSERT_TRUE(shader->HasOwnRuntimeShader());
    Material* material = Track(Material::CreateMaterial(shader, 0));
    EXPECT_EQ(fixed, material->GetTexture(PropID("_MainTex")));
    material->SetTexture(PropID("_MainTex"), own);
    EXPECT_EQ(own, material->GetTexture(PropID("_MainTex")));
    material->AwakeAfterLoad(kAwakeAfterLoad);
    EXPECT_EQ(fixed, material->GetTexture(PropID("_MainTex")));
}

TEST_F(MaterialTest, TheShadowCasterHashCoversOnlyWhatTheCasterReads)
{
    // Pass 1 casts shadows and its vertex program reads _Gloss; nothing reads _Tint.
    SerializedShader parsed = LitParsed("Test/Caster");
    SerializedPass& caster = parsed.m_SubShaders[0].m_Passes[1];
    caster.m_State.m_Tags.tags[GetShaderTagID("LightMode")] = GetShaderTagID("ShadowCaster");
    VectorParameter& gloss = caster.m_Programs[1].m_SubPrograms[0].m_VectorParams.emplace_back();
    gloss.m_Name = "_Gloss";
    gloss.m_Index = 0;
    gloss.m_Dim = 1;
    Shader* shader = Build(parsed);
    Material* changed = Track(Material::CreateMaterial(shader, 0));
    Material* plain = Track(Material::CreateMaterial(shader, 0));
    const uint32_t plainHash = plain->PeekSharedData()->m_ShadowCasterHash;
    ASSERT_NE(0u, plainHash);

    changed->SetVector(PropID("_Tint"), Vector4f(5, 5, 5, 5));
    EXPECT_TRUE(changed->IsSharedMaterialDataReady());   // the hashes stay fresh
    changed->SetFloat(PropID("_Gloss"), 0.75f);
    EXPECT_FALSE(changed->IsSharedMaterialDataReady());
    SharedMaterialData* held = changed->AcquireSharedMaterialData();
    EXPECT_NE(plainHash, held->m_ShadowCasterHash);
    held->Release();

    // Back to the same _Gloss, the shadows draw alike whatever _Tint holds.
    changed->SetFloat(PropID("_Gloss"), 0.5f);
    held = changed->AcquireSharedMaterialData();
    EXPECT_EQ(plainHash, held->m_ShadowCasterHash);
    held->Release();
}

TEST_F(MaterialTest, TheShadowCasterHashAddsInstancingKeywordsOnlyWhereTheDeviceInstances)
{
    SerializedShader parsed = LitParsed("Test/InstancedCaster");
    parsed.m_SubShaders[0].m_Passes[1].m_State.m_Tags.tags[GetShaderTagID("LightMode")] = GetShaderTagID("ShadowCaster");
    Shader* shader = Build(parsed);
    int passIndex = 0;
    ShaderLabPass* caster = shader->GetShadowCasterPass(shader->GetShaderLabShader()->activeSubShader, passIndex);
    ASSERT_NE(nullptr, caster);
    caster->hasProceduralInstancingVariant = true;
    Material* material = Track(Material::CreateMaterial(shader, 0));
    const uint32_t savedCaps = GetGraphicsCaps().shaderCaps;
    auto casterHash = [&](uint32_t caps) {
        GetGraphicsCaps().shaderCaps = caps;
        material->AwakeAfterLoad(kAwakeAfterLoad);
        return material->PeekSharedData()->m_ShadowCasterHash;
    };
    const uint32_t plain = casterHash(savedCaps & ~(1u << 11));
    const uint32_t instanced = casterHash(savedCaps | (1u << 11));   // PROCEDURAL_INSTANCING_ON joins the keywords
    EXPECT_NE(plain, instanced);
    EXPECT_EQ(plain, casterHash(savedCaps & ~(1u << 11)));
    GetGraphicsCaps().shaderCaps = savedCaps;
}

TEST_F(MaterialTest, DestroyingAShaderLeavesNoBuiltDataPointingAtIt)
{
    Shader* shader = LitShader("Test/Gone");
    Material* material = Track(Material::CreateMaterial(shader, 0));
    material->SetFloat(PropID("_Gloss"), 0.25f);
    SharedMaterialData* held = material->AcquireSharedMaterialData();   // a render node's reference
    ASSERT_EQ(shader, material->PeekSharedData()->GetBuiltForShader());
    m_Objects.erase(std::find(m_Objects.begin(), m_Objects.end(), shader));
    DestroyObject(shader);

    EXPECT_EQ(GetCachedErrorShader(), material->PeekSharedData()->GetBuiltForShader());
    EXPECT_FALSE(material->IsSharedMaterialDataReady());   // built again on next use
    EXPECT_NE(held, material->PeekSharedData());           // the node's data was left as it was
    held->Release();
    EXPECT_EQ(1, material->GetPassCount());                 // the error shader's
}

TEST_F(MaterialTest, ApplyPassForMaterialTakesTheDepthStateOfTheMaterialsOwnValues)
{
    // Depth writing follows _ZWrite: two materials of one shader each get the state of their value.
    SerializedShader parsed = LitParsed("Test/ZWriteProperty");
    parsed.m_PropInfo.m_Props.push_back(MaterialTestProperty("_ZWrite", kSerializedPropertyFloat, 1.0f));
    parsed.m_SubShaders[0].m_Passes[0].m_State.zWrite.name.index = GetShaderPropertyID("_ZWrite");
    Shader* shader = Build(parsed);
    Material* writing = Track(Material::CreateMaterial(shader, 0));
    Material* notWriting = Track(Material::CreateMaterial(shader, 0));
    notWriting->SetFloat(GetShaderPropertyID("_ZWrite"), 0.0f);
    ShaderLabPass& pass = *shader->GetShaderLabShader()->subShaders[0]->passes[0];
    ShaderPassContext context;
    auto depthStateOf = [&](Material* material) {
        SharedMaterialData* data = material->AcquireSharedMaterialData();
        m_Device.ClearTrace();
        ShaderLabSubProgram* out[6] = {};
        EXPECT_NE(-1, ApplyPassForMaterial(*data, pass, context, shader, out));
        data->Release();
        const std::vector<std::string> set = m_Device.TraceOf({"SetDepthState"});
        return set.size() == 1 ? set[0] : std::string("none");
    };
    const std::string first = depthStateOf(notWriting);
    EXPECT_NE(first, depthStateOf(writing));
    EXPECT_EQ(first, depthStateOf(notWriting));
}

TEST_F(MaterialTest, SetPassAppliesThePassItsIndexNames)
{
    // Pass 0 writes depth, pass 1 does not: each index shows in the depth state it sets.
    SerializedShader parsed = LitParsed("Test/TwoPasses");
    parsed.m_SubShaders[0].m_Passes[0].m_State.zWrite.val = 1;
    parsed.m_SubShaders[0].m_Passes[1].m_State.zWrite.val = 0;
    Material* material = Track(Material::CreateMaterial(Build(parsed), 0));
    ShaderPassContext context;
    auto depthStateOfPass = [&](int passIndex) {
        m_Device.ClearTrace();
        EXPECT_NE(-1, material->SetPass(passIndex, context)) << passIndex;
        const std::vector<std::string> set = m_Device.TraceOf({"SetDepthState"});
        return set.size() == 1 ? set[0] : std::string("none");
    };
    const std::string writing = depthStateOfPass(0);
    EXPECT_NE(writing, depthStateOfPass(1));
    EXPECT_EQ(writing, depthStateOfPass(0));

    // A pass or subshader the shader does not have applies nothing.
    struct Case
    {
        int passIndex, subShaderIndex;
    };
    for (const Case& c : {Case{2, 0}, Case{-1, 0}, Case{0, 1}, Case{0, -1}})
    {
        m_Device.ClearTrace();
        EXPECT_EQ(-1, material->SetPass(c.passIndex, context, c.subShaderIndex)) << c.passIndex << " " << c.subShaderIndex;
        EXPECT_TRUE(m_Device.GetTrace().empty()) << c.passIndex << " " << c.subShaderIndex;
    }
}
