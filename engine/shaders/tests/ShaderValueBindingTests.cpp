#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/logging/LogSystem.h"
#include "engine/gfx/testing/RecordingGfxDevice.h"
#include "engine/shaders/GpuProgramParameters.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderPropertySheet.h"
#include "engine/shaders/ShaderValueBinding.h"

namespace
{
std::vector<uint32_t> Words(const dynamic_array<uint8_t>& stream)
{
    std::vector<uint32_t> words(stream.size() / 4);
    std::memcpy(words.data(), stream.data(), words.size() * 4);
    return words;
}

uint32_t FloatWord(float value)
{
    uint32_t word;
    std::memcpy(&word, &value, 4);
    return word;
}

class ShaderValueBindingTest : public testing::Test
{
protected:
    ShaderValueBindingTest() { InitBuiltinShaderParamValues(builtins); }
    ~ShaderValueBindingTest() override { GetDefaultShaderTextures() = DefaultShaderTextures(); }

    BuiltinShaderParamValues builtins;
    ShaderPropertySheet local{kMemShader};
    ShaderPropertySheet global{kMemShader};
    dynamic_array<uint8_t> stream{kMemShader};
};

TEST_F(ShaderValueBindingTest, AnArrayShorterThanTheProgramsIsZeroFilledOnlyInTheFullPreparation)
{
    GpuProgramParameters parameters;
    parameters.AddValueParam("_Colors", 0, 10, kShaderParamFloat, 4, -1, -1, nullptr);
    parameters.Finalize();
    std::vector<Vector4f> colors;
    for (int i = 0; i < 8; ++i)
        colors.push_back(Vector4f(float(i), 0, 0, 1));
    local.SetArray(GetShaderPropertyID("_Colors"), kShaderPropVector, colors.data(), 8);

    PrepareShaderValues(parameters, &local, &global, builtins, stream, 0, nullptr, nullptr);
    std::vector<uint32_t> expected = {(10u << 16) | 0};
    for (int i = 0; i < 8; ++i)
        expected.insert(expected.end(), {FloatWord(float(i)), 0, 0, FloatWord(1.0f)});
    expected.insert(expected.end(), 8, 0u);
    expected.insert(expected.end(), {0x0000FFFFu, 0u, 0xFFFFFFFFu, 0u});
    EXPECT_EQ(expected, Words(stream));
    EXPECT_LE(stream.size(), size_t(parameters.preparedSize));

    stream.clear();
    PrepareShaderValuesFromSheet(parameters, local, stream);
    std::vector<uint32_t> sheetOnly = {(8u << 16) | 0};
    for (int i = 0; i < 8; ++i)
        sheetOnly.insert(sheetOnly.end(), {FloatWord(float(i)), 0, 0, FloatWord(1.0f)});
    sheetOnly.insert(sheetOnly.end(), {0x0000FFFFu, 0u, 0xFFFFFFFFu, 0u});
    EXPECT_EQ(sheetOnly, Words(stream));
}

TEST_F(ShaderValueBindingTest, LookupsPreferTheFirstSheetAndPatchOnlyGlobalState)
{
    const int32_t both = GetShaderPropertyID("_Both");
    const int32_t globalOnly = GetShaderPropertyID("_GlobalOnly");
    local.SetFloat(both, 1.0f);
    global.SetFloat(both, 2.0f);
    global.SetFloat(globalOnly, 3.0f);
    global.SetFloat(GetShaderPropertyID("_Time"), 99.0f);   // a built-in name never reads sheets
    builtins.vectors[75] = Vector4f(4, 5, 6, 7);
    global.SetBuffer(GetShaderPropertyID("_Buffer"), 12);
    local.SetBuffer(GetShaderPropertyID("_Buffer"), 0);      // ID 0 counts as absent

    GpuProgramParameters parameters;
    parameters.AddValueParam("_Both", 0, 0, kShaderParamFloat, 1, -1, -1, nullptr);
    parameters.AddValueParam("_GlobalOnly", 4, 0, kShaderParamFloat, 1, -1, -1, nullptr);
    parameters.AddValueParam("_Time", 16, 0, kShaderParamFloat, 4, -1, -1, nullptr);
    parameters.AddValueParam("_Missing", 32, 0, kShaderParamFloat, 4, -1, -1, nullptr);
    parameters.AddMatrixParam("_MissingMatrix", 48, 0, kShaderParamFloat, 4, 4, -1, -1, 0, nullptr);
    parameters.values.push_back({-1, 112, 0, kShaderParamFloat, 1, 1, 0});
    parameters.AddBufferParam("_Buffer", 0, nullptr);
    parameters.Finalize();

    ShaderValuePatchLists patches;
    PrepareShaderValues(parameters, &local, &global, builtins, stream, 1000, &patches, nullptr);
    const std::vector<uint32_t> words = Words(stream);
    // Floats: _Both, _GlobalOnly, unset (stable order), then vectors _Time, _Missing, then the matrix.
    EXPECT_EQ(FloatWord(1.0f), words[1]);
    EXPECT_EQ(FloatWord(3.0f), words[3]);
    EXPECT_EQ(0u, words[5]);
    EXPECT_EQ((std::vector<uint32_t>{FloatWord(4), FloatWord(5), FloatWord(6), FloatWord(7)}), std::vector<uint32_t>(words.begin() + 7, words.begin() + 11));
    EXPECT_EQ((std::vector<uint32_t>{0, 0, 0, 0}), std::vector<uint32_t>(words.begin() + 12, words.begin() + 16));
    EXPECT_EQ(FloatWord(1.0f), words[17]);   // identity by default
    EXPECT_EQ(0u, words[18]);

    ASSERT_EQ(1u, patches.floats.size());
    EXPECT_EQ(globalOnly, patches.floats[0].name);
    EXPECT_EQ(1000 + 12, patches.floats[0].position);
    ASSERT_EQ(2u, patches.vectors.size());
    EXPECT_EQ(75, patches.vectors[0].index);
    EXPECT_EQ(-1, patches.vectors[1].index);
    EXPECT_EQ(1u, patches.matrices.size());
    EXPECT_EQ(1, patches.matrixCount);
    ASSERT_EQ(1u, patches.buffers.size());
    EXPECT_EQ(1, patches.textureAndBufferCount);

    const ShaderValueRef unset = ResolveVectorValue(&local, &global, builtins, -1);
    EXPECT_EQ(kShaderValueUnsetName, unset.source);
    EXPECT_EQ(1, unset.count);
    const ShaderValueRef lightColors = ResolveVectorValue(nullptr, nullptr, builtins, GetShaderPropertyID("reder_LightColor0"));
    EXPECT_EQ(8, lightColors.count);
    EXPECT_EQ(1.0f, static_cast<const Vector4f*>(ResolveVectorValue(nullptr, nullptr, builtins, GetShaderPropertyID("reder_LightPosition3")).pointer)->x);
    // A matrix read of the last built-in vector stays inside the store.
    EXPECT_EQ(0, ResolveMatrixValue(nullptr, nullptr, builtins, 0x40000000 | 120).count);
    const ShaderValueRef buffer = ResolveBufferValue(&local, &global, builtins, GetShaderPropertyID("_Buffer"));
    EXPECT_EQ(kShaderValueFromSecondSheet, buffer.source);
}

TEST_F(ShaderValueBindingTest, TexturesFallBackToTheDefaultsTheyName)
{
    const int32_t white = GetShaderPropertyID("white");
    builtins.textures[0].textureID = 31;
    builtins.textures[0].textureDimension = kTexDim2D;
    GetDefaultShaderTextures().entries[kTexDim2D].textureID = 90;
    GetDefaultShaderTextures().entries[kTexDim2D].textureDimension = kTexDim2D;

    ShaderTexturePropertyDesc desc{"white", kTexDim2D};
    local.AddTextureProperty({GetShaderPropertyID("_Named")}, &desc);
    global.SetTexture(GetShaderPropertyID("_Cube"), 44, kTexDimCube, 0);
    EXPECT_EQ(white, local.GetTextureEntryAtOffset(local.FindTextureOffset(GetShaderPropertyID("_Named"))).defaultTextureName);

    GpuProgramParameters parameters;
    parameters.AddTextureParam("_Named", 3, 1, false, kTexDim2D, nullptr);
    parameters.AddTextureParam("_Cube", 4, -1, false, kTexDimAny, nullptr);
    parameters.AddTextureParam("_Absent", 5, -1, false, kTexDim2D, nullptr);
    parameters.AddSampler(9, 2);
    parameters.Finalize();
    ShaderValuePatchLists patches;
    bool missing = false;
    PrepareShaderValues(parameters, &local, &global, builtins, stream, 0, &patches, &missing);
    EXPECT_EQ((std::vector<uint32_t>{0xFFFF, 3, 3, 1, 0, 31, 4, 0xFFFFFFFF, 0, 44, 5, 0xFFFFFFFF, 0, 90, 0xFFFFFFFF, 1, 2, 9}), Words(stream));
    EXPECT_TRUE(missing);
    ASSERT_EQ(2u, patches.textures.size());
    EXPECT_EQ(int32_t(0xC0000000u), patches.textures[0].name);
    EXPECT_EQ(GetShaderPropertyID("_Cube"), patches.textures[1].name);

    // The sheet-only form leaves out textures the sheet cannot supply itself.
    stream.clear();
    PrepareShaderValuesFromSheet(parameters, global, stream);
    EXPECT_EQ((std::vector<uint32_t>{0xFFFF, 1, 4, 0xFFFFFFFF, 0, 44, 0xFFFFFFFF, 0}), Words(stream));

    const BuiltinTextureValue* withDefault = FindTextureValueWithDefault(local, builtins, GetShaderPropertyID("_Named"), kTexDim2D);
    EXPECT_EQ(&builtins.textures[0], withDefault);
    EXPECT_EQ(nullptr, FindTextureValueWithDefault(local, builtins, GetShaderPropertyID("_Absent"), kTexDim2D));
}

TEST_F(ShaderValueBindingTest, MultisampleMismatchesBindTheDefaultAndLogEachTime)
{
    GetDefaultShaderTextures().entries[kTexDim2D].textureID = 90;
    BuiltinTextureValue entry;
    entry.textureID = 5;
    entry.textureDimension = kTexDim2D;
    entry.multisampled = 1;
    LogCapture capture;
    for (int i = 0; i < 3; ++i)
    {
        const GfxTextureBinding binding = MakeTextureBinding(entry, 2, 7, false);
        EXPECT_EQ(90, binding.textureID);
        EXPECT_EQ(1, binding.multisampled);
    }
    entry.multisampled = 0;
    EXPECT_EQ(90, MakeTextureBinding(entry, 2, 7, true).textureID);
    EXPECT_EQ(4u, capture.Count());
    EXPECT_TRUE(capture.HasMessage("A multisampled texture being bound to a non-multisampled sampler. Disabling in order to avoid undefined behavior. Please use Texture2DMS in the shader."));
    const GfxTextureBinding plain = MakeTextureBinding(entry, 2, 7, false);
    EXPECT_EQ(5, plain.textureID);
    EXPECT_EQ(2, plain.unit);
    EXPECT_EQ(7, plain.samplerIndex);
}

TEST_F(ShaderValueBindingTest, StreamReadersBindTheirSectionsAndRefuseShortOnes)
{
    RecordingGfxDevice device;
    const uint32_t section[] = {2, 0, -1u, 0, 11, 1, 3, 1, 12, 1, 5, 6};
    const uint8_t* begin = reinterpret_cast<const uint8_t*>(section);
    const uint8_t* end = begin + sizeof(section);
    device.ClearTrace();
    const uint8_t* after = ReadTextureBindings(begin, end, device, 1);
    EXPECT_EQ(begin + 36, after);
    EXPECT_EQ(1u, device.TraceOf({"SetTextures"}).size());
    EXPECT_EQ(end, ReadSamplerBindings(after, end, device, 1));
    EXPECT_EQ(1u, device.TraceOf({"SetSamplers"}).size());
    EXPECT_EQ(nullptr, ReadTextureBindings(begin, begin + 20, device, 1));
    const uint32_t huge[] = {0x40000000};
    EXPECT_EQ(nullptr, ReadSamplerBindings(reinterpret_cast<const uint8_t*>(huge), reinterpret_cast<const uint8_t*>(huge + 1), device, 0));
    EXPECT_EQ(1u, device.TraceOf({"SetTextures"}).size());
}

TEST(ShaderTimeValues, TimeAndDeltaVectors)
{
    BuiltinShaderParamValues builtins;
    InitBuiltinShaderParamValues(builtins);
    EXPECT_EQ(1.0f, builtins.vectors[8].x);
    EXPECT_EQ(1.0f, builtins.vectors[15].x);
    EXPECT_EQ(0.0f, builtins.vectors[16].x);
    EXPECT_EQ(0.0f, builtins.matrices[0].m_Data[0]);
    EXPECT_EQ(1, builtins.textures[3].propertyDimension);
    EXPECT_EQ(-1, builtins.textures[3].defaultTextureName);

    SetShaderTimeValues(builtins, 0.0f, 0.001f, 0.5f);
    EXPECT_TRUE(builtins.dirty);
    for (float component : {builtins.vectors[77].x, builtins.vectors[77].y, builtins.vectors[77].z, builtins.vectors[77].w})
        EXPECT_EQ(0.0f, component);
    for (float component : {builtins.vectors[78].x, builtins.vectors[78].y, builtins.vectors[78].z, builtins.vectors[78].w})
        EXPECT_EQ(1.0f, component);
    EXPECT_EQ(0.005f, builtins.vectors[80].x);
    EXPECT_FLOAT_EQ(200.0f, builtins.vectors[80].y);
    EXPECT_EQ(0.2f, builtins.vectors[80].z);
    EXPECT_FLOAT_EQ(-0.001f, builtins.vectors[76].y);   // the last time uses the unclamped delta

    SetShaderTimeValues(builtins, 10.0f, 0.02f, 0.02f);
    EXPECT_FLOAT_EQ(0.5f, builtins.vectors[75].x);
    EXPECT_FLOAT_EQ(30.0f, builtins.vectors[75].w);
    EXPECT_FLOAT_EQ(std::fmod(20.0f, 3.1415927f), builtins.vectors[79].y);
}
} // namespace

