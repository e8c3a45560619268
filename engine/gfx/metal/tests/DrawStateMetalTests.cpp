#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/metal/tests/MetalTestSupport.h"

class DrawStateMetalTest : public MetalDeviceTest
{
protected:
    static bool Sent(const std::string& prefix)
    {
        const std::vector<std::string> calls = MetalStandInEncoderCalls();
        return std::any_of(calls.begin(), calls.end(), [&](const std::string& call) { return call.rfind(prefix, 0) == 0; });
    }
    // Opens a pass on the back buffer and forgets what it sent.
    void OpenPass()
    {
        device->BeforeDrawCall();
        MetalStandInClearRecords();
    }
    MTLDepthStencilDescriptor DescriptorOf(const DeviceDepthState* depth, const DeviceStencilState* stencil)
    {
        GfxDeviceMetalBase::DepthStencilKey key{};
        key.depth = depth;
        key.stencil = stencil;
        key.passHasDepth = 1;
        key.passHasStencil = 1;
        return device->GetDepthStencilState(key)->descriptor();
    }
};

TEST_F(DrawStateMetalTest, DepthCompareIsReversedAndStencilCompareIsNot)
{
    const DeviceDepthState* depth = device->CreateDepthState(GfxDepthState{1, 2});
    EXPECT_EQ(depth, device->CreateDepthState(GfxDepthState{1, 2}));
    GfxStencilState stencilDesc;
    stencilDesc.enabled = 1;
    stencilDesc.front[0] = 2;   // less
    stencilDesc.back[0] = 0;    // disabled: no back face at all
    const DeviceStencilState* stencil = device->CreateStencilState(stencilDesc);

    const MTLDepthStencilDescriptor descriptor = DescriptorOf(depth, stencil);
    EXPECT_EQ(MTLCompareFunctionGreater, descriptor.depthCompareFunction);
    EXPECT_TRUE(descriptor.depthWriteEnabled);
    ASSERT_TRUE(descriptor.hasFrontFaceStencil);
    EXPECT_EQ(MTLCompareFunctionLess, descriptor.frontFaceStencil.stencilCompareFunction);
    EXPECT_FALSE(descriptor.hasBackFaceStencil);
    EXPECT_EQ("DepthState", descriptor.label);
}

TEST_F(DrawStateMetalTest, StatesAreSentOnlyWhenChanged)
{
    const DeviceDepthState* depth = device->CreateDepthState(GfxDepthState{1, 4});
    const DeviceStencilState* stencil = device->CreateStencilState(GfxStencilState{});
    OpenPass();
    device->SetDepthState(depth);
    device->SetStencilState(stencil, 3);
    device->ApplyDepthStencilAndRasterState();
    EXPECT_TRUE(Sent("setDepthStencilState:"));
    EXPECT_TRUE(Sent("setStencilReferenceValue: 3"));

    struct Case
    {
        const char* name;
        std::function<void()> change;
        bool dirty;
    };
    const Case cases[] = {
        {"same depth object", [&] { device->SetDepthState(device->CreateDepthState(GfxDepthState{1, 4})); }, false},
        {"same stencil and reference", [&] { device->SetStencilState(stencil, 3); }, false},
        {"same stencil, new reference", [&] { device->SetStencilState(stencil, 4); }, true},
        {"another depth object", [&] { device->SetDepthState(device->CreateDepthState(GfxDepthState{0, 4})); }, true},
    };
    for (const Case& c : cases)
    {
        c.change();
        EXPECT_EQ(c.dirty, device->IsDepthStencilDirty()) << c.name;
        device->ApplyDepthStencilAndRasterState();
    }
}

TEST_F(DrawStateMetalTest, APassWithoutDepthGetsOnlyTheStencilReference)
{
    RenderSurfaceBase* color = device->CreateRenderColorSurface(0, 8, 8, 1, 1, 2, kColorFormatForTest, 0);
    GfxRenderTargetSetup setup{};
    setup.color[0] = color;
    setup.colorCount = 1;
    setup.cubemapFace = -1;
    device->SetRenderTargetsMetal(setup, nullptr);
    device->SetDepthState(device->CreateDepthState(GfxDepthState{1, 2}));
    OpenPass();
    device->ApplyDepthStencilAndRasterState();
    EXPECT_FALSE(Sent("setDepthStencilState:"));
    EXPECT_TRUE(Sent("setStencilReferenceValue:"));
    device->EndCurrentRenderPass(false);
    device->DestroyRenderSurface(color);
}

