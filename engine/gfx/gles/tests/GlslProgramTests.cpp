#include <algorithm>
#include <cstring>
#include <limits>
#include <set>
#include "engine/gfx/gles/ConstantBufferManagerGLES.h"
#include "engine/gfx/gles/DataBufferGLES.h"
#include "engine/gfx/gles/GlslGpuProgramGLES.h"
#include "engine/gfx/gles/GlslReflectionGLES.h"
#include "engine/gfx/gles/testing/GLCallRecorder.h"
#include "engine/gfx/gles/tests/GLESTestSupport.h"
#include "engine/shaders/GpuProgramParameters.h"
#include "engine/shaders/ShaderPropertyName.h"

class GlslProgramOnFakeGL : public testing::Test
{
protected:
    void SetUp() override
    {
        ResetGraphicsCaps();
        InitOnFakeGL(api, 2);
        gles.defaultInstancingSize = 2;
        GetGLCallLog().Clear();
    }
    ScopedFakeGL fake;
    ApiGLESImpl api;
    GraphicsCapsGLES& gles = GetGraphicsCapsGLES();
};

namespace
{
// A combined text: common lines, then the vertex and fragment blocks.
std::string GlslProgramTestSource(const std::string& vertexBody, const std::string& extraBlocks = {})
{
    return "#version 300 es\n#define COMMON 1\n"
           "#ifdef VERTEX\nin highp vec4 in_POSITION0;\n" + vertexBody + "void main() { gl_Position = in_POSITION0; }\n#endif\n"
           "#ifdef FRAGMENT\nout highp vec4 color;\n#if COMMON\nvoid main() { color = vec4(1.0); }\n#endif\n#endif\n" + extraBlocks;
}

constexpr const char* kGlslInstancingMacro = "REDER_RUNTIME_INSTANCING_ARRAY_SIZE";
} // namespace

TEST_F(GlslProgramOnFakeGL, StagesAreCutFromTheCombinedTextWithTheCommonLinesInFront)
{
    GlslGpuProgramGLES program(3, GlslProgramTestSource("").c_str(), nullptr);
    EXPECT_TRUE(program.IsSupported());
    EXPECT_EQ(program.backEndValue, kGpuProgramBackEndGLSL);
    EXPECT_EQ(program.vertexInputMask, 1);
    const std::vector<std::string>& sources = fake.driver.shaderSources;
    ASSERT_EQ(sources.size(), 2u);
    // The line ends behind each "#endif" stay in the common text.
    EXPECT_EQ(sources[0], "#version 300 es\n#define COMMON 1\n\n\n\nin highp vec4 in_POSITION0;\nvoid main() { gl_Position = in_POSITION0; }");
    // The nested "#if" stays inside the fragment block.
    EXPECT_EQ(sources[1], "#version 300 es\n#define COMMON 1\n\n\n\nout highp vec4 color;\n#if COMMON\nvoid main() { color = vec4(1.0); }\n#endif");
    EXPECT_TRUE(program.stageSources[GlslGpuProgramGLES::kStageVertex].empty()) << "no instancing: nothing kept";

    // A stage of two characters or less gets no common text, and blanks trim to nothing.
    fake.driver.shaderSources.clear();
    GlslGpuProgramGLES blanks(3, GlslProgramTestSource("", "#ifdef GEOMETRY \n#endif\n").c_str(), nullptr);
    EXPECT_TRUE(blanks.IsSupported());
    EXPECT_EQ(fake.driver.shaderSources.size(), 2u);
    EXPECT_FALSE(blanks.stagePresent[2]);
}

TEST_F(GlslProgramOnFakeGL, TextAfterTheStageSymbolOnTheIfdefLineBelongsToTheStage)
{
    const char* source = "#version 300 es\n"
                         "#ifdef VERTEX uniform highp vec4 _Offset;\nin highp vec4 in_POSITION0;\n"
                         "void main() { gl_Position = in_POSITION0 + _Offset; }\n#endif\n"
                         "#ifdef FRAGMENT\tout highp vec4 color;\nvoid main() { color = vec4(1.0); }\n#endif\n"
                         "#ifdef VERTEXLIT\n#endif\n";
    GlslGpuProgramGLES program(3, source, nullptr);
    EXPECT_TRUE(program.IsSupported());
    const std::vector<std::string>& sources = fake.driver.shaderSources;
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_EQ(sources[0], "#version 300 es\n\n\n#ifdef VERTEXLIT\n#endif\n uniform highp vec4 _Offset;\nin highp vec4 in_POSITION0;\n"
                          "void main() { gl_Position = in_POSITION0 + _Offset; }");
    EXPECT_EQ(sources[1], "#version 300 es\n\n\n#ifdef VERTEXLIT\n#endif\n\tout highp vec4 color;\nvoid main() { color = vec4(1.0); }");
}

