#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <vector>
#include "engine/render/gi/EnlightenUpdateApi.h"
#include "platform/linux/enlighten/EnlightenWriter.h"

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

// Texels in memory; the kit writes a width x height rectangle at the start.
class MemoryTexture : public Enlighten::IGpuTexture, public Enlighten::IGpuTextureUpdater
{
public:
    Enlighten::IGpuTextureUpdater* GetTextureUpdater() override { return this; }
    void Release() override {}
    MemoryTexture(int32_t width, int32_t height, int32_t format) : m_Pixels(size_t(width) * height * 4), m_Pitch(width * 4), m_Format(format) {}
    uint8_t* GetPixels() override { return m_Pixels.data(); }
    int32_t GetRowPitch() override { return m_Pitch; }
    bool IsFormat(int32_t code) override { return code == m_Format; }
    uint32_t Texel(size_t i) const
    {
        uint32_t value;
        std::memcpy(&value, m_Pixels.data() + i * 4, 4);
        return value;
    }

private:
    std::vector<uint8_t> m_Pixels;
    int32_t m_Pitch;
    int32_t m_Format;
};

// Runs each task on the calling thread.
class InlineThreadGroup : public Enlighten::IThreadGroup
{
public:
    void Release() override {}
    void Restart() override {}
    void Stop() override {}
    int32_t GetThreadCount() override { return 2; }
    void Execute(Enlighten::ThreadGroupTask* tasks) override
    {
        for (int i = 0; i < 2; ++i)
            while (Enlighten::RunWorkerStep(tasks[i].workerContext, tasks[i].argument))
            {
            }
        ++executions;
    }
    int executions = 0;
};

float UnpackRGB9E5(uint32_t packed, int channel)
{
    return float((packed >> (9 * channel)) & 511) * std::ldexp(1.0f, int(packed >> 27) - 15 - 9);
}

struct SystemFiles
{
    Enlighten::InputWorkspace* workspace;
    Enlighten::RadSystemCore* core;
};

