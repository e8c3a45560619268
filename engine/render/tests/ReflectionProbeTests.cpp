#include <algorithm>
#include <cmath>
#include <string>
#include <vector>
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/color/ColorUtility.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/TimeManager.h"
#include "engine/player/QualitySettings.h"
#include "engine/render/probes/ReflectionProbe.h"
#include "engine/render/probes/ReflectionProbeCapture.h"
#include "engine/render/probes/ReflectionProbes.h"
#include "engine/render/scenelighting/RenderSettings.h"
#include "engine/render/tests/RenderShaderSupport.h"
#include "engine/render/tests/RenderTestSupport.h"
#include "engine/textures/RenderTexture.h"

namespace
{
// What the fake capture saw, one line per call: "render <probe> <mask>", "convolve <probe> first|rest",
// "copy <probe>".
std::vector<std::string>& CaptureLog()
{
    static std::vector<std::string> log;
    return log;
}

std::string ProbeNameOf(ProbeRenderState& state)
{
    for (ReflectionProbe* probe : GetReflectionProbes().GetProbes())
        if (probe->m_RenderState == &state)
            return probe->GetName();
    return "?";
}

void (*s_DuringRender)(ReflectionProbe& probe) = nullptr;

ReflectionProbeCaptureFunctions RecordingCapture()
{
    ReflectionProbeCaptureFunctions functions;
    functions.renderFaces = [](ReflectionProbe& probe, ProbeRenderState&, uint32_t mask) {
        CaptureLog().push_back(std::string("render ") + probe.GetName() + " " + std::to_string(mask));
        if (s_DuringRender != nullptr)
            s_DuringRender(probe);
    };
    functions.convolve = [](ProbeRenderState& state, bool first) {
        CaptureLog().push_back("convolve " + ProbeNameOf(state) + (first ? " first" : " rest"));
    };
    functions.copyInto = [](ProbeRenderState& state, Texture&) { CaptureLog().push_back("copy " + ProbeNameOf(state)); };
    return functions;
}

bool s_GIReady = true;

class ReflectionProbeTest : public RenderShaderTest
{
protected:
    void SetUp() override
    {
        RenderShaderTest::SetUp();
        CreateReflectionProbes();
        m_SavedCapture = GetReflectionProbeCaptureFunctions();
        GetReflectionProbeCaptureFunctions() = RecordingCapture();
        CaptureLog().clear();
        s_DuringRender = nullptr;
        s_GIReady = true;
        GetReflectionProbeEventHooks().giDataReady = [] { return s_GIReady; };
        InstallManager(kManagerTimeManager, NewObject<TimeManager>());
        QualitySettings* quality = NewObject<QualitySettings>();
        quality->ResetToDefaults();
        for (int i = 0; i < quality->GetLevelCount(); ++i)
            quality->GetLevel(i).realtimeReflectionProbes = true;
        InstallManager(kManagerQualitySettings, quality);
        RenderSettings* settings = NewObject<RenderSettings>();
        settings->m_ReflectionBounces = 1;
        InstallManager(kManagerRenderSettings, settings);
    }
    void TearDown() override
    {
        for (GameObject* gameObject : m_GameObjects)
            DestroyObjectHighLevel(gameObject);
        GetReflectionProbes().ReleaseFreeRenderStates(true);
        DestroyReflectionProbes();
        for (auto& [index, manager] : m_Managers)
        {
            SetGameManagerByIndex(index, nullptr);
            DestroyObject(manager);
        }
        GetReflectionProbeCaptureFunctions() = m_SavedCapture;
        GetReflectionProbeEventHooks() = ReflectionProbeEventHooks();
        RenderShaderTest::TearDown();
    }
    void InstallManager(int index, GameManager* manager)
    {
        ASSERT_EQ(GetGameManagerByIndex(index), nullptr);
        SetGameManagerByIndex(index, manager);
        m_Managers.emplace_back(index, manager);
    }
    ReflectionProbe& MakeProbe(const char* name, int32_t mode = kReflectionProbeBaked, int32_t refreshMode = kProbeRefreshViaScripting)
    {
        GameObject* gameObject = CreateGameObject(name, {"Transform", "ReflectionProbe"});
        m_GameObjects.push_back(gameObject);
        ReflectionProbe& probe = *gameObject->QueryComponent<ReflectionProbe>();
        probe.SetEnabled(false);
        probe.SetMode(mode);
        probe.SetRefreshMode(refreshMode);
        probe.SetEnabled(true);
        return probe;
    }
    // Advances the frame count by one and runs the manager's update.
    bool NextFrame()
    {
        GetTimeManager().Update();
        return GetReflectionProbes().Update();
    }
    static int32_t Frame() { return int32_t(GetTimeManager().GetFrameCount()); }
    static std::vector<std::string> TakeLog()
    {
        std::vector<std::string> log = CaptureLog();
        CaptureLog().clear();
        return log;
    }

