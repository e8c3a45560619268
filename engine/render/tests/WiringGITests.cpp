#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "engine/core/jobs/JobQueue.h"
#include "engine/objects/ModuleInterfaces.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/player/scenes/SceneLoadCallbacks.h"
#include "engine/player/scenes/SceneManager.h"
#include "engine/render/culling/CullResults.h"
#include "engine/render/lighting/LightCulling.h"
#include "engine/objects/IEnlighten.h"
#include "engine/render/scenelighting/LightmapMerging.h"
#include "engine/render/scenelighting/LightmapSettings.h"

namespace
{
// Records the calls the engine makes on the GI module, in order.
class RecordingEnlighten : public IEnlighten
{
public:
    bool SetEmissive(int32_t, const ColorRGBAf&) override { return false; }
    bool QueueRendererSystem(int32_t) override { return false; }
    void GetSceneGIFolder(int32_t scene, core::string& path) override
    {
        path = core::string("GI/") + std::to_string(scene).c_str();
        calls.push_back("folder " + std::to_string(scene));
    }
    void ReloadScene(int32_t scene) override { calls.push_back("reload " + std::to_string(scene)); }
    void SyncSceneSystems(int32_t scene, const core::string& folder, const EnlightenSceneMapping&) override
    {
        calls.push_back("sync " + std::to_string(scene) + " " + folder.c_str());
    }
    bool StageSceneData(int32_t scene, const core::string& folder, const EnlightenSceneMapping&) override
    {
        calls.push_back("stage " + std::to_string(scene) + " " + folder.c_str());
        return true;
    }
    void QueueAllSystems() override { calls.push_back("queue all"); }
    void InvalidateEnvironment() override { calls.push_back("invalidate"); }
    void SuspendUntilSceneData() override { calls.push_back("suspend"); }
    bool IsConverged() override { return true; }
    bool GetSynchronousMode() override { return false; }
    void SetSynchronousMode(bool) override {}
    int32_t GetEnvironmentResolution() override { return 0; }
    bool SetEnvironmentData(const float*, size_t) override { return true; }
    size_t GetPendingCaptureCount() override { return 0; }
    void AddFrameLights(const LightData* const*, size_t count) override { calls.push_back("frame lights " + std::to_string(count)); }

    std::vector<std::string> calls;
};

LightData s_FramePoint;
void AddFramePoint(const LightCullingView&, LightType type, std::vector<ActiveLight>& extra)
{
    if (type != kLightPoint)
        return;
    ActiveLight active;
    active.light = &s_FramePoint;
    active.type = kLightPoint;
    active.visible = true;
    extra.push_back(active);
}

class WiringGI : public testing::Test
{
protected:
    void SetUp() override { SetEnlightenInterface(&m_GI); }
    void TearDown() override
    {
        SetEnlightenInterface(nullptr);
        SetGameManagerByIndex(kManagerLightmapSettings, nullptr);
        for (LightmapSettings* settings : m_Managers)
            DestroyObject(settings);
    }
    LightmapSettings* Manager()
    {
        LightmapSettings* settings = NewObject<LightmapSettings>(kMemDefault);
        m_Managers.push_back(settings);
        return settings;
    }
    RecordingEnlighten m_GI;
    std::vector<LightmapSettings*> m_Managers;
};

TEST_F(WiringGI, ALoadedSceneIsReloadedByTheMergeItsDataWasStagedWhileItLoaded)
{
    SetGameManagerByIndex(kManagerLightmapSettings, Manager());
    LightmapSettings* loaded = Manager();
    LoadedSceneData scene;
    scene.levelManagers.push_back(loaded->GetInstanceID());
    GetSceneLoadCallbacks().sceneLoaded.InvokeCallbacks(7, scene, kLoadSceneAdditive);
    EXPECT_EQ(m_GI.calls, std::vector<std::string>{"reload 7"});
}

TEST_F(WiringGI, EveryCullWithLightsReplacesTheFrameLights)
{
    StopJobQueueWorkers();
    ShutdownJobQueues();
    InitializeJobQueuesWithWorkers(0);
    CullResults results;
    CullScene(results);
    EXPECT_TRUE(m_GI.calls.empty());
    results.sceneCullingParameters.cullLights = true;
    CullScene(results);
    EXPECT_EQ(m_GI.calls, std::vector<std::string>{"frame lights 0"});
    // A light a system adds to the cull (as particle lights do) reaches the GI with it.
    RegisterLightTypeCallback(AddFramePoint);
    CullResults withExtra;
    withExtra.sceneCullingParameters.cullLights = true;
    CullScene(withExtra);
    UnregisterLightTypeCallback(AddFramePoint);
    EXPECT_EQ(m_GI.calls.back(), "frame lights 1");
    StopJobQueueWorkers();
    ShutdownJobQueues();
}

}  // namespace
