// The custom render texture manager over test records: fake material and target services that
// log what they are asked, draws counted on the recording device.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/testing/RecordingGfxDevice.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/textures/CustomRenderTextureManager.h"

namespace
{
std::vector<std::string> s_Calls;
std::vector<int> s_Blits;

void* CreateBlit()
{
    static int s_Blit;
    return &s_Blit;
}
void SetVector(void*, int32_t, const Vector4f&) {}
void SetTexture(void*, int32_t, Texture*) {}
void SetVectorArray(void*, int32_t, const Vector4f*, int count)
{
    s_Calls.push_back("vectors " + std::to_string(count));
}
void SetFloatArray(void*, int32_t, const float*, int count)
{
    s_Calls.push_back("floats " + std::to_string(count));
}
bool ApplyPass(void*, int)
{
    return true;
}
void Blit(void*) {}
void SetActiveTarget(CustomRenderTextureData& texture, bool, int face, int slice)
{
    s_Calls.push_back("target " + std::to_string(texture.instanceID) + " face " + std::to_string(face) + " slice " + std::to_string(slice));
}
void* GetActiveTarget()
{
    return nullptr;
}
void RestoreTarget(void*) {}
void CopySecond(CustomRenderTextureData&) {}

class CustomRenderTextureManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!IsShaderPropertyNameTableCreated())
            CreateShaderPropertyNameTable();
        SetGfxDevice(&device);
        CustomRenderTextureServices services;
        services.createBlitMaterial = &CreateBlit;
        services.setVector = &SetVector;
        services.setTexture = &SetTexture;
        services.setVectorArray = &SetVectorArray;
        services.setFloatArray = &SetFloatArray;
        services.applyPass = &ApplyPass;
        services.blit = &Blit;
        services.setActiveTarget = &SetActiveTarget;
        services.getActiveTarget = &GetActiveTarget;
        services.restoreActiveTarget = &RestoreTarget;
        services.copySecondBuffer = &CopySecond;
        SetCustomRenderTextureServices(services);
        s_Calls.clear();
    }
    void TearDown() override
    {
        SetCustomRenderTextureServices(CustomRenderTextureServices());
        SetGfxDevice(nullptr);
    }
    // A texture with one zone over all of it, drawn by a material.
    CustomRenderTextureData Make(int id, int dimension = 2, int depth = 1)
    {
        CustomRenderTextureData texture;
        texture.instanceID = id;
        texture.width = texture.height = 16;
        texture.depth = depth;
        texture.dimension = dimension;
        texture.updateMaterial = &material;
        texture.m_ZoneCenters = {Vector4f(0.5f, 0.5f, 0.5f, 0)};
        texture.m_ZoneSizesAndRotations = {Vector4f(1, 1, 1, 0)};
        texture.m_ZonePrimitiveIDs = {0};
        texture.m_ZoneBatches = {CustomRenderTextureZoneRun{0, 1, -1, false}};
        return texture;
    }
    size_t Draws() const { return device.TraceOf({"DrawProcedural"}).size(); }
    std::vector<std::string> Targets() const
    {
        std::vector<std::string> targets;
        for (const std::string& call : s_Calls)
            if (call.rfind("target", 0) == 0)
                targets.push_back(call);
        return targets;
    }

    RecordingGfxDevice device;
    CustomRenderTextureManager manager;
    int material = 0;
};

TEST_F(CustomRenderTextureManagerTest, RunsOncePerFrameUnlessForced)
{
    CustomRenderTextureData texture = Make(1);
    manager.AddTexture(&texture);
    manager.SetUpdateEveryFrame(&texture, true);
    manager.Update(1, 0.016f, false);
    manager.Update(1, 0.016f, false);
    EXPECT_EQ(texture.updateCount, 1);
    manager.Update(1, 0.016f, true);
    EXPECT_EQ(texture.updateCount, 2);
    EXPECT_EQ(device.TraceOf({"DrawProcedural"}).front(), "DrawProcedural(0, 6, 1)");
    // Each zone draw counts once in the frame statistics.
    EXPECT_EQ(uint64_t(device.GetFrameStats().drawCalls), uint64_t(Draws()));
}

TEST_F(CustomRenderTextureManagerTest, PeriodicTextureUpdatesEveryThirtiethFrameAtSixtyFps)
{
    CustomRenderTextureData texture = Make(1);
    texture.updateMode = 1;
    texture.updatePeriod = 0.5f;
    manager.AddTexture(&texture);
    manager.SetUpdateEveryFrame(&texture, true);
    std::vector<int> updatedFrames;
    for (int frame = 1; frame <= 90; ++frame)
    {
        const int before = texture.updateCount;
        manager.Update(frame, 1.0f / 60.0f, false);
        if (texture.updateCount != before)
            updatedFrames.push_back(frame);
    }
    EXPECT_EQ(updatedFrames, (std::vector<int>{30, 60, 90}));
    // A periodic texture takes no requests.
    manager.RequestUpdate(&texture, 2);
    manager.Update(91, 1.0f / 60.0f, false);
    EXPECT_EQ(texture.updateCount, 3);
}

