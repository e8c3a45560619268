#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "engine/objects/GameManager.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/TimeManager.h"
#include "engine/objects/Transform.h"
#include "engine/player/QualitySettings.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/probes/ReflectionProbe.h"
#include "engine/render/probes/ReflectionProbeCapture.h"
#include "engine/render/probes/ReflectionProbes.h"
#include "engine/render/scenelighting/RenderSettings.h"
#include "engine/render/tests/RenderShaderSupport.h"
#include "engine/textures/RenderBufferManager.h"
#include "engine/textures/RenderTexture.h"

namespace
{
// What the probe camera looked like each time it started a render.
struct SeenRender
{
    Vector3f position;
    uint32_t cullingMask;
    uint32_t clearFlags;
    float shadowDistance;
    bool orthographic;
    float orthographicSize;
    float aspect;
    int nesting;
    bool hdr;
};
std::vector<SeenRender> s_Seen;

class ReflectionProbeCaptureTest : public RenderShaderTest
{
protected:
    void SetUp() override
    {
        RenderShaderTest::SetUp();
        CreateRenderBufferManager();
        CreateReflectionProbes();
        Install(kManagerTimeManager, NewObject<TimeManager>());
        m_Quality = NewObject<QualitySettings>();
        m_Quality->ResetToDefaults();
        Install(kManagerQualitySettings, m_Quality);
        Install(kManagerRenderSettings, NewObject<RenderSettings>());
        m_Quality->SetShadowDistance(37.0f);
        s_Seen.clear();
        GetCameraRenderHooks().fireManagedEvent = [](Camera& camera, const char* method) {
            if (std::string(method) != "FireOnPreRender")
                return;
            QualitySettings* quality = FindQualitySettings();
            s_Seen.push_back(SeenRender{camera.GetGameObject().GetTransform()->GetPosition(), camera.GetCullingMask(), camera.GetClearFlags(),
                                        quality->GetShadowDistance(), camera.GetOrthographic(), camera.GetOrthographicSize(),
                                        camera.GetAspect(), GetReflectionProbeRenderNesting(), camera.GetHDR()});
        };
    }
    void TearDown() override
    {
        GetCameraRenderHooks() = CameraRenderHooks();
        if (Camera* camera = GetReflectionProbes().GetProbeCamera())
            DestroyObjectHighLevel(&camera->GetGameObject());
        for (GameObject* gameObject : m_GameObjects)
            DestroyObjectHighLevel(gameObject);
        DestroyReflectionProbes();
        for (auto& [index, manager] : m_Managers)
        {
            SetGameManagerByIndex(index, nullptr);
            DestroyObject(manager);
        }
        // The cube capture's temporaries belong to this test's device: the pool goes with it, so
        // no later test finds textures of a device that no longer exists.
        GetRenderBufferManager().Clear();
        DestroyRenderBufferManager();
        RenderShaderTest::TearDown();
    }
    void Install(int index, GameManager* manager)
    {
        SetGameManagerByIndex(index, manager);
        m_Managers.emplace_back(index, manager);
    }
    ReflectionProbe& MakeProbe(int32_t type)
    {
        GameObject* gameObject = CreateGameObject("Probe", {"Transform", "ReflectionProbe"});
        m_GameObjects.push_back(gameObject);
        ReflectionProbe& probe = *gameObject->QueryComponent<ReflectionProbe>();
        probe.SetProbeType(type);
        return probe;
    }
    RenderTexture* MakeTarget(int dimension, int32_t colorFormat = 0)
    {
        RenderTexture* texture = Track(NewObject<RenderTexture>());
        texture->SetColorFormat(colorFormat);
        texture->SetWidth(16);
        texture->SetHeight(16);
        texture->SetDimension(dimension);
        texture->Create();
        return texture;
    }