SystemFiles ReadSystem(const Geo::GeoGuid& guid, int32_t width, int32_t height)
{
    Geo::MemoryStream iws(Enlighten::WriteInputWorkspaceFile(guid, width, height, {}));
    Geo::MemoryStream rsc(Enlighten::WriteRadSystemCoreFile(guid, width, height));
    return {Enlighten::ReadInputWorkspace(iws, ~0u), Enlighten::ReadRadSystemCore(rsc, 4)};
}
// The lit colour of each input sample point, copied on the update thread: albedo times (sky plus
// each light's reach) plus emission; a point light fades to nothing at its range.
TEST(EnlightenUpdateManager, InputSamplePointsAreLitByTheSolvesLightsAtTheirPositions)
{
    InlineThreadGroup group;
    Enlighten::MultithreadCpuUpdateManager manager({Enlighten::kOutputFormatRGBM, 1, 0, 4, &group, -1});
    const std::vector<float> points = {0, 0, 0, 1, 5, 0, 0, 1, 20, 0, 0, 1};
    Geo::MemoryStream iws(Enlighten::WriteInputWorkspaceFile({6, 6}, 1, 1, points));
    Enlighten::InputWorkspace* workspace = Enlighten::ReadInputWorkspace(iws, ~0u);
    ASSERT_NE(workspace, nullptr);
    ASSERT_EQ(Enlighten::GetNumberOfPointsInInputWorkspace(workspace), 3);
    manager.EnqueueAddSystem(manager.AllocateSystem(workspace, nullptr, 1));
    const Enlighten::AlbedoBuffer albedo{{0.5f, 0.5f, 0.5f}};
    const Enlighten::EmissiveBuffer emission{{0.0f, 0.0f, 0.125f}};
    SendMaterials(manager, {6, 6}, &albedo, &emission);
    Enlighten::UpdateLightCommandGeneric<Enlighten::PointLight> light{{7, 7}, {}};
    light.light.range = 10.0f;
    light.light.colour[0] = light.light.colour[1] = light.light.colour[2] = 1.0f;
    manager.EnqueueCommand(light);

    struct Request
    {
        const Enlighten::InputWorkspace* workspace;
        Enlighten::InputLightingBuffer lighting;
        bool copied;
    };
    std::vector<float> colours(9, -1.0f);
    Request request{workspace, {{6, 6}, 3, colours.data()}, false};
    manager.EnqueueCommand(Enlighten::WorkerFunctionParameterCommand{[](const Enlighten::MultithreadCpuUpdateManager::Impl& state, void* parameter) {
        Request& r = *static_cast<Request*>(parameter);
        r.copied = Enlighten::CopyInputLighting(state, r.workspace, r.lighting);
    }, &request});
    manager.Flush();
    ASSERT_TRUE(request.copied);
    const float expected[3] = {0.5f, 0.5f * 0.25f, 0.0f};   // at the light, half its range, past it
    for (int32_t i = 0; i < 3; ++i)
    {
        float colour[3], position[3];
        ASSERT_TRUE(Enlighten::GetInputWorkspaceLitDebugPoint(workspace, &request.lighting, i, colour));
        ASSERT_TRUE(Enlighten::GetInputWorkspaceDebugPoint(workspace, i, position));
        EXPECT_FLOAT_EQ(position[0], points[size_t(i) * 4]);
        EXPECT_NEAR(colour[0], expected[i], 1e-6f) << i;
        EXPECT_NEAR(colour[2], expected[i] + 0.125f, 1e-6f) << i;
    }
    float colour[3];
    EXPECT_FALSE(Enlighten::GetInputWorkspaceLitDebugPoint(workspace, &request.lighting, 3, colour));

    // With a falloff table the lights reach by its values: half of the light at half its range.
    class HalfFalloff final : public Enlighten::InputLightFalloffTable
    {
    public:
        const float* GetValues() const override { return values; }
        void AddReference() override { ++references; }
        void Release() override { --references; }
        float values[16] = {0, 0, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
        int references = 1;
    } falloff;
    manager.EnqueueSetInputLightFalloffTable(&falloff);
    manager.EnqueueCommand(Enlighten::WorkerFunctionParameterCommand{[](const Enlighten::MultithreadCpuUpdateManager::Impl& state, void* parameter) {
        Request& r = *static_cast<Request*>(parameter);
        r.copied = Enlighten::CopyInputLighting(state, r.workspace, r.lighting);
    }, &request});
    manager.Flush();
    EXPECT_EQ(falloff.references, 2);
    ASSERT_TRUE(Enlighten::GetInputWorkspaceLitDebugPoint(workspace, &request.lighting, 1, colour));
    EXPECT_NEAR(colour[0], 0.5f * 0.5f, 1e-6f);
    ASSERT_TRUE(Enlighten::GetInputWorkspaceLitDebugPoint(workspace, &request.lighting, 2, colour));
    EXPECT_NEAR(colour[0], 0.0f, 1e-6f);
    manager.EnqueueSetInputLightFalloffTable(nullptr);
    manager.Flush();
    EXPECT_EQ(falloff.references, 1);
    // A system the solve does not hold has no lighting to copy.
    request.lighting.system = {8, 8};
    manager.EnqueueCommand(Enlighten::WorkerFunctionParameterCommand{[](const Enlighten::MultithreadCpuUpdateManager::Impl& state, void* parameter) {
        Request& r = *static_cast<Request*>(parameter);
        r.copied = Enlighten::CopyInputLighting(state, r.workspace, r.lighting);
    }, &request});
    manager.Flush();
    EXPECT_FALSE(request.copied);
    manager.EnqueueRemoveSystem({6, 6});
    manager.Flush();
    Enlighten::FreeInputWorkspace(workspace);
}

} // namespace