    ReflectionProbeCaptureFunctions m_SavedCapture;
    std::vector<GameObject*> m_GameObjects;
    std::vector<std::pair<int, GameManager*>> m_Managers;
};

struct ProbeRepairCase
{
    const char* name;
    float nearClip, farClip;
    int32_t resolution;
    float expectedNear, expectedFar;
    int32_t expectedResolution;
};

const ProbeRepairCase kProbeRepairCases[] = {
    {"far below near", 0.3f, 0.2f, 128, 0.3f, 0.30001f, 128},
    {"near too small", 0.001f, 1000.0f, 128, 0.01f, 1000.0f, 128},
    {"resolution 1", 0.3f, 1000.0f, 1, 0.3f, 1000.0f, 2},
    {"NaN near", NAN, 1000.0f, 128, 0.01f, 1000.0f, 128},
};

TEST_F(ReflectionProbeTest, ConsistencyCheckRepairsClipsResolutionAndNegatives)
{
    ReflectionProbe& probe = MakeProbe("Probe");
    for (const ProbeRepairCase& c : kProbeRepairCases)
    {
        SCOPED_TRACE(c.name);
        probe.SetNearClip(c.nearClip);
        probe.SetFarClip(c.farClip);
        probe.SetResolution(c.resolution);
        probe.CheckConsistency();
        EXPECT_FLOAT_EQ(probe.GetNearClip(), c.expectedNear);
        EXPECT_FLOAT_EQ(probe.GetFarClip(), c.expectedFar);
        EXPECT_EQ(probe.GetResolution(), c.expectedResolution);
    }
    probe.SetIntensityMultiplier(-2.0f);
    probe.SetImportance(-4);
    probe.CheckConsistency();
    EXPECT_EQ(probe.GetIntensityMultiplier(), 0.0f);
    EXPECT_EQ(probe.GetImportance(), 0);
}

TEST_F(ReflectionProbeTest, StoredFormRoundTripsAndLaysOutItsFields)
{
    ReflectionProbe& source = MakeProbe("Source");
    source.SetMode(kReflectionProbeRealtime);
    source.SetResolution(256);
    source.SetImportance(7);
    source.SetBoxSize(Vector3f(2.0f, 4.0f, 6.0f));
    source.SetCullingMask(0x55u);
    source.SetBoxProjection(true);
    dynamic_array<uint8_t> bytes = WriteBinaryBytes(source);

    ReflectionProbe& read = MakeProbe("Read");
    ASSERT_TRUE(ReadBinaryBytes(read, bytes));
    EXPECT_EQ(read.GetMode(), kReflectionProbeRealtime);
    EXPECT_EQ(read.GetResolution(), 256);
    EXPECT_EQ(read.GetImportance(), 7);
    EXPECT_EQ(read.GetBoxSize(), Vector3f(2.0f, 4.0f, 6.0f));
    EXPECT_EQ(read.GetCullingMask(), 0x55u);
    EXPECT_TRUE(read.GetBoxProjection());
    EXPECT_EQ(WriteBinaryBytes(read).size(), bytes.size());

    TypeTree tree;
    BuildRenderTypeTree(source, tree);
    EXPECT_EQ(TypeTreeIterator(&tree, 0).GetNode().version, 2);
    struct Expected
    {
        const char* name;
        const char* type;
        uint32_t flags;
    };
    for (const Expected& e : {Expected{"m_Type", "int", 0x800000u}, Expected{"m_Resolution", "int", 0u},
                              Expected{"m_BoxSize", "Vector3f", 0x200000u}, Expected{"m_Importance", "SInt16", 0u},
                              Expected{"m_BakedTexture", "PPtr<Texture>", 0u}})
    {
        SCOPED_TRACE(e.name);
        TypeTreeIterator node = FindRenderTreeNode(tree, e.name);
        ASSERT_FALSE(node.IsEnd());
        EXPECT_STREQ(node.TypeName(), e.type);
        EXPECT_EQ(node.GetNode().metaFlags & 0xF00000u, e.flags);
    }
    // Four bools and the importance are followed by alignment to four bytes.
    EXPECT_EQ(bytes.size() % 4, 0u);
}

TEST_F(ReflectionProbeTest, VersionOneIntensityIsConvertedFromLinearToGamma)
{
    ReflectionProbe& source = MakeProbe("Old");
    source.SetIntensityMultiplier(0.5f);
    TypeTree tree;
    BuildRenderTypeTree(source, tree);
    dynamic_array<uint8_t> bytes = WriteBinaryBytes(source);

    ReflectionProbe& current = MakeProbe("Current");
    ReadRenderTypeTree(current, tree, bytes);
    EXPECT_FLOAT_EQ(current.GetIntensityMultiplier(), 0.5f);

    tree.GetNode(TypeTreeIterator(&tree, 0)).version = 1;
    ReflectionProbe& old = MakeProbe("Converted");
    ReadRenderTypeTree(old, tree, bytes);
    EXPECT_NEAR(old.GetIntensityMultiplier(), 1.055f * std::pow(0.5f, 1.0f / 2.4f) - 0.055f, 1e-5f);
    EXPECT_NEAR(old.GetIntensityMultiplier(), 0.7354f, 1e-4f);
}

TEST_F(ReflectionProbeTest, TheShownTextureFollowsTheModeAndARealtimeResultOnceValid)
{
    ReflectionProbe& probe = MakeProbe("Probe");
    RenderTexture* baked = Track(NewObject<RenderTexture>());
    RenderTexture* custom = Track(NewObject<RenderTexture>());
    probe.SetBakedTexture(baked);
    probe.SetCustomBakedTexture(custom);
    EXPECT_EQ(probe.GetTextureInstanceID(), baked->GetInstanceID());
    probe.SetMode(kReflectionProbeCustom);
    EXPECT_EQ(probe.GetTextureInstanceID(), custom->GetInstanceID());
    // Realtime, not rendered yet: the baked one.
    probe.SetMode(kReflectionProbeRealtime);
    EXPECT_EQ(probe.GetTextureInstanceID(), baked->GetInstanceID());
    probe.m_RealtimeTexture = NewObject<RenderTexture>();
    probe.m_RealtimeTextureValid = true;
    EXPECT_EQ(probe.GetTextureInstanceID(), probe.m_RealtimeTexture->GetInstanceID());
    probe.ReleaseRealtimeTexture();
    EXPECT_EQ(probe.m_RealtimeTexture, nullptr);
    EXPECT_EQ(probe.GetTextureInstanceID(), baked->GetInstanceID());

    LogCapture log;
    probe.SetMode(5);
    EXPECT_EQ(probe.GetTextureInstanceID(), 0);
    EXPECT_TRUE(log.HasMessage("Unknown probe mode: 5"));
}

TEST_F(ReflectionProbeTest, OnlyCubeProbesGetProbeDataEntries)
{
    ReflectionProbe& cube = MakeProbe("Cube");
    ReflectionProbe& flat = MakeProbe("Flat");
    flat.SetProbeType(1);
    cube.SetBoxSize(Vector3f(-4.0f, 2.0f, 2.0f));
    cube.SetImportance(3);
    GetReflectionProbes().Update();
    ProbeDataSet& data = GetReflectionProbes().GetProbeData();
    ASSERT_EQ(data.gpu.size(), 1u);
    EXPECT_EQ(cube.m_ProbeDataIndex, 0);
    EXPECT_EQ(flat.m_ProbeDataIndex, -1);
    EXPECT_EQ(data.gpu[0].importance, 3);
    EXPECT_EQ(data.gpu[0].probeInstanceID, cube.GetInstanceID());
    // Negative box sizes give non-negative extents.
    EXPECT_EQ(data.bounds[0].GetExtent(), Vector3f(2.0f, 1.0f, 1.0f));
    // The sky fills both default slots and reaches everywhere.
    EXPECT_TRUE(std::isinf(GetReflectionProbes().GetDefaultProbeData(1).bounds.GetExtent().x));

    cube.SetEnabled(false);
    EXPECT_EQ(cube.m_ProbeDataIndex, -1);
}

TEST_F(ReflectionProbeTest, IndividualFacesFinishSevenFramesAfterTheRequest)
{
    ReflectionProbe& probe = MakeProbe("Sliced", kReflectionProbeRealtime);
    GetTimeManager().Update();
    const int32_t requested = Frame();
    EXPECT_EQ(probe.RenderProbe(kProbeTimeSlicingIndividualFaces, 0, false), requested);
    EXPECT_EQ(GetReflectionProbes().GetTimeSlicedRequestCount(), 8u);
    int finishedAt = -1;
    for (int i = 0; i < 8; ++i)
    {
        const bool finished = i == 0 ? GetReflectionProbes().Update() : NextFrame();
        if (finished)
            finishedAt = Frame();
    }
    EXPECT_EQ(finishedAt, requested + 7);
    EXPECT_EQ(probe.m_LastRenderedFrame, requested + 7);
    EXPECT_EQ(probe.m_RenderID, requested);
    EXPECT_FALSE(probe.m_RefreshPending);
    EXPECT_TRUE(probe.m_RealtimeTextureValid);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"render Sliced 1", "render Sliced 2", "render Sliced 4", "render Sliced 8",
                                                   "render Sliced 16", "render Sliced 32", "convolve Sliced first",
                                                   "convolve Sliced rest", "copy Sliced"}));
    // The probe shows its own realtime texture now, and the state went back to the pool.
    ASSERT_NE(probe.m_RealtimeTexture, nullptr);
    EXPECT_EQ(probe.GetTextureInstanceID(), probe.m_RealtimeTexture->GetInstanceID());
    ASSERT_EQ(GetReflectionProbes().GetRenderStates().size(), 1u);
    EXPECT_TRUE(GetReflectionProbes().GetRenderStates()[0]->free);
}