TEST_F(GlslProgramOnFakeGL, InstancingMacroUsesBeyondTheFirstTwoTakeTheArraySize)
{
    const std::string twice = std::string("#define ") + kGlslInstancingMacro + " 2\nuniform vec4 a[" + kGlslInstancingMacro + "];\n";
    GlslGpuProgramGLES declared(3, GlslProgramTestSource(twice).c_str(), nullptr);
    EXPECT_TRUE(declared.instancingSizePositions[GlslGpuProgramGLES::kStageVertex].empty());
    EXPECT_FALSE(declared.stageSources[GlslGpuProgramGLES::kStageVertex].empty());
    EXPECT_EQ(fake.driver.shaderSources[0], declared.stageSources[GlslGpuProgramGLES::kStageVertex]);

    fake.driver.shaderSources.clear();
    const std::string thrice = twice + "uniform vec4 b[" + kGlslInstancingMacro + "];\n";
    GlslGpuProgramGLES used(3, GlslProgramTestSource(thrice).c_str(), nullptr);
    ASSERT_EQ(used.instancingSizePositions[GlslGpuProgramGLES::kStageVertex].size(), 1u);
    const std::string& compiled = fake.driver.shaderSources[0];
    const std::string padded = "2" + std::string(34, ' ');
    EXPECT_NE(compiled.find("uniform vec4 b[" + padded + "];"), std::string::npos);
    EXPECT_NE(compiled.find(std::string("uniform vec4 a[") + kGlslInstancingMacro + "];"), std::string::npos);
    EXPECT_EQ(compiled.size(), used.stageSources[GlslGpuProgramGLES::kStageVertex].size());

    // A new size compiles once and keeps the variants sorted; a known size only switches.
    const int64_t programsBefore = int64_t(GetGLCallLog().Count("glCreateProgram"));
    used.currentVariant |= GlslGpuProgramGLES::kRebindRequest;
    EXPECT_TRUE(used.GetOrCreateInstancingVariant(8));
    const std::vector<std::string>& sources = fake.driver.shaderSources;
    EXPECT_NE(sources[sources.size() - 2].find("uniform vec4 b[8" + std::string(34, ' ') + "];"), std::string::npos);
    EXPECT_TRUE(used.GetOrCreateInstancingVariant(4));
    EXPECT_FALSE(used.GetOrCreateInstancingVariant(4));
    EXPECT_TRUE(used.GetOrCreateInstancingVariant(8));
    EXPECT_EQ(int64_t(GetGLCallLog().Count("glCreateProgram")) - programsBefore, 2);
    ASSERT_EQ(used.variants.size(), 3u);
    EXPECT_EQ(used.variants[0].instancingSize, 0);
    EXPECT_EQ(used.variants[1].instancingSize, 4);
    EXPECT_EQ(used.variants[2].instancingSize, 8);
    EXPECT_EQ(used.currentVariant, 2u | GlslGpuProgramGLES::kRebindRequest);

    // Without stored texts there are no variants to make.
    EXPECT_FALSE(GlslGpuProgramGLES(3, GlslProgramTestSource("").c_str(), nullptr).GetOrCreateInstancingVariant(8));
}

