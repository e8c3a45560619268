#include <gtest/gtest.h>
#include <cmath>
#include "engine/core/color/ColorUtility.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/Transform.h"
#include "engine/render/lighting/LightCulling.h"
#include "engine/render/lighting/LightData.h"
#include "engine/render/tests/RenderShaderSupport.h"

namespace
{
void ExpectColor(const ColorRGBAf& c, float r, float g, float b, float a)
{
    EXPECT_NEAR(c.r, r, 1e-3f);
    EXPECT_NEAR(c.g, g, 1e-3f);
    EXPECT_NEAR(c.b, b, 1e-3f);
    EXPECT_NEAR(c.a, a, 1e-3f);
}
}

TEST(LightDataDerived, GammaIntensityTakesColourTimesIntensityToLinear)
{
    LightData light;
    light.Precalculate();
    ExpectColor(light.finalColor, 1, 1, 1, 1);
    light.intensity = 2.0f;
    light.Precalculate();
    ExpectColor(light.finalColor, 4.595f, 4.595f, 4.595f, 2);
}

TEST(LightDataDerived, TheManagerRecomputesFinalColoursWhenTheIntensityModeChanges)
{
    LightManager manager;
    LightData* light = new LightData();
    light->intensity = 2.0f;
    manager.AddLight(light);
    light->Release();
    manager.UpdateRenderingColors(false);
    ExpectColor(manager.GetLights()[0]->finalColor, 4.595f, 4.595f, 4.595f, 2);
    manager.UpdateRenderingColors(true);
    ExpectColor(manager.GetLights()[0]->finalColor, 2, 2, 2, 2);
}

TEST(LightDataDerived, LinearIntensityScalesTheLinearColourAndUsesTheTemperatureOnlyWhenAsked)
{
    LightData light;
    light.color = ColorRGBAf(0.5f, 1.0f, 0.0f, 0.5f);
    light.intensity = 2.0f;
    light.colorTemperature = 3000.0f;
    light.UpdateFinalColor(true);
    ExpectColor(light.finalColor, GammaToLinearSpace(0.5f) * 2, 2, 0, 1);

    light.useColorTemperature = true;
    light.UpdateFinalColor(true);
    const ColorRGBAf tint = ColorTemperatureToRGB(3000.0f);
    ExpectColor(light.finalColor, tint.r * GammaToLinearSpace(0.5f) * 2, tint.g * 2, 0, tint.a);
}

TEST(LightDataDerived, SpotTermsAndAreaRange)
{
    LightData light;
    light.type = kLightSpot;
    light.spotAngle = 90.0f;
    light.Precalculate();
    EXPECT_NEAR(light.spotCotangent, 1.0f, 1e-5f);
    EXPECT_NEAR(light.spotInvCosHalfAngle, std::sqrt(2.0f), 1e-5f);

    struct Case { float width, height, intensity, range; };
    const Case cases[] = {
        {2, 1, 1, std::sqrt(199.0f)},
        {1, 4, 1, std::sqrt(199.0f) * 2},
        // At or below 0.005 the light never reaches the cut-off: no range, never NaN.
        {2, 1, 0.005f, 0},
        {2, 1, 0.001f, 0},
    };
    light.type = kLightRectangle;
    for (const Case& c : cases)
    {
        light.areaSize = Vector3f(c.width, c.height, 0);
        light.intensity = c.intensity;
        light.Precalculate();
        EXPECT_NEAR(light.areaRange, c.range, 1e-3f) << c.width << "x" << c.height << " @" << c.intensity;
    }
}

TEST(LightDataDerived, AnUnknownTypeIsReported)
{
    LogCapture log;
    LightData light;
    light.type = static_cast<LightType>(5);
    light.Precalculate();
    EXPECT_TRUE(log.HasMessage("Unsupported light type"));
}

TEST(LightDataDerived, CopiesOwnTheirRawDataBlock)
{
    LightData plain;
    plain.AddRef();
    LightData plainCopy(plain);
    EXPECT_EQ(plainCopy.rawData, nullptr);
    EXPECT_EQ(plainCopy.refCount.load(), 1);

    LightData withBlock;
    withBlock.EnsureRawData()[7] = 42;
    LightData copy(withBlock);
    ASSERT_NE(copy.rawData, nullptr);
    EXPECT_NE(copy.rawData, withBlock.rawData);
    EXPECT_EQ(copy.rawData[7], 42);
    withBlock.rawData[7] = 1;
    EXPECT_EQ(copy.rawData[7], 42);

    // Assigning a record without a block drops the destination's own.
    copy = plain;
    EXPECT_EQ(copy.rawData, nullptr);
}

