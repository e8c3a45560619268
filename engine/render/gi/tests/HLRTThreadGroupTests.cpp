#include <gtest/gtest.h>
#include <atomic>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/render/gi/HLRTThreadGroup.h"

TEST(GIWorkerThreads, CountFollowsTheCPUShare)
{
    struct Case
    {
        int32_t cpus, percent, expected;
    };
    const Case cases[] = {{1, 0, 1}, {1, 100, 1}, {1, 150, 1}, {8, 100, 8}, {8, 30, 2}, {8, 0, 1}, {8, -20, 1}, {8, 150, 8}, {4, 50, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(ComputeGIWorkerThreadCount(c.cpus, c.percent), c.expected) << c.cpus << " CPUs at " << c.percent << " %";
}

namespace
{
// The albedo and emission a system solves with, as the engine hands them over (null: unchanged).
void SendMaterials(Enlighten::MultithreadCpuUpdateManager& manager, const Geo::GeoGuid& guid, const Enlighten::AlbedoBuffer* albedo,
    const Enlighten::EmissiveBuffer* emission)
{
    Enlighten::SystemAlbedoData data;
    data.albedoBuffer = albedo;
    data.emissiveBuffer = emission;
    manager.EnqueueCommand(Enlighten::SetParameterCommand<Enlighten::BaseSystem, Enlighten::SystemAlbedoData>{guid, &Enlighten::BaseSystem::SetAlbedoData, data});
}

// One texel a system, so each solve is visible.
class TexelTexture final : public Enlighten::IGpuTexture, public Enlighten::IGpuTextureUpdater
{
public:
    Enlighten::IGpuTextureUpdater* GetTextureUpdater() override { return this; }
    void Release() override {}
    uint8_t* GetPixels() override { return texel; }
    int32_t GetRowPitch() override { return 4; }
    bool IsFormat(int32_t code) override { return code == Enlighten::kTextureFormatRGBA8; }
    uint8_t texel[4] = {0, 0, 0, 0};
};
} // namespace

TEST(GIWorkerThreads, EveryWorkerRunsItsShareAndExecuteWaitsForAll)
{
    LogCapture quiet;
    HLRTThreadGroup group(3);
    group.Stop();   // never started: nothing to join
    group.Restart();
    EXPECT_NE(quiet.ConsoleText().find("Setting up 3 worker threads for Enlighten.\n"), std::string::npos);

    Enlighten::MultithreadCpuUpdateManager manager({Enlighten::kOutputFormatRGBM, 1, 0, 4, &group, -1});
    Enlighten::InputWorkspace workspace{};
    Enlighten::RadSystemCore core{};
    core.outputWidth = core.outputHeight = 1;
    std::vector<TexelTexture> textures(7);
    for (uint64_t i = 0; i < 7; ++i)
    {
        workspace.guid = {i, 1};
        Enlighten::BaseSystem* system = manager.AllocateSystem(&workspace, nullptr, 1);
        system->SetSolutionSpaces(manager.AllocateSolutionSpace(&core, &textures[i], nullptr, Enlighten::kOutputFormatRGBM));
        manager.EnqueueAddSystem(system);
        const Enlighten::EmissiveBuffer emission{{1.0f, 1.0f, 1.0f}};
        SendMaterials(manager, system->guid, nullptr, &emission);
    }
    for (int round = 0; round < 3; ++round)
    {
        manager.EnqueueRefresh();
        manager.UpdateStep();
        EXPECT_FALSE(manager.AnySystemPendingUpdate());
    }
    for (uint64_t i = 0; i < 7; ++i)
    {
        EXPECT_TRUE(manager.IsSystemConverged({i, 1}));
        EXPECT_EQ(textures[i].texel[3], 51);   // RGBM: 1.0 in range 5
    }
    manager.Stop();
    group.Stop();
    group.Stop();
}