TEST_F(GlslProgramOnFakeGL, UnsupportedGeometryInputFailsCreationWithANote)
{
    GetGraphicsCaps().shaderCaps |= kFeatureGeometry;
    fake.driver.programIntegers[GL_GEOMETRY_INPUT_TYPE] = GL_LINES_ADJACENCY;
    core::string name("Hidden/Outline");
    GpuProgramCreateInfo info;
    info.shaderName = &name;
    LogCapture log;
    GlslGpuProgramGLES program(3, GlslProgramTestSource("", "#ifdef GEOMETRY\nvoid main() {}\n#endif\n").c_str(), &info);
    EXPECT_FALSE(program.IsSupported());
    EXPECT_TRUE(program.variants.empty());
    EXPECT_TRUE(log.HasMessage("GLSL shader program has a geometry shader with unsupported primitive input type"));
    EXPECT_NE(log.ConsoleText().find("Note: Creation of internal variant of shader 'Hidden/Outline' failed.\n"), std::string::npos);
    EXPECT_EQ(GetGLCallLog().Count("glDeleteProgram"), 1u);

    fake.driver.programIntegers[GL_GEOMETRY_INPUT_TYPE] = GL_TRIANGLE_STRIP;
    GlslGpuProgramGLES strips(3, GlslProgramTestSource("", "#ifdef GEOMETRY\nvoid main() {}\n#endif\n").c_str(), nullptr);
    EXPECT_TRUE(strips.IsSupported());
    EXPECT_EQ(strips.geometryInputTopology, 1);
}

TEST_F(GlslProgramOnFakeGL, EmptySourceIsASupportedProgramThatDrawsNothing)
{
    GlslGpuProgramGLES program(3, "", nullptr);
    EXPECT_TRUE(program.IsSupported());
    EXPECT_EQ(6, program.stage) << "the pass's fragment-only test reads it";
    program.PrepareForDraw(1, 0);
    EXPECT_EQ(GetGLCallLog().calls.size(), 0u);
}

namespace
{
struct GlslMesaFixture
{
    explicit GlslMesaFixture(int level) : context(level)
    {
        if (!context.Made())
            return;
        ResetGraphicsCaps();
        InitOnFakeGL(api, level);
        if (!IsShaderPropertyNameTableCreated())
            CreateShaderPropertyNameTable();
    }
    MesaContext context;
    ApiGLESImpl api;
};

const GpuProgramValueParam* FindGlslValue(const dynamic_array<GpuProgramValueParam>& values, const char* name)
{
    const int32_t id = GetShaderPropertyID(name);
    for (const GpuProgramValueParam& value : values)
        if (value.name == id)
            return &value;
    return nullptr;
}
} // namespace