TEST_F(ReflectionProbeTest, RepeatedRequestsQueueOnce)
{
    ReflectionProbe& probe = MakeProbe("Probe", kReflectionProbeRealtime);
    const int32_t first = probe.RenderProbe(kProbeTimeSlicingAllFacesAtOnce, 0, false);
    const size_t queued = GetReflectionProbes().GetTimeSlicedRequestCount();
    GetTimeManager().Update();
    EXPECT_EQ(probe.RenderProbe(kProbeTimeSlicingAllFacesAtOnce, 0, false), first);
    EXPECT_EQ(GetReflectionProbes().GetTimeSlicedRequestCount(), queued);

    ReflectionProbe& full = MakeProbe("Full", kReflectionProbeRealtime);
    GetReflectionProbes().ScheduleRefresh(kProbeStepEverything, full, kAllCubeFaces);
    GetReflectionProbes().ScheduleRefresh(kProbeStepEverything, full, kAllCubeFaces);
    EXPECT_EQ(GetReflectionProbes().GetPendingFullRefreshCount(), 1u);
}

TEST_F(ReflectionProbeTest, EachBounceRendersConvolvesAndFinishesInOneUpdate)
{
    FindRenderSettings()->m_ReflectionBounces = 2;
    ReflectionProbe& probe = MakeProbe("Bounce", kReflectionProbeRealtime);
    probe.RenderProbe(kProbeTimeSlicingNone, 0, false);
    EXPECT_FALSE(GetReflectionProbes().Update());
    const std::vector<std::string> once = {"render Bounce 63", "convolve Bounce first", "convolve Bounce rest", "copy Bounce"};
    std::vector<std::string> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(TakeLog(), twice);
    EXPECT_EQ(GetReflectionProbes().GetPendingFullRefreshCount(), 0u);
    // Each finished bounce counts as one update of the probe's texture.
    ASSERT_NE(probe.m_RealtimeTexture, nullptr);
    EXPECT_EQ(probe.m_RealtimeTexture->GetUpdateCount(), 2u);
}