TEST(EnlightenUpdateManager, TheSolveFillsOutputsAndProbesDeterministically)
{
    InlineThreadGroup group;
    Enlighten::UpdateManagerProperties properties{Enlighten::kOutputFormatRGB9E5, 1, 1, 4, &group, -1};
    Enlighten::MultithreadCpuUpdateManager manager(properties);
    const Geo::GeoGuid guid{1, 2}, environment{0, 8};
    SystemFiles files = ReadSystem(guid, 4, 2);
    MemoryTexture irradiance(4, 2, Enlighten::kTextureFormatRGB9E5), directional(4, 2, Enlighten::kTextureFormatRGBA8);
    Enlighten::BaseSystem* system = manager.AllocateSystem(files.workspace, nullptr, 1);
    ASSERT_NE(system, nullptr);
    Enlighten::SolutionSpace* space = manager.AllocateSolutionSpace(files.core, &irradiance, &directional, Enlighten::kOutputFormatRGB9E5);
    system->SetSolutionSpaces(space);
    ASSERT_TRUE(manager.EnqueueAddSystem(system));
    EXPECT_FALSE(manager.EnqueueAddSystem(system));   // one GUID once
    manager.EnqueueSetSystemEnvironment(guid, environment);

    // A flat environment of 0.25, albedo 0.5, one light of 1 and no emission, bounce 0.5:
    // I = 0.25 + 0.5 * 0.5 * (0.25 + 1) = 0.5625.
    std::vector<float> cube(8 * 8 * 6 * 4, 0.25f);
    manager.EnqueueUpdateEnvironment(environment, 8, cube.data());
    Enlighten::UpdateLightCommandGeneric<Enlighten::DirectionalLight> light{{7, 7}, {}};
    light.light.colour[0] = light.light.colour[1] = light.light.colour[2] = 1.0f;
    manager.EnqueueCommand(light);
    const Enlighten::AlbedoBuffer albedo{{0.5f, 0.5f, 0.5f}};
    SendMaterials(manager, guid, &albedo, nullptr);
    manager.EnqueueSetWorkerProperties({2, 1.0f, 0.5f, 1.0f, 0.2f, 1.0f, 0, 0x3c});
    manager.EnqueueSetWorkerProperties({2, 9.0f, 9.0f, 1.0f, 0.2f, 0.0f, 0, 0x3c});   // sixth word 0: ignored

    std::vector<float> probeOutput(2 * 27, -1.0f);
    Geo::MemoryStream rpc(Enlighten::WriteRadProbeSetCoreFile({3, 4}, 2));
    Enlighten::RadProbeSetCore* probeCore = Enlighten::ReadRadProbeSetCore(rpc, ~0u);
    EXPECT_EQ(manager.AllocateProbeSet(probeCore, 9, probeOutput.data(), 27 * sizeof(float)), nullptr);   // too small
    Enlighten::BaseProbeSet* probes = manager.AllocateProbeSet(probeCore, 9, probeOutput.data(), probeOutput.size() * sizeof(float));
    ASSERT_TRUE(manager.EnqueueAddProbeSet(probes));
    manager.EnqueueSetProbeSetEnvironment({3, 4}, environment);

    manager.Flush();
    EXPECT_FALSE(manager.IsSystemConverged(guid));
    manager.UpdateStep();
    manager.Flush();
    EXPECT_FALSE(manager.IsUpdateRunning());
    EXPECT_TRUE(manager.IsSystemConverged(guid));
    EXPECT_EQ(group.executions, 1);
    for (size_t i = 0; i < 8; ++i)
    {
        EXPECT_NEAR(UnpackRGB9E5(irradiance.Texel(i), 0), 0.5625f, 1e-3f);
        EXPECT_EQ(directional.Texel(i), 0xffff8080u);
    }
    EXPECT_EQ(manager.GetProbeSetOutputCounter(probes), 1u);
    EXPECT_FLOAT_EQ(probeOutput[0], 0.25f);
    EXPECT_FLOAT_EQ(probeOutput[27 + 18], 0.25f);   // blue constant term of the second probe
    EXPECT_EQ(probeOutput[1], 0.0f);

    // Nothing changed: the next pass solves no system.
    manager.UpdateStep();
    EXPECT_FALSE(manager.AnySystemPendingUpdate());
    EXPECT_EQ(group.executions, 1);
    manager.EnqueueRemoveLight({7, 7});
    EXPECT_TRUE(manager.AnySystemPendingUpdate());

    manager.EnqueueReleaseSolutionSpaces(&space, 1);
    manager.EnqueueRemoveSystem(guid);
    manager.EnqueueRemoveProbeSet({3, 4});
    manager.Flush();
    Enlighten::FreeInputWorkspace(files.workspace);
    Enlighten::FreeRadSystemCore(files.core);
    Enlighten::FreeRadProbeSetCore(probeCore);
}

TEST(EnlightenUpdateManager, RGBMOutputHasRangeFive)
{
    InlineThreadGroup group;
    Enlighten::MultithreadCpuUpdateManager manager({Enlighten::kOutputFormatRGBM, 1, 0, 4, &group, -1});
    SystemFiles files = ReadSystem({5, 5}, 1, 1);
    MemoryTexture irradiance(1, 1, Enlighten::kTextureFormatRGBA8);
    Enlighten::BaseSystem* system = manager.AllocateSystem(files.workspace, nullptr, 1);
    system->SetSolutionSpaces(manager.AllocateSolutionSpace(files.core, &irradiance, nullptr, Enlighten::kOutputFormatRGBM));
    manager.EnqueueAddSystem(system);
    const Enlighten::EmissiveBuffer emission{{2.5f, 0.0f, 1.0f}};
    SendMaterials(manager, {5, 5}, nullptr, &emission);
    manager.UpdateStep();
    manager.Flush();
    const uint32_t texel = irradiance.Texel(0);
    const float m = float(texel >> 24) / 255.0f * 5.0f;
    EXPECT_NEAR(float(texel & 255) / 255.0f * m, 2.5f, 0.02f);
    EXPECT_NEAR(float((texel >> 16) & 255) / 255.0f * m, 1.0f, 0.02f);
    Enlighten::FreeInputWorkspace(files.workspace);
    Enlighten::FreeRadSystemCore(files.core);
}