TEST(GlslReflectionOnMesa, MatricesVectorsAndBlocksAreReflectedAndWritten)
{
    GlslMesaFixture mesa(4);
    REQUIRE_MESA_CONTEXT(mesa.context);
    const std::string source =
        "#version 300 es\n"
        "#ifdef VERTEX\nin highp vec4 in_POSITION0;\n"
        "uniform highp vec4 hlslcc_mtx4x4reder_ObjectToWorld[4];\n"
        "uniform highp vec4 hlslcc_mtx4x4_Bones[8];\n"
        "uniform highp vec3 _Points[2];\n"
        "uniform highp float _Scale;\n"
        "uniform Block { highp vec4 _First; highp vec3 _BlockPoints[2]; highp mat3 _Rotation; };\n"
        "void main() { gl_Position = hlslcc_mtx4x4reder_ObjectToWorld[0] * in_POSITION0.x + hlslcc_mtx4x4_Bones[7] * _Scale"
        " + vec4(_Points[1] + _BlockPoints[1] + _Rotation[2], 1.0) + _First; }\n#endif\n"
        "#ifdef FRAGMENT\nout highp vec4 color;\nvoid main() { color = vec4(1.0); }\n#endif\n";
    GpuProgramCreateInfo info;
    GlslGpuProgramGLES program(3, source.c_str(), &info);
    ASSERT_TRUE(program.IsSupported());
    const GpuProgramParameters& parameters = *program.Parameters();

    const GpuProgramPerDrawMatrix& objectToWorld = parameters.perDrawMatrices[0];
    EXPECT_NE(objectToWorld.index, -1);
    EXPECT_EQ(objectToWorld.rowCount, 4);
    EXPECT_EQ(objectToWorld.colCount, 4);
    EXPECT_EQ(objectToWorld.flag, 3);
    EXPECT_EQ(program.CurrentVariant().builtinMatrixLocations[0], objectToWorld.index);

    const GpuProgramValueParam* bones = FindGlslValue(parameters.values, "_Bones");
    ASSERT_NE(bones, nullptr);
    EXPECT_EQ(bones->arraySize, 2);
    EXPECT_EQ(bones->isMatrix, 3);
    const GpuProgramValueParam* points = FindGlslValue(parameters.values, "_Points");
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(points->arraySize, 2);
    EXPECT_EQ(points->colCount, 3);

    ASSERT_EQ(parameters.constantBuffers.size(), 1u);
    const GpuProgramConstantBuffer& block = parameters.constantBuffers[0];
    const GpuProgramValueParam* blockPoints = FindGlslValue(block.values, "_BlockPoints");
    const GpuProgramValueParam* rotation = FindGlslValue(block.values, "_Rotation");
    ASSERT_NE(blockPoints, nullptr);
    ASSERT_NE(rotation, nullptr);
    EXPECT_EQ(blockPoints->index, 16);

    // Outside a block a vec3[2] packs six floats; inside it takes two 16-byte elements.
    const float values[8] = {1, 2, 3, 99, 4, 5, 6, 99};
    GlslValueTarget cached;
    cached.cache = &program.uniformCache;
    cached.entry = uint32_t(points - parameters.values.begin());
    cached.generation = 7;
    WriteVectorParameter(cached, *points, values, 2);
    const UniformCacheGLES::Entry& entry = program.uniformCache.entries[cached.entry];
    EXPECT_EQ(entry.stamp, 7u);
    EXPECT_EQ(std::vector<float>(reinterpret_cast<const float*>(program.uniformCache.values.data()) + entry.offset,
                                 reinterpret_cast<const float*>(program.uniformCache.values.data()) + entry.offset + 6),
              (std::vector<float>{1, 2, 3, 4, 5, 6}));
    {
        ConstantBufferManagerGLES buffers;
        GlslValueTarget inBlock;
        inBlock.buffers = &buffers;
        inBlock.bufferIndex = buffers.FindOrCreate((uint64_t(uint32_t(block.size)) << 32) | uint32_t(block.name), nullptr, 0);
        WriteVectorParameter(inBlock, *blockPoints, values, 2);
        const float* copy = reinterpret_cast<const float*>(buffers.Data(inBlock.bufferIndex)) + 4;
        EXPECT_EQ(std::vector<float>(copy, copy + 8), std::vector<float>(values, values + 8));
        // A 3x3 matrix in a block is three 16-byte columns.
        const float matrix[16] = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 0, 0, 0, 1};
        WriteMatrixParameter(inBlock, *rotation, matrix, 1);
        const float* columns = reinterpret_cast<const float*>(buffers.Data(inBlock.bufferIndex) + rotation->index);
        EXPECT_EQ(std::vector<float>(columns, columns + 12), (std::vector<float>{1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0}));
        buffers.Clear();
        DataBufferPoolGLES::Destroy();
    }

    // A first 0.0 differs from the never-written fill and is uploaded.
    const GpuProgramValueParam* scale = FindGlslValue(parameters.values, "_Scale");
    ASSERT_NE(scale, nullptr);
    program.PrepareForDraw(1, 0);
    const float zero = 0.0f;
    cached.entry = uint32_t(scale - parameters.values.begin());
    cached.generation = 2;
    WriteScalarParameter(cached, *scale, &zero, 1);
    EXPECT_EQ(program.uniformCache.entries[cached.entry].stamp, 2u);
    // Draws upload with the generation after the one their values were written in.
    GLCallRecorder recorder(mesa.api);
    program.PrepareForDraw(3, 0);
    EXPECT_EQ(GetGLCallLog().Count("glUniform1fv"), 1u);
    GetGLCallLog().Clear();
    WriteScalarParameter(cached, *scale, &zero, 1);
    program.PrepareForDraw(4, 0);
    EXPECT_EQ(GetGLCallLog().Count("glUniform1fv"), 0u);
    EXPECT_TRUE(mesa.api.CheckErrors(nullptr, "", 0));
}