TEST_F(CustomRenderTextureManagerTest, RequestedUpdatesDrawEachTime)
{
    CustomRenderTextureData texture = Make(1);
    manager.AddTexture(&texture);
    manager.RequestUpdate(&texture, 3);
    manager.Update(1, 0.016f, false);
    EXPECT_EQ(texture.updateCount, 3);
    EXPECT_EQ(Draws(), 3u);
    // Requests are used up.
    manager.Update(2, 0.016f, false);
    EXPECT_EQ(texture.updateCount, 3);
}

TEST_F(CustomRenderTextureManagerTest, TargetsFollowTheFaceMaskAndTheZoneSlices)
{
    CustomRenderTextureData cube = Make(1, 4);
    cube.cubemapFaceMask = 0b000101;
    CustomRenderTextureData volume = Make(2, 3, 8);
    volume.updateZones.push_back({Vector3f(0.5f, 0.5f, 0.5f), Vector3f(1, 1, 0.25f)});
    CustomRenderTextureData outside = Make(3, 3, 8);
    outside.updateZones.push_back({Vector3f(0.5f, 0.5f, -0.5f), Vector3f(1, 1, 3.0f)}); // slices -16 .. 8
    for (CustomRenderTextureData* texture : {&cube, &volume, &outside})
    {
        manager.AddTexture(texture);
        manager.RequestUpdate(texture, 1);
    }
    manager.Update(1, 0.016f, false);
    std::vector<std::string> expected = {"target 1 face 0 slice 0", "target 1 face 2 slice 0", "target 2 face -1 slice 3",
                                         "target 2 face -1 slice 4"};
    for (int slice = 0; slice < 8; ++slice)
        expected.push_back("target 3 face -1 slice " + std::to_string(slice));
    EXPECT_EQ(Targets(), expected);
}

TEST_F(CustomRenderTextureManagerTest, TextureReadingAnotherIsUpdatedAfterIt)
{
    CustomRenderTextureData reader = Make(1);
    CustomRenderTextureData middle = Make(2);
    CustomRenderTextureData source = Make(3);
    CustomRenderTextureData plain = Make(4);
    reader.dependencies = {2};
    middle.dependencies = {3};
    source.dependencies = {99}; // reads a texture outside the list
    for (CustomRenderTextureData* texture : {&reader, &middle, &source, &plain})
    {
        manager.AddTexture(texture);
        manager.RequestUpdate(texture, 1);
    }
    manager.Update(1, 0.016f, false);
    const std::vector<std::string> expected = {"target 4 face -1 slice 0", "target 3 face -1 slice 0", "target 2 face -1 slice 0",
                                               "target 1 face -1 slice 0"};
    EXPECT_EQ(Targets(), expected);
}

TEST_F(CustomRenderTextureManagerTest, DeviceRecreationResetsZonesAndRequestsOneInitialisationAndUpdate)
{
    CustomRenderTextureData texture = Make(1);
    manager.AddTexture(&texture);
    manager.OnDeviceRecreated();
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"vectors 16", "vectors 16", "floats 16"}));
    s_Calls.clear();
    manager.Update(1, 0.016f, false);
    EXPECT_EQ(texture.updateCount, 1);
    // One clear to the initialisation colour, then one update draw.
    EXPECT_EQ(device.TraceOf({"Clear"}).size(), 1u);
    EXPECT_EQ(Draws(), 1u);
}

TEST_F(CustomRenderTextureManagerTest, TheSharedManagerReinitialisesItsTexturesWhenTheDeviceStartsAgain)
{
    CreateCustomRenderTextureManager();
    CustomRenderTextureManager& shared = *GetCustomRenderTextureManager();
    CustomRenderTextureData texture = Make(1);
    shared.AddTexture(&texture);
    GraphicsCaps caps;
    caps.FinalizeCaps(kGfxRendererNull, 0);
    shared.Update(1, 0.016f, false);
    EXPECT_EQ(texture.updateCount, 1);
    EXPECT_EQ(device.TraceOf({"Clear"}).size(), 1u);

    // Once the manager is gone, a device start reaches nothing.
    shared.RemoveTexture(&texture);
    DestroyCustomRenderTextureManager();
    caps.FinalizeCaps(kGfxRendererNull, 0);
    EXPECT_EQ(GetCustomRenderTextureManager(), nullptr);
}
}