class LightTransformTest : public RenderShaderTest
{
};

TEST_F(LightTransformTest, LightsFollowTheirTransformThroughTheManagersChangeSystem)
{
    LightManager& manager = *GetLightManager();
    // Registered at start-up, before any light exists.
    ASSERT_NE(-1, manager.GetTransformSystem());
    GameObject* gameObject = CreateGameObject("Lamp", {"Transform"});
    Transform& transform = *gameObject->GetTransform();
    transform.SetPosition(Vector3f(1, 2, 3));
    LightData* light = new LightData();
    manager.AddLight(light, &transform);
    light->Release();
    light = manager.GetLights().back();
    EXPECT_EQ(Vector3f(1, 2, 3), light->GetPosition());
    manager.ProcessChangedTransforms();
    EXPECT_TRUE(manager.IsTransformUnchanged(light));

    transform.SetPosition(Vector3f(4, 5, 6));
    EXPECT_FALSE(manager.IsTransformUnchanged(light));
    manager.ProcessChangedTransforms();
    light = manager.GetLights().back();
    EXPECT_TRUE(manager.IsTransformUnchanged(light));
    EXPECT_EQ(Vector3f(4, 5, 6), light->GetPosition());
    EXPECT_EQ(Vector3f(-4, -5, -6), light->worldToLocal.GetPosition());

    // A light outside the list counts as changed.
    LightData stranger;
    EXPECT_FALSE(manager.IsTransformUnchanged(&stranger));
    manager.RemoveLight(light);
    DestroyObjectHighLevel(gameObject);
}

// In linear space the shaders get the colour taken to linear; moving the light keeps it, and a
// light made from settings alone (as particle lights are) gets it too.
// A light moved after the manager's pass of the frame (by an OnPreCull script) is gathered at its
// new place, and the manager keeps the refreshed record.
TEST_F(LightTransformTest, GatheringCullsAMovedLightWhereItNowStands)
{
    LightManager& manager = *GetLightManager();
    GameObject* gameObject = CreateGameObject("Lamp", {"Transform"});
    Transform& transform = *gameObject->GetTransform();
    LightData* light = new LightData();
    light->type = kLightPoint;
    light->range = 2.0f;
    manager.AddLight(light, &transform);
    light->Release();
    manager.ProcessChangedTransforms();
    LightData* shared = manager.GetLights().back();
    shared->AddRef(); // as a render job of the last frame would
    transform.SetPosition(Vector3f(7, 0, 0));

    LightCullingView view;
    {
        GatheredLights gathered;
        GatherLightsForCulling(manager.GetLights(), view, gathered);
        ASSERT_EQ(gathered.spheres.size(), 1u);
        EXPECT_EQ(Vector3f(7, 0, 0), gathered.spheres[0].center);
        EXPECT_EQ(gathered.lights[0], manager.GetLights().back());
        EXPECT_NE(gathered.lights[0], shared) << "the shared record is copied, not written under its reader";
        EXPECT_TRUE(manager.IsTransformUnchanged(gathered.lights[0]));
    }
    EXPECT_EQ(Vector3f(0, 0, 0), shared->GetPosition());
    shared->Release();
    manager.RemoveLight(manager.GetLights().back());
    DestroyObjectHighLevel(gameObject);
}

TEST_F(LightTransformTest, AMovedLightKeepsItsLinearColour)
{
    SetActiveColorSpaceQuery([] { return int32_t(1); });
    LightManager& manager = *GetLightManager();
    GameObject* gameObject = CreateGameObject("Lamp", {"Transform"});
    Transform& transform = *gameObject->GetTransform();
    LightData* light = new LightData();
    light->color = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    light->intensity = 2.0f;
    manager.AddLight(light, &transform);
    light->Release();
    manager.UpdateRenderingColors(false);
    const float linear = 0.21404f * 4.5948f;
    ExpectColor(manager.GetLights().back()->shaderColor, linear, linear, linear, 4.5948f);

    transform.SetPosition(Vector3f(4, 5, 6));
    manager.ProcessChangedTransforms();
    light = manager.GetLights().back();
    EXPECT_EQ(Vector3f(4, 5, 6), light->GetPosition());
    ExpectColor(light->shaderColor, linear, linear, linear, 4.5948f);

    LightData particle;
    particle.color = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    particle.intensity = 2.0f;
    particle.Precalculate();
    ExpectColor(particle.shaderColor, linear, linear, linear, 4.5948f);
    SetActiveColorSpaceQuery(nullptr);
    manager.RemoveLight(light);
    DestroyObjectHighLevel(gameObject);
}