// Integer uniforms take property floats truncated toward zero, saturated at the int32 range; NaN
// gives 0.
TEST(GlslValueWriters, FloatsBecomeIntegersTruncatedAndSaturated)
{
    const float values[8] = {-2.7f, 2.7f, 3.0e9f, -3.0e9f, std::numeric_limits<float>::quiet_NaN(), 16777216.0f, -0.5f, 7.0f};
    const std::vector<int32_t> expected = {-2, 2, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min(), 0, 16777216, 0, 7};
    UniformCacheGLES cache;
    cache.entries.push_back({0, 0, 0});
    cache.entries.push_back({1, 8, 0});
    cache.values.resize_initialized(16, kUniformCacheUnsetWord);
    GlslValueTarget target;
    target.cache = &cache;
    target.generation = 5;
    const GpuProgramValueParam scalars{0, 0, 8, kShaderParamInt, 1, 1, 0};
    WriteScalarParameter(target, scalars, values, 8);
    target.entry = 1;
    const GpuProgramValueParam vectors{1, 1, 2, kShaderParamInt, 1, 4, 0};
    WriteVectorParameter(target, vectors, values, 2);
    for (size_t start : {size_t(0), size_t(8)})
    {
        std::vector<int32_t> stored(8);
        std::memcpy(stored.data(), cache.values.data() + start, 32);
        EXPECT_EQ(stored, expected) << "from word " << start;
    }
}

TEST(GlslReflectionOnMesa, MisnamedMatricesAreRefusedAndStorageBlocksKeepTheirBinding)
{
    GlslMesaFixture mesa(3);
    REQUIRE_MESA_CONTEXT(mesa.context);
    const std::string source =
        "#version 310 es\n"
        "#ifdef VERTEX\nin highp vec4 in_POSITION0;\nuniform highp vec3 hlslcc_mtx4x4_Bad;\n"
        "void main() { gl_Position = in_POSITION0 + vec4(hlslcc_mtx4x4_Bad, 0.0); }\n#endif\n"
        "#ifdef FRAGMENT\nlayout(std430, binding = 2) buffer Data { highp float data[]; };\nout highp vec4 color;\n"
        "void main() { color = vec4(data[0]); }\n#endif\n";
    LogCapture log;
    GlslGpuProgramGLES program(3, source.c_str(), nullptr);
    ASSERT_TRUE(program.IsSupported()) << log.ConsoleText();
    EXPECT_TRUE(log.HasMessage("GLSL: Invalid type in hlslcc vectorized matrix"));
    const GpuProgramParameters& parameters = *program.Parameters();
    ASSERT_EQ(parameters.buffers.size(), 3u);
    EXPECT_EQ(parameters.buffers[0].name, -1);
    EXPECT_EQ(parameters.buffers[1].name, -1);
    EXPECT_EQ(parameters.buffers[2].name, GetShaderPropertyID("Data"));
    EXPECT_EQ(parameters.buffers[2].index, 2);

    // Reflected again under a log context, its messages carry that context.
    log.Clear();
    GpuProgramParameters again;
    mesa.api.UseProgram(program.CurrentVariant().program, false);
    ReflectGlslProgram(mesa.api, program.CurrentVariant().program, again, nullptr, nullptr, 77);
    const std::vector<CapturedLogRecord> records = log.Records();
    ASSERT_FALSE(records.empty());
    for (const CapturedLogRecord& record : records)
        EXPECT_EQ(record.instanceID, 77) << record.message;
}

