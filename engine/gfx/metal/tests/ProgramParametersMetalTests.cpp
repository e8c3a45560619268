#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <memory>
#include <vector>
#include "engine/core/color/FloatToHalf.h"
#include "engine/core/logging/LogSystem.h"
#include "engine/gfx/metal/ConstantBufferStateMetal.h"
#include "engine/gfx/metal/GpuProgramMetal.h"
#include "engine/gfx/metal/ProgramParametersMetal.h"
#include "engine/gfx/metal/tests/MetalTestSupport.h"
#include "engine/shaders/GpuProgramParameters.h"
#include "engine/shaders/ShaderPropertySheet.h"

namespace
{
std::vector<std::string>& ParamsTestConsoleLines()
{
    static std::vector<std::string> lines;
    return lines;
}

bool CaptureParamsTestConsole(int32_t, const char* format, va_list arguments)
{
    char text[512];
    std::vsnprintf(text, sizeof(text), format, arguments);
    ParamsTestConsoleLines().push_back(text);
    return false;
}

const char kParamsProgramSource[] = R"(
struct AppData { float4 pos [[attribute(0)]]; };
struct VOut { float4 pos [[position]]; };
vertex VOut vert(AppData in [[stage_in]]) { VOut o; return o; }
fragment half4 frag(VOut in [[stage_in]]) { return half4(1); }
)";

GpuProgram* MakeParamsTestProgram(int32_t type, const char* entry)
{
    std::vector<uint8_t> blob(4);
    const uint32_t sourceOffset = 4 + uint32_t(std::strlen(entry)) + 1;
    std::memcpy(blob.data(), &sourceOffset, 4);
    blob.insert(blob.end(), entry, entry + std::strlen(entry) + 1);
    blob.insert(blob.end(), kParamsProgramSource, kParamsProgramSource + sizeof(kParamsProgramSource) - 1);
    return CreateGpuProgramMetal(type, blob.data(), blob.size());
}

// Builds a prepared value block word by word.
struct ParamsBlockWriter
{
    std::vector<uint8_t> bytes;
    void Word(uint32_t word) { bytes.insert(bytes.end(), reinterpret_cast<uint8_t*>(&word), reinterpret_cast<uint8_t*>(&word) + 4); }
    void Float(float value)
    {
        uint32_t word;
        std::memcpy(&word, &value, 4);
        Word(word);
    }
    void Record(uint16_t index, uint16_t count) { Word(uint32_t(index) | uint32_t(count) << 16); }
    void EndRun() { Word(0xFFFF); }
};

// The six size-prefixed stage blocks the device takes, only the vertex one filled.
std::vector<uint8_t> VertexStageBlocks(const std::vector<uint8_t>& vertexBlock)
{
    ParamsBlockWriter all;
    for (int stage = 0; stage < 6; ++stage)
    {
        const std::vector<uint8_t> empty;
        const std::vector<uint8_t>& block = stage == 1 ? vertexBlock : empty;
        all.Word(uint32_t(block.size()));
        all.bytes.insert(all.bytes.end(), block.begin(), block.end());
    }
    return all.bytes;
}

Matrix4x4f ParamsTestMatrix(float base)
{
    Matrix4x4f matrix;
    for (int i = 0; i < 16; ++i)
        matrix.m_Data[i] = i % 5 == 0 ? 2.0f : 0.0f;   // an invertible scale
    matrix.m_Data[12] = base;
    return matrix;
}
} // namespace