TEST_F(ReflectionProbeTest, AnOnAwakeProbeWaitsForGIDataWhileLaterRequestsRun)
{
    s_GIReady = false;
    ReflectionProbe& awake = MakeProbe("Awake", kReflectionProbeRealtime, kProbeRefreshOnAwake);
    ReflectionProbe& scripted = MakeProbe("Scripted", kReflectionProbeRealtime);
    GetReflectionProbes().ScheduleRefresh(kProbeStepEverything, awake, kAllCubeFaces);
    scripted.RenderProbe(kProbeTimeSlicingNone, 0, false);
    NextFrame();
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"render Scripted 63", "convolve Scripted first", "convolve Scripted rest", "copy Scripted"}));
    EXPECT_EQ(GetReflectionProbes().GetPendingFullRefreshCount(), 1u);
    s_GIReady = true;
    NextFrame();
    EXPECT_EQ(TakeLog().front(), "render Awake 63");
    EXPECT_EQ(GetReflectionProbes().GetPendingFullRefreshCount(), 0u);
}

TEST_F(ReflectionProbeTest, RemovingAProbeMidRefreshDropsItsRequestsAndFreesItsState)
{
    ReflectionProbe& probe = MakeProbe("Leaving", kReflectionProbeRealtime);
    probe.RenderProbe(kProbeTimeSlicingIndividualFaces, 0, false);
    NextFrame();
    NextFrame();
    ASSERT_NE(probe.m_RenderState, nullptr);
    ProbeRenderState* state = probe.m_RenderState;
    probe.SetEnabled(false);
    EXPECT_EQ(GetReflectionProbes().GetTimeSlicedRequestCount(), 0u);
    EXPECT_EQ(probe.m_RenderState, nullptr);
    EXPECT_TRUE(state->free);
    TakeLog();
    NextFrame();
    EXPECT_TRUE(TakeLog().empty());
    // Back again, a new request is queued rather than answered as still pending.
    probe.SetEnabled(true);
    probe.RenderProbe(kProbeTimeSlicingAllFacesAtOnce, 0, false);
    EXPECT_EQ(GetReflectionProbes().GetTimeSlicedRequestCount(), 3u);
}

