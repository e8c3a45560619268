#include <gtest/gtest.h>
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/testing/RecordingGfxDevice.h"
#include "engine/shaders/GpuProgramParameters.h"
#include "engine/shaders/ShaderPropertyName.h"

TEST(GpuProgramParameters, FinalizeOrdersFloatsVectorsMatricesAndSizesTheStream)
{
    GpuProgramParameters parameters;
    dynamic_array<int32_t> used(kMemShader);
    parameters.AddMatrixParam("_Matrix", 0, 0, kShaderParamFloat, 4, 4, -1, -1, 0, &used);
    parameters.AddValueParam("_Vector3", 64, 0, kShaderParamFloat, 3, -1, -1, &used);
    parameters.AddValueParam("_Float", 80, 0, kShaderParamFloat, 1, -1, -1, &used);
    parameters.AddValueParam("_Float", 84, 0, kShaderParamFloat, 1, -1, -1, &used);   // used once in the list
    parameters.AddValueParam("_Time", 88, 0, kShaderParamFloat, 4, -1, -1, &used);     // built-ins are not listed
    parameters.values.erase(parameters.values.begin() + 3, parameters.values.end());
    parameters.Finalize();
    ASSERT_EQ(3u, parameters.values.size());
    EXPECT_EQ(GetShaderPropertyID("_Float"), parameters.values[0].name);
    EXPECT_EQ(GetShaderPropertyID("_Vector3"), parameters.values[1].name);
    EXPECT_EQ(GetShaderPropertyID("_Matrix"), parameters.values[2].name);
    EXPECT_EQ(1u, parameters.floatCount);
    EXPECT_EQ(1u, parameters.vectorCount);
    EXPECT_EQ(1u, parameters.matrixCount);
    EXPECT_EQ(3u, used.size());
    EXPECT_TRUE(std::is_sorted(used.begin(), used.end()));
    // 12 + group (4 + 8 + 20 + 68)
    EXPECT_EQ(12 + 100, parameters.preparedSize);

    parameters.constantBuffers.resize_initialized(2);
    parameters.constantBuffers[0].usage = 1;
    parameters.AddValueParam("_InCB", 0, 0, kShaderParamFloat, 4, 0, -1, nullptr);
    parameters.AddValueParam("_Array", 16, 0, kShaderParamFloat, 4, 1, -1, nullptr);
    parameters.constantBuffers[1].values.back().arraySize = 3;
    parameters.AddBufferParam("_Buf", 0, nullptr);
    parameters.AddTextureParam("_Tex", 0, -1, false, 2, nullptr);
    parameters.AddSampler(5, 1);
    parameters.Finalize();
    EXPECT_EQ(12 + 16 + 8 + 20 + 100 + 4 + (4 + 4 + 16 * 3), parameters.preparedSize);
}

TEST(GpuProgramParameters, PerDrawMatricesAreRecordedApart)
{
    GpuProgramParameters parameters;
    dynamic_array<int32_t> used(kMemShader);
    parameters.constantBuffers.resize_initialized(1);
    parameters.constantBuffers[0].name = 77;
    parameters.constantBuffers[0].size = 256;
    parameters.AddMatrixParam("reder_ObjectToWorld", 0, 0, kShaderParamFloat, 4, 4, 0, -1, 0, &used);
    parameters.AddMatrixParam("reder_MatrixVP", 64, 0, kShaderParamFloat, 4, 4, -1, -1, 0, &used);
    parameters.AddMatrixParam("_World2Object", 128, 0, kShaderParamFloat, 3, 4, -1, -1, 1, &used);
    EXPECT_EQ(0, parameters.perDrawMatrices[0].index);
    EXPECT_EQ((int64_t(256) << 32) | 77, parameters.perDrawMatrices[0].bufferKey);
    EXPECT_EQ(3, parameters.perDrawMatrices[1].rowCount);
    EXPECT_EQ(64, parameters.perDrawMatrices[5].index);
    EXPECT_EQ(0, parameters.perDrawMatrices[5].bufferKey);
    EXPECT_TRUE(parameters.constantBuffers[0].values.empty());
    ASSERT_EQ(1u, parameters.values.size());
    EXPECT_EQ(GetShaderPropertyID("reder_MatrixVP"), parameters.values[0].name);
    EXPECT_TRUE(used.empty());   // a built-in matrix name
    EXPECT_EQ(-1, parameters.perDrawMatrices[2].index);

    LogCapture capture;
    parameters.AddValueParam("_Nowhere", 0, 0, kShaderParamFloat, 4, 3, -1, nullptr);
    parameters.AddValueParam("_NoStruct", 0, 0, kShaderParamFloat, 4, 0, 2, nullptr);
    parameters.AddValueParam("_TooLong", 0, 0x10000, kShaderParamFloat, 4, -1, -1, nullptr);
    parameters.AddMatrixParam("_Negative", 0, -1, kShaderParamFloat, 4, 4, -1, -1, 0, nullptr);
    EXPECT_EQ(4u, capture.Count());
    EXPECT_EQ(1u, parameters.values.size());
}

