#include <gtest/gtest.h>
#include "engine/objects/GameManager.h"
#include "engine/objects/Transform.h"
#include "engine/player/QualitySettings.h"
#include "engine/render/culling/CullResults.h"
#include "engine/render/lighting/LightData.h"
#include "engine/render/tests/CameraRenderTestSupport.h"

namespace
{
class LightCameraCullingTest : public CameraRenderTest
{
protected:
    void TearDown() override
    {
        GetLightManager()->Clear();
        CameraRenderTest::TearDown();
    }
    LightData* AddPointLight(const Vector3f& position)
    {
        LightData* light = new LightData();
        light->type = kLightPoint;
        light->range = 1.0f;
        light->localToWorld.SetTranslate(position);
        light->shadowType = 1;
        light->Precalculate();
        GetLightManager()->AddLight(light);
        light->Release();
        return light;
    }
};

TEST_F(LightCameraCullingTest, CameraCullFillsTheActiveLightsFromTheLightList)
{
    Camera& camera = MakeCamera("Main");
    camera.GetGameObject().GetTransform()->SetPosition(Vector3f(0, 0, 0));
    LightData* front = AddPointLight(Vector3f(0, 0, 10));
    AddPointLight(Vector3f(0, 0, -10));
    CullResults results;
    camera.Cull(results, 0);
    results.SyncFences();
    ASSERT_EQ(results.activeLights.lights.size(), 1u);
    EXPECT_EQ(results.activeLights.lights[0].light, front);
    EXPECT_EQ(results.activeLights.visiblePointCount, 1);
    EXPECT_GT(results.activeLights.lights[0].screenRects[0].width, 0.0f);
}
TEST_F(LightCameraCullingTest, LightsCastShadowsOnlyWithinTheShadowDistance)
{
    QualitySettings* quality = NewObject<QualitySettings>();
    quality->ResetToDefaults();
    QualitySetting& level = quality->GetLevel(quality->GetCurrentIndex());
    level.shadowDistance = 50.0f;
    level.shadows = 1;
    SetGameManagerByIndex(kManagerQualitySettings, quality);

    Camera& camera = MakeCamera("Main");
    camera.GetGameObject().GetTransform()->SetPosition(Vector3f(0, 0, 0));
    LightData* near = AddPointLight(Vector3f(0, 0, 20));
    AddPointLight(Vector3f(0, 0, 80));
    {
        CullResults results;
        camera.Cull(results, 0);
        results.SyncFences();
        ASSERT_TRUE(results.hasShadowCullData);
        EXPECT_FLOAT_EQ(results.shadowCullData.shadowDistance, 50.0f);
        ASSERT_EQ(results.activeLights.lights.size(), 2u);
        for (const ActiveLight& active : results.activeLights.lights)
            EXPECT_EQ(active.castsShadows, active.light == near);
    }
    SetGameManagerByIndex(kManagerQualitySettings, nullptr);
    DestroyObject(quality);
}
} // namespace