// Records join the list with their derived values, and a move recomputes them from the settings
// the record holds then.
TEST_F(LightTransformTest, AListedLightCarriesItsDerivedValues)
{
    SetActiveColorSpaceQuery([] { return int32_t(1); });
    LightManager& manager = *GetLightManager();
    LightData* spot = new LightData();
    spot->type = kLightSpot;
    spot->spotAngle = 90.0f;
    spot->color = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    spot->intensity = 2.0f;
    manager.AddLight(spot);
    LightData* area = new LightData();
    area->type = kLightRectangle;
    area->areaSize = Vector3f(2, 1, 0);
    GameObject* gameObject = CreateGameObject("Panel", {"Transform"});
    manager.AddLight(area, gameObject->GetTransform());
    area->Release();
    area = manager.GetLights().back();

    const float linear = 0.21404f * 4.5948f;
    EXPECT_NEAR(spot->spotCotangent, 1.0f, 1e-5f);
    EXPECT_NEAR(spot->spotInvCosHalfAngle, std::sqrt(2.0f), 1e-5f);
    ExpectColor(spot->shaderColor, linear, linear, linear, 4.5948f);
    ExpectColor(spot->finalColor, 1, 1, 1, 2);
    EXPECT_NEAR(area->GetRangeOrArea(), std::sqrt(199.0f), 1e-3f);

    area->areaSize = Vector3f(1, 4, 0);
    gameObject->GetTransform()->SetPosition(Vector3f(1, 2, 3));
    manager.ProcessChangedTransforms();
    area = manager.GetLights().back();
    EXPECT_NEAR(area->GetRangeOrArea(), std::sqrt(199.0f) * 2, 1e-3f);
    // The per-type block follows: the area range as its range, the spot's cone as it was listed.
    EXPECT_EQ(area->packedData.type, kLightRectangle);
    EXPECT_NEAR(area->packedData.range, std::sqrt(199.0f) * 2, 1e-3f);
    EXPECT_EQ(spot->packedData.type, kLightSpot);
    EXPECT_EQ(spot->packedData.spotValue, 90.0f);

    manager.RemoveLight(spot);
    spot->Release();
    manager.RemoveLight(area);
    DestroyObjectHighLevel(gameObject);
    SetActiveColorSpaceQuery(nullptr);
}

TEST_F(LightTransformTest, AMovedPointLightsBlockHoldsItsNewPositionAndRange)
{
    LightManager& manager = *GetLightManager();
    LightData* point = new LightData();
    point->range = 5.0f;
    GameObject* gameObject = CreateGameObject("Lamp", {"Transform"});
    manager.AddLight(point, gameObject->GetTransform());
    point->Release();
    gameObject->GetTransform()->SetPosition(Vector3f(1, 2, 3));
    manager.ProcessChangedTransforms();
    const PackedLightData& block = manager.GetLights().back()->packedData;
    EXPECT_EQ(block.position, Vector4f(1, 2, 3, 1));
    EXPECT_EQ(block.spotValue, -1.0f);
    EXPECT_FLOAT_EQ(block.attenuation, 1.0f);
    EXPECT_FLOAT_EQ(block.range, 5.0f);
    manager.RemoveLight(manager.GetLights().back());
    DestroyObjectHighLevel(gameObject);
}

TEST(LightDataDerived, AreaLightsReachAsFarAsTheirAreaRange)
{
    LightData light;
    light.type = kLightRectangle;
    light.areaSize = Vector3f(2, 1, 0);
    light.range = 3.0f;
    light.Precalculate();
    EXPECT_NEAR(light.GetRangeOrArea(), std::sqrt(199.0f), 1e-3f);
    light.type = kLightPoint;
    EXPECT_EQ(light.GetRangeOrArea(), 3.0f);
}