TEST_F(DrawStateMetalTest, RasterStateAddsTheGlobalBiasNegatedAndFollowsTheSwitches)
{
    GfxRasterState raster;
    raster.cullMode = 1;
    raster.depthBias = 1;
    raster.slopeDepthBias = 0.25f;
    raster.depthClip = 0;
    device->SetRasterState(device->CreateRasterState(raster));
    device->SetGlobalDepthBias(0.5f, 0.0f);
    OpenPass();
    device->ApplyDepthStencilAndRasterState();
    const std::vector<std::string> sent = MetalStandInEncoderCalls();
    for (const char* call : {"setCullMode: 1", "setFrontFacingWinding: 0", "setDepthBias:slopeScale:clamp: -1.5 -0.25 0", "setDepthClipMode: 1",
                             "setTriangleFillMode: 0"})
        EXPECT_NE(sent.end(), std::find(sent.begin(), sent.end(), call)) << call;

    // A forced cull mode, a flipped projection and wireframe reach the encoder at the next draw.
    MetalStandInClearRecords();
    device->SetForcedCullMode(0);
    device->SetInvertProjection(true);
    device->SetWireframe(true);
    device->ApplyDepthStencilAndRasterState();
    EXPECT_TRUE(Sent("setCullMode: 0"));
    EXPECT_TRUE(Sent("setFrontFacingWinding: 1"));
    EXPECT_TRUE(Sent("setTriangleFillMode: 1"));
    MetalStandInClearRecords();
    device->SetWireframe(true);   // unchanged
    device->ApplyDepthStencilAndRasterState();
    EXPECT_FALSE(Sent("setTriangleFillMode:"));
    device->SetInvertProjection(false);
}

TEST_F(DrawStateMetalTest, ForcedCullAndGlobalBiasChangeTheBuiltinState)
{
    auto builtinStateChanged = [&] {
        GfxDeviceState state;
        device->SaveDeviceState(state);
        return state.stateDirty;
    };
    auto settle = [&] {
        GfxDeviceState state;
        device->SaveDeviceState(state);
        state.stateDirty = false;
        device->RestoreDeviceState(state);
    };
    settle();
    device->SetForcedCullMode(2);
    EXPECT_TRUE(builtinStateChanged());
    EXPECT_TRUE(device->IsRasterStateDirty());
    settle();
    device->SetForcedCullMode(2);   // unchanged
    EXPECT_FALSE(builtinStateChanged());
    device->SetGlobalDepthBias(0.0f, 0.0f);   // unchanged values still count
    EXPECT_TRUE(builtinStateChanged());
    device->SetForcedCullMode(-1);
}

TEST_F(DrawStateMetalTest, EqualDescriptionsGiveOneDeviceStateOfEachKind)
{
    GfxBlendState blend{};
    const DeviceBlendState* first = device->CreateBlendState(blend);
    EXPECT_EQ(first, device->CreateBlendState(blend));
    blend.alphaToMask = true;
    EXPECT_NE(first, device->CreateBlendState(blend));
    EXPECT_TRUE(device->CreateBlendState(blend)->sourceState.alphaToMask);

    GfxDepthState depth{};
    EXPECT_EQ(device->CreateDepthState(depth), device->CreateDepthState(depth));
    depth.depthWrite = 0;
    EXPECT_EQ(0, device->CreateDepthState(depth)->sourceState.depthWrite);
    GfxStencilState stencil{};
    stencil.readMask = 7;
    EXPECT_EQ(device->CreateStencilState(stencil), device->CreateStencilState(stencil));
    GfxRasterState raster{};
    raster.cullMode = 0;
    EXPECT_EQ(device->CreateRasterState(raster), device->CreateRasterState(raster));
    EXPECT_NE(device->CreateRasterState(raster), device->CreateRasterState(GfxRasterState{}));
}

TEST_F(DrawStateMetalTest, DisablingTheScissorSendsTheWholeTargetFirst)
{
    OpenPass();
    device->SetScissorRect(RectInt{2, 4, 10, 20});
    EXPECT_TRUE(Sent("setScissorRect: 2 24 10 20"));
    MetalStandInClearRecords();
    // The test device's back buffer is 64 by 48.
    device->DisableScissor();
    EXPECT_TRUE(Sent("setScissorRect: 0 0 64 48"));
    EXPECT_EQ((RectInt{0, 0, 64, 48}), device->GetScissorRect());
    EXPECT_FALSE(device->IsScissorEnabled());

    // While disabled neither a new rectangle nor a new pass sends one.
    MetalStandInClearRecords();
    device->SetViewport(RectInt{0, 0, 8, 8});
    device->SubmitMetalCommandsAndWait(0);
    device->BeforeDrawCall();
    EXPECT_TRUE(Sent("setViewport:"));
    EXPECT_FALSE(Sent("setScissorRect:"));
}

TEST_F(DrawStateMetalTest, StencilOperationsAreMetalsAndUnknownOnesKeep)
{
    GfxStencilState stencilDesc;
    stencilDesc.enabled = 1;
    // Compare always; pass replace, fail decrement-wrap, depth-fail out of range.
    const uint8_t face[4] = {8, 2, 7, 9};
    std::copy(face, face + 4, stencilDesc.front);
    const MTLDepthStencilDescriptor descriptor = DescriptorOf(nullptr, device->CreateStencilState(stencilDesc));
    ASSERT_TRUE(descriptor.hasFrontFaceStencil);
    EXPECT_EQ(MTLCompareFunctionAlways, descriptor.frontFaceStencil.stencilCompareFunction);
    EXPECT_EQ(MTLStencilOperationReplace, descriptor.frontFaceStencil.depthStencilPassOperation);
    EXPECT_EQ(MTLStencilOperationDecrementWrap, descriptor.frontFaceStencil.stencilFailureOperation);
    EXPECT_EQ(MTLStencilOperationKeep, descriptor.frontFaceStencil.depthFailureOperation);
    EXPECT_EQ(MTLCompareFunctionAlways, descriptor.depthCompareFunction) << "no depth object: no test";
}