TEST(GpuProgramParameters, ProgramTypesFollowTheRenderer)
{
    RecordingGfxDevice device;
    SetGfxDevice(&device);
    SetRealGfxDevice(&device);
    SetGpuProgramFactory([](int32_t type, const char*) -> GpuProgram* { return new GpuProgram(type); });
    GpuProgramCreateInfo info;
    info.vertexInputMask = 5;
    const uint8_t code[] = {1, 2, 3};

    device.SetRendererCode(kGfxRendererNull);
    for (int type = 0; type < 30; ++type)
        EXPECT_EQ(0, IsGpuProgramTypeSupported(type)) << type;
    LogCapture capture;
    EXPECT_EQ(nullptr, CreateGpuProgram(13, code, 3, info));
    EXPECT_TRUE(capture.HasMessage("GpuProgram creation error: shader program type is unrecognised. You might have a precompiled shader asset from an old Reder version."));
    EXPECT_EQ(LogType::Warning, capture.Records()[0].type);
    capture.Clear();
    EXPECT_EQ(nullptr, CreateGpuProgram(23, code, 3, info));
    EXPECT_EQ(nullptr, CreateGpuProgram(12, code, 3, info));
    EXPECT_EQ(0u, capture.Count());

    device.SetRendererCode(kGfxRendererMetal);
    EXPECT_EQ(1, IsGpuProgramTypeSupported(13));
    EXPECT_EQ(0, IsGpuProgramTypeSupported(24));
    EXPECT_EQ(0, IsGpuProgramTypeSupported(30));
    GpuProgram* dummy = CreateGpuProgram(23, nullptr, 0, info);
    ASSERT_NE(nullptr, dummy);
    EXPECT_NE(nullptr, dynamic_cast<GpuProgramDummyMetal*>(dummy));
    EXPECT_TRUE(dummy->IsSupported());
    EXPECT_EQ(5, dummy->vertexInputMask);
    device.DestroyGpuProgram(dummy);

    device.SetRendererCode(kGfxRendererOpenGLES3x);
    EXPECT_EQ(1, IsGpuProgramTypeSupported(5));
    EXPECT_EQ(nullptr, CreateGpuProgram(5, code, 3, info));
    GetGraphicsCaps().gles.glslProgramTypes[0] = 5;
    GetGraphicsCaps().gles.glslProgramTypeCount = 1;
    EXPECT_EQ(0, IsGpuProgramTypeSupported(5));
    GpuProgram* glsl = CreateGpuProgram(5, code, 3, info);
    ASSERT_NE(nullptr, glsl);
    EXPECT_EQ(5, glsl->GetType());
    device.DestroyGpuProgram(glsl);

    ResetGraphicsCaps();
    SetGpuProgramFactory(nullptr);
    SetRealGfxDevice(nullptr);
    SetGfxDevice(nullptr);
}
