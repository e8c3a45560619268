#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/gles/DeviceStateGLES.h"
#include "engine/gfx/gles/GraphicsCapsGLES.h"
#include "engine/gfx/gles/RenderSurfaceGLES.h"
#include "engine/gfx/gles/testing/GLCallRecorder.h"
#include "engine/gfx/gles/tests/GLESDeviceTestSupport.h"
#include "engine/gfx/gles/tests/GLESTestSupport.h"

namespace
{
// A device on Mesa whose GL calls are recorded from the start of each test.
class StateObjectsOnMesa : public DeviceOnMesa
{
protected:
    void SetUp() override
    {
        DeviceOnMesa::SetUp();
        if (device == nullptr)
            return;
        recorder = std::make_unique<GLCallRecorder>(device->GetApi());
        GetGLCallLog().Clear();
    }
    void TearDown() override
    {
        recorder.reset();
        DeviceOnMesa::TearDown();
    }
    static GfxBlendState AlphaBlending()
    {
        GfxBlendState blend;
        blend.targets[0].sourceBlend = 5;        // source alpha
        blend.targets[0].destinationBlend = 10;  // one minus source alpha
        return blend;
    }
    size_t Calls(const char* name) const { return GetGLCallLog().Count(name); }

    std::unique_ptr<GLCallRecorder> recorder;
};

TEST_F(StateObjectsOnMesa, EqualDescriptionsGiveOneObjectAndMakingOneCallsNoGL)
{
    GfxBlendState masked = AlphaBlending();
    const DeviceBlendState* first = device->CreateBlendState(AlphaBlending());
    EXPECT_EQ(device->CreateBlendState(AlphaBlending()), first);
    masked.targets[3].writeMask = 7;
    EXPECT_NE(device->CreateBlendState(masked), first);
    const GfxRasterState raster{0, 3, 1.5f, 1, {}};
    EXPECT_EQ(device->CreateRasterState(raster), device->CreateRasterState(raster));
    EXPECT_EQ(GetGLCallLog().calls.size(), 0u);
}

TEST_F(StateObjectsOnMesa, AFirstWriteMaskOfZeroBindsTheNoColourState)
{
    GfxBlendState noColor = AlphaBlending();
    noColor.targets[0].writeMask = 0;
    device->SetBlendState(device->CreateBlendState(noColor));
    EXPECT_EQ(device->GetState().currentBlendState, device->GetState().noColorWriteBlendState);
    const std::vector<GLCall> masks = GetGLCallLog().Of("glColorMask");
    ASSERT_EQ(masks.size(), 1u);
    EXPECT_EQ(masks[0].args, (std::vector<int64_t>{0, 0, 0, 0}));
    EXPECT_EQ(Calls("glBlendFuncSeparate"), 0u) << "the no-colour state does not blend";
}

TEST_F(StateObjectsOnMesa, WithZeroMaskEmulationTheNoColourStateBlendsZeroOneWithEveryChannel)
{
    GraphicsCapsGLES caps = GetGraphicsCapsGLES();
    caps.emulateZeroColorWriteMask = true;
    InitDeviceState(device->GetState(), caps);
    const GfxBlendTarget& target = device->GetState().noColorWriteBlendState->sourceState.targets[7];
    EXPECT_EQ(target.writeMask, 15);
    EXPECT_EQ((std::vector<int>{target.sourceBlend, target.destinationBlend, target.sourceBlendAlpha, target.destinationBlendAlpha}),
              (std::vector<int>{0, 1, 0, 1}));

    GfxBlendState noColor = AlphaBlending();
    noColor.targets[0].writeMask = 0;
    device->SetBlendState(device->CreateBlendState(noColor));
    EXPECT_EQ(device->GetState().currentBlendState, device->GetState().noColorWriteBlendState);
    const std::vector<GLCall> factors = GetGLCallLog().Of("glBlendFuncSeparate");
    ASSERT_EQ(factors.size(), 1u);
    EXPECT_EQ(factors[0].args, (std::vector<int64_t>{GL_ZERO, GL_ONE, GL_ZERO, GL_ONE}));
    for (const GLCall& mask : GetGLCallLog().Of("glColorMask"))
        EXPECT_EQ(mask.args, (std::vector<int64_t>{1, 1, 1, 1})) << "every channel stays on";
}

TEST_F(StateObjectsOnMesa, GlobalDepthBiasAddsToTheStateBiasTruncated)
{
    device->SetGlobalDepthBias(1.5f, 0.25f);
    device->SetRasterState(device->CreateRasterState(GfxRasterState{2, 1, 2.0f, 1, {}}));
    const GfxRasterState& applied = device->GetState().currentRasterState->sourceState;
    EXPECT_EQ(applied.depthBias, 2);
    EXPECT_FLOAT_EQ(applied.slopeDepthBias, 2.25f);
    const std::vector<GLCall> offsets = GetGLCallLog().Of("glPolygonOffset");
    ASSERT_EQ(offsets.size(), 1u);
    EXPECT_EQ(offsets[0].args[1], 2);
}

TEST_F(StateObjectsOnMesa, AForcedCullChangeUnderAGlobalBiasAddsTheBiasOnceAndCanBeLifted)
{
    device->SetGlobalDepthBias(1.5f, 0.25f);
    device->SetRasterState(device->CreateRasterState(GfxRasterState{2, 1, 2.0f, 1, {}}));
    device->SetForcedCullMode(0);
    device->SetForcedCullMode(1);
    const GfxRasterState& forced = device->GetState().currentRasterState->sourceState;
    EXPECT_EQ(forced.cullMode, 1);
    EXPECT_EQ(forced.depthBias, 2);
    EXPECT_FLOAT_EQ(forced.slopeDepthBias, 2.25f);
    device->SetForcedCullMode(-1);
    EXPECT_EQ(device->GetState().currentRasterState->sourceState.cullMode, 2) << "the engine's own cull comes back";
    EXPECT_EQ(device->GetState().currentRasterState->sourceState.depthBias, 2);
}

TEST_F(StateObjectsOnMesa, AForcedCullModeBeatsARasterStateWithoutCulling)
{
    device->SetRasterState(device->CreateRasterState(GfxRasterState{0, 0, 0.0f, 1, {}}));
    ASSERT_EQ(device->GetState().currentRasterState->sourceState.cullMode, 0);
    GetGLCallLog().Clear();
    device->SetForcedCullMode(1);
    EXPECT_EQ(device->GetState().currentRasterState->sourceState.cullMode, 1);
    const std::vector<GLCall> faces = GetGLCallLog().Of("glCullFace");
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_EQ(faces[0].args[0], GL_FRONT);
    GetGLCallLog().Clear();
    device->SetRasterState(device->CreateRasterState(GfxRasterState{0, 0, 0.0f, 1, {}}));
    EXPECT_EQ(device->GetState().currentRasterState->sourceState.cullMode, 1);
    EXPECT_EQ(Calls("glCullFace") + Calls("glDisable"), 0u);
}

TEST_F(StateObjectsOnMesa, WindingCallsReachGLOnlyForChanges)
{
    device->SetUserBackfaceMode(false);
    device->SetOddNegativeScale(false);
    EXPECT_EQ(Calls("glFrontFace"), 0u);
    device->SetUserBackfaceMode(true);
    device->SetOddNegativeScale(true);
    const std::vector<GLCall> faces = GetGLCallLog().Of("glFrontFace");
    ASSERT_EQ(faces.size(), 2u);
    EXPECT_EQ(faces[0].args[0], GL_CCW);
    EXPECT_EQ(faces[1].args[0], GL_CW);
}

TEST_F(StateObjectsOnMesa, StartingToBlendIssuesEveryFactorAndEquation)
{
    device->SetBlendState(device->CreateBlendState(AlphaBlending()));
    EXPECT_EQ(Calls("glEnable"), 1u);
    EXPECT_EQ(Calls("glBlendFuncSeparate"), 1u);
    // The equations equal the ones GL already has; a state that did not blend compares nothing.
    const std::vector<GLCall> equations = GetGLCallLog().Of("glBlendEquationSeparate");
    ASSERT_EQ(equations.size(), 1u);
    EXPECT_EQ(equations[0].args, (std::vector<int64_t>{GL_FUNC_ADD, GL_FUNC_ADD}));

    GfxBlendState additive = AlphaBlending();
    additive.targets[0].destinationBlend = 1;
    GetGLCallLog().Clear();
    device->SetBlendState(device->CreateBlendState(additive));
    EXPECT_EQ(Calls("glBlendFuncSeparate"), 1u);
    EXPECT_EQ(Calls("glBlendEquationSeparate"), 0u) << "blending to blending compares values";
    EXPECT_EQ(Calls("glEnable"), 0u);
}

// A device recovering from an invalid state forgets its cached state too.
TEST_F(StateObjectsOnMesa, AfterInvalidatingOrRecoveringTheStateAnEqualStateReachesGLAgain)
{
    const DeviceDepthState* lessEqual = device->CreateDepthState(GfxDepthState{1, 4});
    const DeviceStencilState* stencil = device->CreateStencilState(GfxStencilState{1, 255, 255, 0, {3, 2, 0, 0}, {3, 2, 0, 0}});
    device->SetDepthState(lessEqual);
    device->SetStencilState(stencil, 1);
    device->SetDepthState(lessEqual);
    device->SetStencilState(stencil, 1);
    EXPECT_EQ(Calls("glDepthFunc"), 1u);
    EXPECT_EQ(Calls("glStencilMask"), 1u);

    GfxDevice& asDevice = *device;
    for (const bool recover : {false, true})
    {
        SCOPED_TRACE(recover ? "HandleInvalidState" : "InvalidateState");
        if (recover)
            EXPECT_TRUE(asDevice.HandleInvalidState());
        else
            asDevice.InvalidateState();
        GetGLCallLog().Clear();
        device->SetDepthState(lessEqual);
        device->SetStencilState(stencil, 1);
        const std::vector<GLCall> functions = GetGLCallLog().Of("glDepthFunc");
        ASSERT_EQ(functions.size(), 1u);
        EXPECT_EQ(functions[0].args[0], GL_LEQUAL);
        EXPECT_EQ(Calls("glStencilMask"), 1u);
    }
}

TEST(BlendConversionGLES, FlagsAndEnablingFollowTheOperations)
{
    BlendStateGL converted;
    GfxBlendState pass;
    ConvertBlendState(converted, pass);
    EXPECT_FALSE(converted.blendEnabled);

    GfxBlendState minimum = pass;
    minimum.targets[2].blendOp = 4;
    ConvertBlendState(converted, minimum);
    EXPECT_TRUE(converted.blendEnabled);
    EXPECT_EQ(converted.targets[2].flags, kBlendEquationMinMax);
    EXPECT_EQ(converted.targets[2].equation, GL_MAX);

    GfxBlendState softLight = pass;
    softLight.targets[0].blendOpAlpha = 29;
    ConvertBlendState(converted, softLight);
    EXPECT_EQ(converted.targets[0].flags, kBlendEquationAdvanced);
    EXPECT_EQ(converted.targets[0].equationAlpha, GL_SOFTLIGHT_KHR);

    // Values beyond the tables come from data: they translate to the first entry, never past it.
    GfxBlendState corrupt = pass;
    corrupt.targets[0].sourceBlend = 200;
    corrupt.targets[0].blendOp = 99;
    ConvertBlendState(converted, corrupt);
    EXPECT_EQ(converted.targets[0].source, GL_ZERO);
    EXPECT_EQ(converted.targets[0].equation, GL_FUNC_ADD);
}
// Drivers that must not convert into linear targets write sRGB only into sRGB surfaces and the
// back buffer, whatever was requested.
TEST_F(StateObjectsOnMesa, SRGBWritesFollowTheTargetWhereLinearTargetsRefuseThem)
{
    ASSERT_TRUE(GetGraphicsCaps().hasSRGBReadWrite);
    GetGraphicsCapsGLES().noSRGBWriteToLinearTargets = true;
    RenderSurfaceBase* linear = MakeColorSurface(device->CreateTextureID(), 16, 16);
    RenderSurfaceBase* srgb = MakeColorSurface(device->CreateTextureID(), 16, 16);
    srgb->flags |= kSurfaceSRGB;
    device->SetSRGBWrite(true);
    struct Case { RenderSurfaceBase* target; int32_t active; };
    for (Case c : {Case{linear, 0}, Case{srgb, 1}, Case{linear, 0}, Case{device->GetBackBufferColorSurface(), 1}})
    {
        device->SetRenderTargets(SetupOf(c.target));
        EXPECT_EQ(device->GetState().srgbWriteActive, c.active) << (c.target == linear ? "linear" : "sRGB or back buffer");
    }
    GetGraphicsCapsGLES().noSRGBWriteToLinearTargets = false;
    device->SetRenderTargets(SetupOf(linear));
    device->SetSRGBWrite(true);
    EXPECT_EQ(device->GetState().srgbWriteActive, 1) << "without the workaround the request holds";
    device->SetRenderTargets(SetupOf(device->GetBackBufferColorSurface(), device->GetBackBufferDepthSurface()));
    device->DestroyRenderSurface(linear);
    device->DestroyRenderSurface(srgb);
}
} // namespace