class ProgramParametersMetalTest : public MetalDeviceTest
{
protected:
    void SetUp() override
    {
        MetalDeviceTest::SetUp();
        vertex.reset(MakeParamsTestProgram(23, "vert"));
        fragment.reset(MakeParamsTestProgram(24, "frag"));
        // One per-draw buffer at vertex index 3: a float4 at 0, the object matrix at 16, its
        // inverse at 80, view-projection at 144; the program reads no view matrix.
        GpuProgramConstantBuffer buffer;
        buffer.name = 77;
        buffer.size = 208;
        buffer.bindIndex = 3;
        buffer.values.push_back({11, 0, 0, kShaderParamFloat, 1, 4, 0});
        parameters.constantBuffers.push_back(buffer);
        const int64_t key = int64_t(uint64_t(208) << 32 | 77);
        parameters.perDrawMatrices[0] = {16, 4, 4, key, 0};
        parameters.perDrawMatrices[1] = {80, 4, 4, key, 0};
        parameters.perDrawMatrices[5] = {144, 4, 4, key, 0};
        key64 = uint64_t(key);
        SetConsoleHook(&CaptureParamsTestConsole);
    }
    void TearDown() override
    {
        SetConsoleHook(nullptr);
        device->SetShadersThreadable(nullptr, nullptr, nullptr);
        MetalDeviceTest::TearDown();
    }
    void Bind(const std::vector<uint8_t>& vertexBlock)
    {
        GpuProgram* programs[6] = {nullptr, vertex.get(), fragment.get(), nullptr, nullptr, nullptr};
        const GpuProgramParameters* stageParameters[6] = {nullptr, &parameters, nullptr, nullptr, nullptr, nullptr};
        const std::vector<uint8_t> blocks = VertexStageBlocks(vertexBlock);
        device->SetShadersThreadable(programs, stageParameters, blocks.data());
    }
    std::vector<float> ReadFloats(uint32_t offset, int count)
    {
        const int binding = device->GetConstantBuffers().FindBinding(key64);
        const uint8_t* contents = device->GetConstantBuffers().BindingContents(binding);
        std::vector<float> values(static_cast<size_t>(count), 0.0f);
        if (contents != nullptr)
            std::memcpy(values.data(), contents + offset, size_t(count) * 4);
        return values;
    }
    static std::vector<float> Floats(const Matrix4x4f& matrix) { return std::vector<float>(matrix.m_Data, matrix.m_Data + 16); }

    std::unique_ptr<GpuProgram> vertex, fragment;
    GpuProgramParameters parameters;
    uint64_t key64 = 0;
};

TEST_F(ProgramParametersMetalTest, ADrawWritesTheBlockValuesAndTheBuiltinMatricesIntoTheBoundBuffer)
{
    ParamsBlockWriter block;
    block.EndRun();   // no loose values
    block.Record(0, 1);
    for (float value : {1.0f, 2.0f, 3.0f, 4.0f})
        block.Float(value);
    block.EndRun();
    block.Word(0);            // textures
    block.Word(0xFFFFFFFF);   // buffers
    block.Word(0);            // samplers
    Bind(block.bytes);

    const Matrix4x4f world = ParamsTestMatrix(5.0f), view = ParamsTestMatrix(-1.0f);
    device->SetViewMatrix(view);
    device->SetWorldMatrix(world);
    MetalStandInClearRecords();
    device->DrawProcedural(0, 3, 1);

    EXPECT_EQ((std::vector<float>{1.0f, 2.0f, 3.0f, 4.0f}), ReadFloats(0, 4));
    EXPECT_EQ(Floats(world), ReadFloats(16, 16));
    Matrix4x4f inverse;
    ASSERT_TRUE(Matrix4x4f::InvertAffine(world, inverse));
    EXPECT_EQ(Floats(inverse), ReadFloats(80, 16));
    EXPECT_EQ(Floats(device->GetProjectionMatrix() * view), ReadFloats(144, 16));
    const std::vector<std::string> calls = MetalStandInEncoderCalls();
    const bool boundAt3 = std::any_of(calls.begin(), calls.end(), [](const std::string& call) {
        return call.rfind("setVertexBuffer:offset:atIndex: ", 0) == 0 && call.substr(call.rfind(' ')) == " 3";
    });
    EXPECT_TRUE(boundAt3);

    // The next draw moves the object: only its matrices change.
    const Matrix4x4f moved = ParamsTestMatrix(9.0f);
    device->SetWorldMatrix(moved);
    device->DrawProcedural(0, 3, 1);
    EXPECT_EQ(Floats(moved), ReadFloats(16, 16));
    EXPECT_EQ(Floats(device->GetProjectionMatrix() * view), ReadFloats(144, 16));
    EXPECT_EQ((std::vector<float>{1.0f, 2.0f, 3.0f, 4.0f}), ReadFloats(0, 4));
}

