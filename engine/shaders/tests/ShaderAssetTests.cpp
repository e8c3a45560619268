#include <gtest/gtest.h>
#include <algorithm>
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/shaders/ScriptMapper.h"
#include "engine/shaders/SerializedShader.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderLabPass.h"
#include "engine/shaders/ShaderLabProgram.h"
#include "engine/shaders/ShaderLabShader.h"
#include "engine/shaders/ShaderLabSubProgram.h"
#include "engine/shaders/ShaderProgramWriter.h"
#include "engine/shaders/tests/ShaderAssetTestSupport.h"

class ShaderAssetObjectTest : public ShaderAssetTest
{
protected:
    void TearDown() override
    {
        SetGameManagerByIndex(kManagerScriptMapper, nullptr);
        for (Object* object : m_Objects)
            DestroyObject(object);
        ShaderAssetTest::TearDown();
    }
    Shader* NamedShader(const char* name, uint32_t hideFlags = 0)
    {
        Shader* shader = NewObject<Shader>();
        shader->SetName(name);
        shader->SetHideFlags(hideFlags);
        m_Objects.push_back(shader);
        return shader;
    }
    ScriptMapper& Mapper()
    {
        if (m_Mapper == nullptr)
        {
            m_Mapper = NewObject<ScriptMapper>();
            m_Objects.push_back(m_Mapper);
            SetGameManagerByIndex(kManagerScriptMapper, m_Mapper);
        }
        return *m_Mapper;
    }

    ScriptMapper* m_Mapper = nullptr;
    std::vector<Object*> m_Objects;
};

TEST_F(ShaderAssetObjectTest, LegacyNamesAreTriedOnceAndCaseMatters)
{
    EXPECT_EQ(nullptr, Mapper().FindShader("Diffuse"));
    Shader* legacy = NamedShader("Legacy Shaders/Diffuse");
    Mapper().AddShader(*legacy, "Legacy Shaders/Diffuse");
    EXPECT_EQ(legacy, Mapper().FindShader("Diffuse"));
    EXPECT_EQ(nullptr, Mapper().FindShader("diffuse"));
    EXPECT_EQ(nullptr, Mapper().FindShader(" Glossy"));
    Shader* specular = NamedShader("Legacy Shaders/Specular");
    Mapper().AddShader(*specular, "Legacy Shaders/Specular");
    EXPECT_EQ(specular, Mapper().FindShader(" Glossy"));

    Shader* plain = NamedShader("Diffuse");
    Mapper().AddShader(*plain, "Diffuse");
    EXPECT_EQ(plain, Mapper().FindShader("Diffuse"));
}

TEST_F(ShaderAssetObjectTest, TheLaterShaderOfANameWinsUnlessItIsHiddenAndUnsaved)
{
    Shader* one = NamedShader("Test/Same");
    Shader* two = NamedShader("Test/Same");
    Shader* earlier = one->GetInstanceID() < two->GetInstanceID() ? one : two;
    Shader* later = earlier == one ? two : one;
    Mapper().AddShader(*one, "Test/Same");
    Mapper().AddShader(*two, "Test/Same");
    EXPECT_EQ(later, Mapper().FindShader("Test/Same"));
    later->SetHideFlags(61);
    EXPECT_EQ(earlier, Mapper().FindShader("Test/Same"));
    earlier->SetHideFlags(61);
    EXPECT_EQ(earlier, Mapper().FindShader("Test/Same"));   // all hidden: the first

    DestroyObject(earlier);
    m_Objects.erase(std::find(m_Objects.begin(), m_Objects.end(), earlier));
    EXPECT_EQ(later, Mapper().FindShader("Test/Same"));   // an entry that resolves to nothing is skipped
}

TEST_F(ShaderAssetObjectTest, AShaderStoredTwiceKeepsItsFirstName)
{
    Shader* a = NamedShader("Test/A");
    Shader* b = NamedShader("Test/B");
    Mapper().AddShader(*a, "Test/A");
    Mapper().AddShader(*b, "Test/B");
    dynamic_array<uint8_t> bytes = WriteBinaryBytes(Mapper());
    // Count, two entries of file ID, path ID, name length and 6 + 2 name bytes, the flag.
    const size_t entry = 4 + 8 + 4 + 8;
    ASSERT_EQ(4 + 2 * entry + 1, bytes.size());
    std::copy(bytes.begin() + 4, bytes.begin() + 8, bytes.begin() + 4 + entry);   // the second entry names the first shader

    ScriptMapper* read = NewObject<ScriptMapper>();
    m_Objects.push_back(read);
    ASSERT_TRUE(ReadBinaryBytes(*read, bytes));
    Shader* first = a->GetInstanceID() < b->GetInstanceID() ? a : b;
    EXPECT_EQ(first, read->FindShader(first->GetName()));
    EXPECT_EQ(nullptr, read->FindShader(first == a ? "Test/B" : "Test/A"));
}

TEST_F(ShaderAssetObjectTest, FindReferencedShaderAddsAFoundShaderToTheDependenciesOnce)
{
    Shader* target = NamedShader("Test/Target");
    Mapper().AddShader(*target, "Test/Target");
    dynamic_array<PPtr<Shader>> dependencies(kMemTempAlloc);
    EXPECT_EQ(target, FindReferencedShader("Test/Target", dependencies, false));
    EXPECT_EQ(target, FindReferencedShader("Test/Target", dependencies, false));
    EXPECT_EQ(1u, dependencies.size());

    dynamic_array<PPtr<Shader>> baked(kMemTempAlloc);
    EXPECT_EQ(nullptr, FindReferencedShader("Test/Target", baked, true));   // baked shaders only look at their list
    baked.push_back(PPtr<Shader>(target));
    EXPECT_EQ(target, FindReferencedShader("Test/Target", baked, true));
}