// A block's array of structs becomes one struct record (base, stride, count) whose members sit
// relative to the base; a counter named after a storage block is that block's counter, another
// counter a buffer of its own; images keep the unit the shader gave them.
TEST(GlslReflectionOnMesa, StructArraysCountersAndImagesAreReflected)
{
    GlslMesaFixture mesa(3);
    REQUIRE_MESA_CONTEXT(mesa.context);
    const std::string source =
        "#version 310 es\n"
        "#ifdef VERTEX\nin highp vec4 in_POSITION0;\nvoid main() { gl_Position = in_POSITION0; }\n#endif\n"
        "#ifdef FRAGMENT\nstruct Light { highp vec4 color; highp vec4 position; };\n"
        "struct Inner { highp vec4 c; };\nstruct Outer { Inner inner[2]; };\n"
        "layout(std140) uniform Lights { highp vec4 _Ambient; Light _LightArray[3]; Outer _Nested[2]; };\n"
        "layout(std430, binding = 1) buffer Data { highp float data[]; };\n"
        "layout(binding = 2, offset = 4) uniform atomic_uint Data_counter;\n"
        "layout(binding = 2, offset = 8) uniform atomic_uint Hits_counter;\n"
        "layout(rgba8, binding = 3) writeonly uniform highp image2D _Target;\n"
        "out highp vec4 color;\n"
        "void main() { imageStore(_Target, ivec2(0), vec4(1.0));\n"
        "  color = _Ambient + _LightArray[2].position + vec4(data[0]) + vec4(float(atomicCounterIncrement(Data_counter) + "
        "atomicCounterIncrement(Hits_counter))); }\n#endif\n";
    LogCapture log;
    GlslGpuProgramGLES program(3, source.c_str(), nullptr);
    if (!program.IsSupported() && log.ConsoleText().find("atomic") != std::string::npos)
        GTEST_SKIP() << "this Mesa has no fragment atomic counters: " << log.ConsoleText();
    ASSERT_TRUE(program.IsSupported()) << log.ConsoleText();
    const GpuProgramParameters& parameters = *program.Parameters();

    ASSERT_EQ(parameters.constantBuffers.size(), 1u);
    const GpuProgramConstantBuffer& lights = parameters.constantBuffers[0];
    ASSERT_EQ(lights.structs.size(), 1u);
    const GpuProgramStructParam& array = lights.structs[0];
    EXPECT_EQ(array.name, GetShaderPropertyID("_LightArray"));
    EXPECT_EQ(array.index, 16);
    EXPECT_EQ(array.structSize, 32);
    EXPECT_EQ(array.arraySize, 3);
    ASSERT_EQ(array.members.size(), 2u);
    for (const GpuProgramStructMember& member : array.members)
        EXPECT_EQ(member.index, member.name == GetShaderPropertyID("color") ? 0 : 16);
    EXPECT_NE(FindGlslValue(lights.values, "_Ambient"), nullptr);
    EXPECT_EQ(lights.values.size(), 1u) << "members are no values of the block";
    EXPECT_TRUE(log.HasMessage("GLSL: struct parameter '_Nested[0].inner[0].c' has nested arrays. Ignoring.")) << log.ConsoleText();

    ASSERT_EQ(parameters.buffers.size(), 3u);
    EXPECT_EQ(parameters.buffers[0].name, -1);
    const GpuProgramBufferParam& data = parameters.buffers[1];
    EXPECT_EQ(data.name, GetShaderPropertyID("Data"));
    EXPECT_EQ(data.index, 1);
    EXPECT_EQ(data.deviceValue0, 2);   // counter binding
    EXPECT_EQ(data.deviceValue1, 4);   // counter offset
    const GpuProgramBufferParam& hits = parameters.buffers[2];
    EXPECT_EQ(hits.name, GetShaderPropertyID("Hits"));
    EXPECT_EQ(hits.index, -1);
    EXPECT_EQ(hits.deviceValue0, 2);
    EXPECT_EQ(hits.deviceValue1, 8);

    ASSERT_EQ(parameters.uavs.size(), 1u);
    EXPECT_EQ(parameters.uavs[0].name, GetShaderPropertyID("_Target"));
    EXPECT_EQ(parameters.uavs[0].index, 3);
    EXPECT_TRUE(mesa.api.CheckErrors(nullptr, "", 0));
}

TEST(GlslReflectionOnMesa, ArraySamplersLoseTheirIndexSuffixAndOnlyLoneOnesTheShadowPrefix)
{
    GlslMesaFixture mesa(4);
    REQUIRE_MESA_CONTEXT(mesa.context);
    const std::string source =
        "#version 300 es\n#ifdef VERTEX\nin highp vec4 in_POSITION0;\nvoid main() { gl_Position = in_POSITION0; }\n#endif\n"
        "#ifdef FRAGMENT\nuniform sampler2D _Layers[2];\nuniform lowp sampler2DShadow hlslcc_zcmp_Maps[2];\n"
        "uniform lowp sampler2DShadow hlslcc_zcmp_One;\nout highp vec4 color;\n"
        "void main() { color = texture(_Layers[1], vec2(0.5)) * texture(hlslcc_zcmp_Maps[1], vec3(0.5)) * texture(hlslcc_zcmp_One, vec3(0.5)); }\n"
        "#endif\n";
    GlslGpuProgramGLES program(3, source.c_str(), nullptr);
    ASSERT_TRUE(program.IsSupported());
    EXPECT_TRUE(program.uniformIndexTable.samplerUniformIndexes.empty()) << "no instancing, no index table";
    std::set<int32_t> names;
    for (const GpuProgramTextureParam& texture : program.Parameters()->textures)
        names.insert(texture.name);
    EXPECT_EQ(names, (std::set<int32_t>{GetShaderPropertyID("_Layers"), GetShaderPropertyID("hlslcc_zcmp_Maps"), GetShaderPropertyID("_One")}));
}