TEST_F(ProgramParametersMetalTest, TheMatrixTableHasBitsOnlyForMatricesTheProgramReads)
{
    Bind({});
    const BuiltinMatrixBindingMetal* table = device->GetCommandContext().builtinMatrices;
    const int binding = device->GetConstantBuffers().FindBinding(key64);
    ASSERT_GE(binding, 0);
    for (int group = 0; group < 6; ++group)
    {
        const bool read = group == 0 || group == 1 || group == 5;
        EXPECT_EQ(read ? 1 : 0, table[group].stageMask) << group;
        EXPECT_EQ(read ? binding : -1, table[group].bindings[0]) << group;
    }
    // Destroying the bound program must not leave the table pointing into it.
    device->DestroyGpuProgram(vertex.release());
    for (int group = 0; group < 6; ++group)
        EXPECT_EQ(0, table[group].stageMask) << group;
}

TEST_F(ProgramParametersMetalTest, FurtherStagesTakeTheirBitsInTheMatrixTable)
{
    std::unique_ptr<GpuProgram> hull(MakeParamsTestProgram(23, "vert"));
    GpuProgram* programs[6] = {nullptr, vertex.get(), fragment.get(), nullptr, hull.get(), nullptr};
    const GpuProgramParameters* stageParameters[6] = {nullptr, &parameters, nullptr, nullptr, &parameters, nullptr};
    const std::vector<uint8_t> blocks = VertexStageBlocks({});
    device->SetShadersThreadable(programs, stageParameters, blocks.data());
    const BuiltinMatrixBindingMetal* table = device->GetCommandContext().builtinMatrices;
    const int binding = device->GetConstantBuffers().FindBinding(key64);
    EXPECT_EQ(1 | 8, table[0].stageMask);
    EXPECT_EQ(binding, table[0].bindings[3]);
    EXPECT_EQ(0, table[2].stageMask);
    device->DestroyGpuProgram(hull.release());
    EXPECT_EQ(1, table[0].stageMask);
}

TEST_F(ProgramParametersMetalTest, TheTrailingSamplerSectionIsCheckedAgainstTheBlockEnd)
{
    struct Case
    {
        uint32_t count, recordWords;
        size_t errors;
    };
    for (const Case& c : {Case{2, 4, 0}, Case{3, 4, 1}, Case{0x40000000, 0, 1}})
    {
        ParamsBlockWriter block;
        block.EndRun();
        block.Record(0, 1);
        for (int i = 0; i < 4; ++i)
            block.Float(2.0f);
        block.EndRun();
        block.Word(0);            // no textures
        block.Word(0xFFFFFFFF);   // no buffers
        block.Word(c.count);
        for (uint32_t i = 0; i < c.recordWords; ++i)
            block.Word(i);
        ParamsTestConsoleLines().clear();
        Bind(block.bytes);
        EXPECT_EQ(c.errors, ParamsTestConsoleLines().size()) << c.count;
        EXPECT_EQ((std::vector<float>{2.0f, 2.0f, 2.0f, 2.0f}), ReadFloats(0, 4)) << c.count;
    }
}

TEST_F(ProgramParametersMetalTest, ABlockThatDoesNotFitItsParametersWritesNothing)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    ParamsBlockWriter badIndex;
    badIndex.EndRun();
    badIndex.Record(5, 1);   // the buffer has one value
    for (int i = 0; i < 4; ++i)
        badIndex.Float(8.0f);
    badIndex.EndRun();
    ParamsBlockWriter truncated;
    truncated.EndRun();
    truncated.Record(0, 1);
    truncated.Float(8.0f);   // three of the four floats missing
    for (const Case& c : {Case{"index", badIndex.bytes}, Case{"truncated", truncated.bytes}})
    {
        ParamsTestConsoleLines().clear();
        Bind(c.bytes);
        EXPECT_EQ(1u, ParamsTestConsoleLines().size()) << c.what;
        EXPECT_EQ((std::vector<float>{0.0f, 0.0f, 0.0f, 0.0f}), ReadFloats(0, 4)) << c.what;
    }
}

class ConstantValueMetalTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MetalStandInSetProfile(MetalDeviceProfile());
        InitializeFloatToHalfTable();
        state.DeclareBinding(uint64_t(4096) << 32 | 1, 4096, false, 1, 0);
    }
    // Every frame done: the scratch buffer, destroyed after this, frees its chunk at once.
    void TearDown() override
    {
        completedFrame = frameCounter + 1;
        FreeRetiredScratchChunks(retired, clock, true);
    }
    std::vector<uint8_t> Bytes(uint32_t count) { return std::vector<uint8_t>(state.BindingContents(0), state.BindingContents(0) + count); }

    std::atomic<int32_t> frameCounter{1};
    std::atomic<int32_t> completedFrame{0};
    MetalFrameClock clock{&frameCounter, &completedFrame};
    RetiredScratchChunks retired;
    MetalScratchBuffer scratch{0, 4 << 20, 16, 4, clock, retired};
    ConstantBufferStateMetal state{scratch, {}};
};

TEST_F(ConstantValueMetalTest, ValuesAreStoredInTheTypeTheShaderDeclares)
{
    struct Case
    {
        int32_t type;
        std::vector<float> values;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {kShaderParamBool, {0.0f, -0.5f}, {0, 1}},
        {kShaderParamInt, {2.9f, -2.9f}, {2, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF}},
        {kShaderParamUInt, {7.5f}, {7, 0, 0, 0}},
        {4, {70000.0f, -2.0f}, {0x70, 0x11, 0xFE, 0xFF}},   // short: the low 16 bits
        {kShaderParamHalf, {1.0f, -2.0f}, {0x00, 0x3C, 0x00, 0xC0}},
        {kShaderParamFloat, {1.0f}, {0, 0, 0x80, 0x3F}},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> clear(16, 0xAA);
        state.Write(0, 0, clear.data(), 16);
        SetConstantValue(state, 0, c.type, 0, c.values.data(), uint32_t(c.values.size()));
        std::vector<uint8_t> expected = c.bytes;
        expected.resize(16, 0xAA);
        EXPECT_EQ(expected, Bytes(16)) << c.type;
    }
    SetConstantValue(state, -1, kShaderParamFloat, 0, cases[0].values.data(), 1);   // no binding: nothing
}

TEST_F(ConstantValueMetalTest, LargeIntArraysConvertAndRecordsWriteByColumnCount)
{
    std::vector<float> many(600);
    for (size_t i = 0; i < many.size(); ++i)
        many[i] = float(i) + 0.5f;
    SetConstantValue(state, 0, kShaderParamInt, 0, many.data(), 600);
    int32_t last;
    std::memcpy(&last, state.BindingContents(0) + 599 * 4, 4);
    EXPECT_EQ(599, last);

    // A two-column value takes the first two of its four packed floats.
    dynamic_array<GpuProgramValueParam> list(kMemShader);
    list.push_back({1, 3000, 0, kShaderParamFloat, 1, 2, 0});
    ParamsBlockWriter block;
    block.Record(0, 1);
    for (float value : {5.0f, 6.0f, 7.0f, 8.0f})
        block.Float(value);
    block.EndRun();
    block.Word(0x12345678);   // what follows the run
    const uint8_t* after = WriteValueRecords(state, 0, list, block.bytes.data(), block.bytes.data() + block.bytes.size());
    ASSERT_EQ(block.bytes.data() + block.bytes.size() - 4, after);
    float written[4];
    std::memcpy(written, state.BindingContents(0) + 3000, 16);
    EXPECT_EQ(5.0f, written[0]);
    EXPECT_EQ(6.0f, written[1]);
    EXPECT_EQ(0.0f, written[2]);
}

TEST_F(ProgramParametersMetalTest, SheetPropertiesReachTheBoundProgramsConstants)
{
    Bind({});
    ShaderPropertySheet sheet(kMemShader);
    sheet.SetVector(11, Vector4f(5.0f, 6.0f, 7.0f, 8.0f));   // the float4's name
    device->SetShaderPropertiesCopied(sheet);
    EXPECT_EQ((std::vector<float>{5.0f, 6.0f, 7.0f, 8.0f}), ReadFloats(0, 4));

    // An empty sheet does not open a pass for nothing.
    device->SubmitMetalCommandsAndWait(0);
    ASSERT_FALSE(device->GetCommandContext().IsPassOpen());
    device->SetShaderPropertiesCopied(ShaderPropertySheet(kMemShader));
    EXPECT_FALSE(device->GetCommandContext().IsPassOpen());
}