TEST(StageValuesTest, EachStageFindsItsOwnEntry)
{
    const uint32_t vertex[2] = {11, 12};
    const uint32_t fragment[3] = {21, 22, 23};
    dynamic_array<uint8_t> stream(kMemTempAlloc);
    for (int stage = 0; stage < 6; ++stage)
    {
        if (stage != 1)
        {
            AppendStageValues(stream, fragment, stage == 2 ? sizeof(fragment) : 0);
            continue;
        }
        // The way the pass application fills an entry: values appended after the size word.
        const size_t entry = BeginStageValues(stream);
        stream.resize_uninitialized(stream.size() + sizeof(vertex));
        std::memcpy(stream.data() + entry + 4, vertex, sizeof(vertex));
        EndStageValues(stream, entry);
    }
    ASSERT_EQ(6u * 4 + sizeof(vertex) + sizeof(fragment), stream.size());

    const struct { int stage; uint32_t size; const uint32_t* values; } cases[] = {
        {0, 0, nullptr}, {1, sizeof(vertex), vertex}, {2, sizeof(fragment), fragment}, {5, 0, nullptr}, {6, 0, nullptr}, {-1, 0, nullptr}};
    for (const auto& c : cases)
    {
        uint32_t size = 99;
        const uint8_t* values = FindStageValues(stream.data(), c.stage, &size);
        EXPECT_EQ(c.size, size) << c.stage;
        if (c.values == nullptr)
            EXPECT_EQ(nullptr, values) << c.stage;
        else
            EXPECT_EQ(0, std::memcmp(values, c.values, c.size)) << c.stage;
    }
    uint32_t size = 99;
    EXPECT_EQ(nullptr, FindStageValues(nullptr, 1, &size));
    EXPECT_EQ(0u, size);
}