TEST_F(ReflectionProbeTest, ResolutionsOutsideTheLimitsAreClampedWithAWarning)
{
    ReflectionProbe& small = MakeProbe("Small", kReflectionProbeRealtime);
    small.SetResolution(15);
    LogCapture log;
    small.RenderProbe(kProbeTimeSlicingNone, 0, false);
    NextFrame();
    EXPECT_TRUE(log.HasMessage("The minimum cubemap resolution is 16. The reflection probe 'Small' will use this resolution instead when "
                               "baking the cubemap."));
    ASSERT_NE(small.m_RealtimeTexture, nullptr);
    EXPECT_EQ(small.m_RealtimeTexture->GetWidth(), 16);
    EXPECT_EQ(small.m_RealtimeTexture->GetDimension(), kTexDimCube);

    ReflectionProbe& large = MakeProbe("Large", kReflectionProbeRealtime);
    large.SetResolution(4096);
    RenderTexture* texture = ReflectionProbes::CreateProbeTexture(large, large.GetResolution(), true);
    EXPECT_EQ(texture->GetWidth(), 2048);
    EXPECT_TRUE(log.HasMessage("The maximum cubemap resolution is 2048. The reflection probe 'Large' will use this resolution instead when "
                               "baking the cubemap."));
    DestroyObject(texture);
}