    QualitySettings* m_Quality = nullptr;
    std::vector<GameObject*> m_GameObjects;
    std::vector<std::pair<int, GameManager*>> m_Managers;
};

TEST_F(ReflectionProbeCaptureTest, WithoutAProbeOnlyTheSkyIsDrawnFromTheOrigin)
{
    RenderTexture* cube = MakeTarget(kTexDimCube);
    Camera* camera = GetReflectionProbes().GetProbeCamera();
    ASSERT_NE(camera, nullptr);
    camera->GetGameObject().GetTransform()->SetPosition(Vector3f(3, 4, 5));
    camera->SetCullingMask(0xFF);
    ReflectionProbeCapture(cube, nullptr).Render(nullptr, 63, true);
    ASSERT_EQ(s_Seen.size(), 6u);
    for (const SeenRender& seen : s_Seen)
    {
        EXPECT_EQ(seen.position, Vector3f(0, 0, 0));
        EXPECT_EQ(seen.cullingMask, 0u);
        EXPECT_EQ(seen.clearFlags, 1u);
        EXPECT_EQ(seen.nesting, 1);
    }
    EXPECT_EQ(camera->GetCullingMask(), 0xFFu);
    EXPECT_EQ(GetReflectionProbeRenderNesting(), 0);
}

TEST_F(ReflectionProbeCaptureTest, ACubeProbeRendersItsFacesWithItsShadowDistanceForTheCaptureOnly)
{
    ReflectionProbe& probe = MakeProbe(0);
    probe.GetGameObject().GetTransform()->SetPosition(Vector3f(0, 5, 0));
    probe.SetCullingMask(0x3);
    ReflectionProbeCapture(MakeTarget(kTexDimCube), nullptr).Render(&probe, 1 | 4, false);
    ASSERT_EQ(s_Seen.size(), 2u);
    EXPECT_EQ(s_Seen[0].position, Vector3f(0, 5, 0));
    EXPECT_EQ(s_Seen[0].cullingMask, 0x3u);
    EXPECT_EQ(s_Seen[0].shadowDistance, probe.GetShadowDistance());
    EXPECT_FALSE(s_Seen[0].orthographic);
    EXPECT_EQ(m_Quality->GetShadowDistance(), 37.0f);

    // Another probe type draws nothing.
    probe.SetProbeType(2);
    ReflectionProbeCapture(MakeTarget(kTexDimCube), nullptr).Render(&probe, 63, false);
    EXPECT_EQ(s_Seen.size(), 2u);
}

// The target learns which faces it holds; a copy of faces it does not hold yet does nothing.
TEST_F(ReflectionProbeCaptureTest, ACopyWaitsUntilTheTargetHoldsItsFaces)
{
    ReflectionProbe& probe = MakeProbe(0);
    RenderTexture* target = MakeTarget(kTexDimCube);
    RenderTexture* destination = MakeTarget(kTexDimCube);
    uint32_t faces = 0;
    ReflectionProbeCapture capture(target, destination, &faces);
    EXPECT_FALSE(capture.CopyToProbeTexture(1));
    capture.Render(&probe, 1 | 4, false);
    EXPECT_EQ(faces, 1u | 4u);
    EXPECT_FALSE(capture.CopyToProbeTexture(2));
    EXPECT_FALSE(capture.CopyToProbeTexture(63));
    capture.Render(&probe, 2, false);
    EXPECT_EQ(faces, 1u | 2u | 4u);
    capture.Render(&probe, 63, false);
    EXPECT_EQ(faces, 63u);
}

TEST_F(ReflectionProbeCaptureTest, ACardProbeRendersOneOrthographicViewSizedByItsScale)
{
    struct Case { Vector3f scale; float size, aspect; };
    const Case cases[] = {{Vector3f(0, 0, 0), 0.01f, 1.0f}, {Vector3f(4, 2, 1), 2.0f, 2.0f}};
    for (const Case& c : cases)
    {
        s_Seen.clear();
        ReflectionProbe& probe = MakeProbe(1);
        Transform* transform = probe.GetGameObject().GetTransform();
        transform->SetPosition(Vector3f(1, 2, 3));
        transform->SetLocalScale(c.scale);
        probe.SetNearClip(0.5f);
        ReflectionProbeCapture(MakeTarget(kTexDim2D), nullptr).Render(&probe, 63, true);
        ASSERT_EQ(s_Seen.size(), 1u);
        EXPECT_TRUE(s_Seen[0].orthographic);
        EXPECT_FLOAT_EQ(s_Seen[0].orthographicSize, c.size);
        EXPECT_FLOAT_EQ(s_Seen[0].aspect, c.aspect);
        EXPECT_EQ(s_Seen[0].shadowDistance, probe.GetShadowDistance());
        EXPECT_EQ(m_Quality->GetShadowDistance(), 37.0f);
    }
}
// The capture camera's HDR switch follows the target's format, whatever it was before.
TEST_F(ReflectionProbeCaptureTest, TheCaptureRendersHDRExactlyIntoFloatTargets)
{
    struct Case { int32_t probeType; int dimension; int32_t format; bool hdr; };
    const Case cases[] = {{0, kTexDimCube, 2, true}, {0, kTexDimCube, 0, false}, {1, kTexDim2D, 2, true}, {1, kTexDim2D, 0, false}};
    Camera* camera = GetReflectionProbes().GetProbeCamera();
    ASSERT_NE(camera, nullptr);
    for (const Case& c : cases)
    {
        s_Seen.clear();
        camera->SetHDR(!c.hdr);
        ReflectionProbe& probe = MakeProbe(c.probeType);
        ReflectionProbeCapture(MakeTarget(c.dimension, c.format), nullptr).Render(&probe, 1, true);
        ASSERT_FALSE(s_Seen.empty());
        EXPECT_EQ(s_Seen[0].hdr, c.hdr) << c.probeType << " " << c.format;
    }
}
// Overlays drawn after a camera renders see the capture's nesting, so they can stay out of it.
TEST_F(ReflectionProbeCaptureTest, ACameraRenderEndsWithTheAfterRenderHook)
{
    static std::vector<int> s_AfterNesting;
    s_AfterNesting.clear();
    GetCameraRenderHooks().afterRender = [](Camera&) { s_AfterNesting.push_back(GetReflectionProbeRenderNesting()); };
    ReflectionProbe& probe = MakeProbe(1);
    ReflectionProbeCapture(MakeTarget(kTexDim2D), nullptr).Render(&probe, 63, true);
    EXPECT_EQ(s_AfterNesting, std::vector<int>{1});
    EXPECT_EQ(s_Seen.size(), 1u);
}
} // namespace
