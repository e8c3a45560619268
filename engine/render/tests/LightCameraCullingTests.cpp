#include <gtest/gtest.h>
#include "engine/objects/Transform.h"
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
        GetLightManager().Clear();
        CameraRenderTest::TearDown();
    }
    LightData* AddPointLight(const Vector3f& position)
    {
        LightData* light = new LightData();
        light->type = kLightPoint;
        light->range = 1.0f;
        light->localToWorld.SetTranslate(position);
        light->Precalc();
        GetLightManager().AddLight(light);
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
} // namespace