TEST_F(ReflectionProbeTest, RefusedRefreshesAreLoggedAndQueueNothing)
{
    ReflectionProbe& probe = MakeProbe("Probe", kReflectionProbeRealtime);
    ReflectionProbe& other = MakeProbe("Other", kReflectionProbeRealtime);
    LogCapture log;
    // A probe rendering asks for another refresh from inside its own render.
    s_DuringRender = [](ReflectionProbe& rendering) { GetReflectionProbes().ScheduleRefresh(kProbeStepEverything, rendering, kAllCubeFaces); };
    probe.RenderProbe(kProbeTimeSlicingNone, 0, false);
    NextFrame();
    EXPECT_TRUE(log.HasMessage("Reflection Probe 'Probe' cannot schedule a refresh at this point. Recursive rendering has been detected."));
    EXPECT_EQ(GetReflectionProbes().GetPendingFullRefreshCount(), 0u);
    EXPECT_TRUE(GetReflectionProbes().IsIdle());

    other.SetEnabled(false);
    other.RenderProbe(kProbeTimeSlicingNone, 0, false);
    EXPECT_TRUE(log.HasMessage("Attempting to update a disabled Reflection Probe. Action will be ignored."));
    EXPECT_EQ(GetReflectionProbes().GetPendingFullRefreshCount(), 0u);
    EXPECT_FALSE(other.m_RefreshPending);
    other.SetEnabled(true);
    other.RenderProbe(kProbeTimeSlicingNone, 0, false);
    EXPECT_EQ(GetReflectionProbes().GetPendingFullRefreshCount(), 1u);
}

TEST_F(ReflectionProbeTest, NothingRendersWhileTheQualityLevelForbidsRealtimeProbes)
{
    for (int i = 0; i < GetQualitySettings().GetLevelCount(); ++i)
        GetQualitySettings().GetLevel(i).realtimeReflectionProbes = false;
    ReflectionProbe& probe = MakeProbe("Probe", kReflectionProbeRealtime);
    probe.RenderProbe(kProbeTimeSlicingNone, 0, false);
    EXPECT_FALSE(NextFrame());
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_EQ(GetReflectionProbes().GetPendingFullRefreshCount(), 1u);
}

TEST_F(ReflectionProbeTest, EveryFrameProbesRefreshThemselvesAndReuseTheirRenderState)
{
    ReflectionProbe& probe = MakeProbe("Busy", kReflectionProbeRealtime, kProbeRefreshEveryFrame);
    probe.SetTimeSlicingMode(kProbeTimeSlicingNone);
    NextFrame();
    NextFrame();
    EXPECT_EQ(std::count(CaptureLog().begin(), CaptureLog().end(), "copy Busy"), 2);
    EXPECT_EQ(GetReflectionProbes().GetRenderStates().size(), 1u);
    // Low memory releases the pooled state nobody uses.
    GetGlobalCallbacks().lowMemory.InvokeCallbacks();
    EXPECT_TRUE(GetReflectionProbes().GetRenderStates().empty());
}