namespace
{
// A shader whose one pass's variants keep _Color in the named buffer and the object matrices in
// the other named one.
SerializedShader ConstantBufferShader(StoredShaderProgramData& data, const char* colorBuffer, const char* matrixBuffer = "RederPerDraw")
{
    GpuProgramEntryDesc desc;
    desc.programType = 5;
    desc.groups.push_back({"", 0, {}, {}});
    desc.groups.push_back({colorBuffer, 16, {{"_Color", 0, 1, 4, 0, 0, 0}}, {}});
    desc.groups.push_back({matrixBuffer, 128, {{"reder_ObjectToWorld", 0, 4, 4, 1, 0, 0}, {"reder_WorldToObject", 0, 4, 4, 1, 0, 64}}, {}});
    data.AddPlatform(9, BuildProgramBlob({WriteGpuProgramEntry(desc)}));

    SerializedShader parsed;
    parsed.m_Name = "Test/Buffers";
    SerializedProperty& color = parsed.m_PropInfo.m_Props.emplace_back();
    color.m_Name = "_Color";
    SerializedPass& pass = parsed.m_SubShaders.emplace_back().m_Passes.emplace_back();
    pass.m_ProgramMask = 0x6;
    for (int stage : {1, 2})
    {
        SerializedSubProgram& variant = pass.m_Programs[stage].m_SubPrograms.emplace_back();
        variant.m_BlobIndex = 0;
        variant.m_GpuProgramType = 5;
    }
    return parsed;
}
} // namespace

TEST_F(ShaderAssetObjectTest, ShaderPropertiesOutsideThePerMaterialBufferBreakBufferCompatibility)
{
    struct Case
    {
        const char* buffer;
        const char* matrixBuffer;
        int32_t code;
    };
    // The object matrices outside "RederPerDraw" break it too (8).
    for (Case c : {Case{"OtherBuffer", "RederPerDraw", 9}, Case{"RederPerMaterial", "RederPerDraw", 0}, Case{"RederPerMaterial", "OtherDraw", 8}})
    {
        StoredShaderProgramData data;
        SerializedShader parsed = ConstantBufferShader(data, c.buffer, c.matrixBuffer);
        Shader* shader = LoadStoredShader(data, "Test/Buffers", &parsed);
        m_Objects.push_back(shader);
        shader->AwakeAfterLoad(kAwakeAfterLoad);
        ASSERT_TRUE(shader->HasOwnRuntimeShader()) << c.buffer;
        EXPECT_EQ(nullptr, shader->GetParsedForm());
        EXPECT_EQ(c.code, shader->GetShaderLabShader()->subShaders[0]->compatibilityCode) << c.buffer;
        EXPECT_EQ(c.code == 0, shader->m_BufferCompatible);
        if (c.code == 0)
        {
            ASSERT_EQ(1u, shader->m_PerMaterialLayout.size());
            EXPECT_EQ(1, shader->m_PerMaterialLayout[0].kind);
            EXPECT_EQ(4, shader->m_PerMaterialLayout[0].extent);
            EXPECT_EQ(16, shader->m_PerMaterialBufferSize);
            // The matrices fill group 0 from the buffer's start.
            const PerDrawLayoutInfo& layout = shader->GetShaderLabShader()->subShaders[0]->perDrawLayout;
            EXPECT_EQ(1u, layout.usedGroups);
            EXPECT_EQ(0, layout.groupOffsets[0]);
            EXPECT_EQ(128, layout.bufferSize);
        }
    }
}

TEST_F(ShaderAssetObjectTest, ASixtyFifthMaterialTextureIsLeftOutWithOneWarning)
{
    const GraphicsCaps savedCaps = GetGraphicsCaps();
    GetGraphicsCaps().maxTexUnits = 100;
    GpuProgramEntryDesc desc;
    desc.programType = 5;
    SerializedShader parsed;
    parsed.m_Name = "Test/ManyTextures";
    for (int i = 0; i < 65; ++i)
    {
        const std::string name = "_Tex" + std::to_string(i);
        desc.bindings.push_back({name, 0, i, 0, 4});
        SerializedProperty& property = parsed.m_PropInfo.m_Props.emplace_back();
        property.m_Name = name.c_str();
        property.m_Type = kSerializedPropertyTexture;
    }
    StoredShaderProgramData data;
    data.AddPlatform(9, BuildProgramBlob({WriteGpuProgramEntry(desc)}));
    SerializedPass& pass = parsed.m_SubShaders.emplace_back().m_Passes.emplace_back();
    pass.m_ProgramMask = 0x6;
    for (int stage : {1, 2})
    {
        SerializedSubProgram& variant = pass.m_Programs[stage].m_SubPrograms.emplace_back();
        variant.m_BlobIndex = 0;
        variant.m_GpuProgramType = 5;
    }
    Shader* shader = LoadStoredShader(data, "Test/ManyTextures", &parsed);
    m_Objects.push_back(shader);
    LogCapture log;
    shader->AwakeAfterLoad(kAwakeAfterLoad);
    GetGraphicsCaps() = savedCaps;
    EXPECT_EQ(kMaxShaderMaterialTextures, shader->m_MaterialTextureCount);
    EXPECT_EQ(1u, log.Count());
    const ShaderLabSubProgram& vertex = *shader->GetShaderLabShader()->subShaders[0]->passes[0]->GetState().programs[1]->GetSubPrograms()[0];
    EXPECT_EQ(kMaxMaterialTextureBindings, vertex.m_MaterialTextureCount);
}