TEST(GlslProgramOnMesa, MoreSamplersThanTextureUnitsLeaveTheProgramUnsupported)
{
    GlslMesaFixture mesa(4);
    REQUIRE_MESA_CONTEXT(mesa.context);
    GetGraphicsCaps().maxTexUnits = 1;
    const std::string source =
        "#version 300 es\n#ifdef VERTEX\nin highp vec4 in_POSITION0;\nvoid main() { gl_Position = in_POSITION0; }\n#endif\n"
        "#ifdef FRAGMENT\nuniform sampler2D _MainTex;\nuniform lowp sampler2DShadow hlslcc_zcmp_Shadow;\nout highp vec4 color;\n"
        "void main() { color = texture(_MainTex, vec2(0.5)) * texture(hlslcc_zcmp_Shadow, vec3(0.5)); }\n#endif\n";
    LogCapture log;
    GlslGpuProgramGLES program(3, source.c_str(), nullptr);
    EXPECT_FALSE(program.IsSupported());
    EXPECT_EQ(program.variants.size(), 1u) << "the linked program is kept";
    const GpuProgramParameters& parameters = *program.Parameters();
    ASSERT_EQ(parameters.textures.size(), 2u);
    EXPECT_EQ(parameters.textures[1].name, GetShaderPropertyID("_Shadow"));
    EXPECT_EQ(parameters.textures[1].index, 1);
    EXPECT_NE(log.ConsoleText().find("Warning: Shader '<unknown>' exceeds the number of texture image units, marking as unsupported.\n"), std::string::npos);
}

TEST(GlslProgramOnMesa, InstancingVariantsFindTheirUniformsAndSamplerUnits)
{
    GlslMesaFixture mesa(4);
    REQUIRE_MESA_CONTEXT(mesa.context);
    GetGraphicsCapsGLES().defaultInstancingSize = 2;
    const std::string source =
        "#version 300 es\n#define REDER_RUNTIME_INSTANCING_ARRAY_SIZE 2\n"
        "#define SIZED REDER_RUNTIME_INSTANCING_ARRAY_SIZE\n"
        "#ifdef VERTEX\nin highp vec4 in_POSITION0;\nuniform highp vec4 _Offsets[REDER_RUNTIME_INSTANCING_ARRAY_SIZE];\nuniform highp float _Scale;\n"
        "void main() { gl_Position = in_POSITION0 * _Scale + _Offsets[gl_InstanceID % REDER_RUNTIME_INSTANCING_ARRAY_SIZE]; }\n#endif\n"
        "#ifdef FRAGMENT\nuniform sampler2D _First;\nuniform sampler2D _Second;\nout highp vec4 color;\n"
        "void main() { color = texture(_First, vec2(0.5)) + texture(_Second, vec2(0.5)); }\n#endif\n";
    GlslGpuProgramGLES program(3, source.c_str(), nullptr);
    ASSERT_TRUE(program.IsSupported());
    EXPECT_EQ(program.uniformIndexTable.samplerUniformIndexes.size(), 2u);
    ASSERT_TRUE(program.GetOrCreateInstancingVariant(8));
    const ProgramVariantGLES& variant = program.CurrentVariant();
    EXPECT_EQ(variant.instancingSize, 8);
    ASSERT_EQ(variant.uniformLocations.size(), program.uniformParameters.size());
    ApiGLESImpl& api = mesa.api;
    GLint size = 0;
    GLenum type = 0;
    char name[64] = {};
    GLint count = 0, offsetsSize = 0;
    api.gl.glGetProgramiv(variant.program, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i)
    {
        api.gl.glGetActiveUniform(variant.program, GLuint(i), sizeof(name), nullptr, &size, &type, name);
        if (std::string(name) == "_Offsets[0]")
            offsetsSize = size;
    }
    EXPECT_EQ(offsetsSize, 8);
    for (size_t i = 0; i < program.uniformParameters.size(); ++i)
        EXPECT_NE(variant.uniformLocations[i], -1);
    GLint unit = -1;
    api.gl.glGetUniformiv(variant.program, api.gl.glGetUniformLocation(variant.program, "_Second"), &unit);
    EXPECT_EQ(unit, 1);
    EXPECT_TRUE(api.CheckErrors(nullptr, "", 0));
}