TEST_F(ReflectionProbeTest, TheRealCaptureRendersSixFacesWithTheHiddenProbeCamera)
{
    GetReflectionProbeCaptureFunctions() = m_SavedCapture;
    static int s_FacesRendered = 0;
    static int s_NestingSeen = 0;
    static float s_ShadowDistanceSeen = 0.0f;
    static bool s_OcclusionSeen = true;
    s_FacesRendered = s_NestingSeen = 0;
    GetCameraRenderHooks().fireManagedEvent = [](Camera& camera, const char* method) {
        if (std::string(method) == "FireOnPreRender")
        {
            ++s_FacesRendered;
            s_NestingSeen = GetReflectionProbeRenderNesting();
            s_ShadowDistanceSeen = GetQualitySettings().GetShadowDistance();
            s_OcclusionSeen = camera.GetUseOcclusionCulling();
        }
    };
    GetQualitySettings().SetShadowDistance(40.0f);
    ReflectionProbe& probe = MakeProbe("Real", kReflectionProbeRealtime);
    probe.SetResolution(16);
    probe.SetShadowDistance(7.0f);
    probe.SetUseOcclusionCulling(false);
    probe.GetGameObject().GetTransform()->SetPosition(Vector3f(0.0f, 5.0f, 0.0f));
    probe.SetNearClip(0.5f);
    probe.RenderProbe(kProbeTimeSlicingNone, 0, false);
    EXPECT_FALSE(NextFrame());
    GetCameraRenderHooks() = CameraRenderHooks();

    EXPECT_EQ(s_FacesRendered, 6);
    EXPECT_EQ(s_NestingSeen, 1);
    // The faces render with the probe's shadow distance and occlusion switch; the quality level
    // gets its own distance back.
    EXPECT_EQ(s_ShadowDistanceSeen, 7.0f);
    EXPECT_FALSE(s_OcclusionSeen);
    EXPECT_EQ(GetQualitySettings().GetShadowDistance(), 40.0f);
    EXPECT_EQ(GetReflectionProbeRenderNesting(), 0);
    Camera* camera = GetReflectionProbes().GetProbeCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_STREQ(camera->GetName(), "Reflection Probes Camera");
    EXPECT_EQ(camera->GetCameraType(), 16);
    EXPECT_FALSE(camera->GetEnabled());
    EXPECT_EQ(camera->GetNear(), 0.5f);
    EXPECT_EQ(camera->GetGameObject().GetTransform()->GetPosition(), Vector3f(0.0f, 5.0f, 0.0f));
    // The same camera is kept for later probes.
    EXPECT_EQ(GetReflectionProbes().GetProbeCamera(), camera);
    EXPECT_TRUE(probe.m_RealtimeTextureValid);
    DestroyObjectHighLevel(&camera->GetGameObject());
}

TEST_F(ReflectionProbeTest, TheDefaultReflectionFillsTheSkySlotsAndTellsScripts)
{
    static InstanceID s_Announced = 0;
    GetReflectionProbeEventHooks().defaultReflectionSet = [](InstanceID texture) { s_Announced = texture; };
    RenderTexture* sky = Track(NewObject<RenderTexture>());
    GetReflectionProbes().SetDefaultReflection(sky->GetInstanceID(), 0.5f);
    EXPECT_EQ(s_Announced, sky->GetInstanceID());
    EXPECT_EQ(GetReflectionProbes().GetDefaultProbeData(0).textureID, sky->GetTextureID());
    EXPECT_EQ(GetReflectionProbes().GetDefaultProbeData(1).hdrDecodeValues.x, 0.5f);
    // A linear project scales the intensity where the shader decodes: in linear space.
    SetActiveColorSpaceQuery([] { return int32_t(1); });
    GetReflectionProbes().SetDefaultReflection(sky->GetInstanceID(), 0.5f);
    EXPECT_NEAR(GetReflectionProbes().GetDefaultProbeData(1).hdrDecodeValues.x, 0.2140f, 1e-4f);
    SetActiveColorSpaceQuery(nullptr);
    bool usedDefault = false;
    EXPECT_EQ(GetReflectionProbes().GetTextureOrDefault(0, usedDefault), sky);
    EXPECT_TRUE(usedDefault);
}

TEST_F(ReflectionProbeTest, AForcedRefreshGivesTheAbandonedRenderStateBackToThePool)
{
    ReflectionProbe& probe = MakeProbe("Forced", kReflectionProbeRealtime);
    probe.RenderProbe(kProbeTimeSlicingAllFacesAtOnce, 0, false);
    NextFrame();
    ProbeRenderState* abandoned = probe.m_RenderState;
    ASSERT_NE(abandoned, nullptr);
    EXPECT_FALSE(abandoned->free);
    probe.RenderProbe(kProbeTimeSlicingNone, 0, true);
    EXPECT_EQ(probe.m_RenderState, nullptr);
    EXPECT_TRUE(abandoned->free);
    // The new refresh takes the same pooled state again.
    NextFrame();
    EXPECT_EQ(GetReflectionProbes().GetRenderStates().size(), 1u);
}

}  // namespace
