#include <gtest/gtest.h>
#include "engine/core/color/ColorUtility.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameManager.h"
#include "engine/render/flares/FlareManager.h"
#include "engine/render/halos/HaloManager.h"
#include "engine/render/lighting/Light.h"
#include "engine/render/lighting/LightData.h"
#include "engine/render/scenelighting/RenderSettings.h"
#include "engine/render/tests/RendererTestSupport.h"

namespace
{
class LightTest : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        FlareManager::Create();
        m_Settings = Track(NewObject<RenderSettings>());
        m_Settings->ResetToDefaults();
        SetGameManagerByIndex(kManagerRenderSettings, m_Settings);
    }
    void TearDown() override
    {
        m_Lights.clear();
        SetGameManagerByIndex(kManagerRenderSettings, nullptr);
        SetActiveColorSpaceQuery(nullptr);
        DestroyHaloManager();
        FlareManager::Destroy();
        RendererTest::TearDown();
    }
    Light& MakeLight(LightType type, uint32_t layer)
    {
        GameObject& gameObject = MakeGameObject("Light", {"Transform"});
        gameObject.SetLayer(layer);
        m_Lights.push_back(std::make_unique<Light>(gameObject));
        Light& light = *m_Lights.back();
        light.GetSharedData().type = type;
        light.GetSharedData().color = ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f);
        return light;
    }
    const FlareRecord& FlareOf(const Light& light) { return GetFlareManager()->GetFlares().at(size_t(light.GetFlareHandle())); }
    const HaloRecord* HaloOf(const Light& light)
    {
        for (const HaloRecord& record : GetHaloManager().GetHalos())
            if (record.handle == light.GetHaloHandle())
                return &record;
        return nullptr;
    }

    RenderSettings* m_Settings = nullptr;
    std::vector<std::unique_ptr<Light>> m_Lights;
};

TEST_F(LightTest, AFlaredLightHoldsALightFlareWithTheSettingsStrengthUntilItIsDisabled)
{
    SetActiveColorSpaceQuery([] { return int32_t(1); });
    m_Settings->m_FlareStrength = 0.7f;
    m_Settings->m_FlareFadeSpeed = 2.0f;
    Light& light = MakeLight(kLightDirectional, 3);
    light.SetFlare(55);
    light.AddToManager();
    ASSERT_NE(light.GetFlareHandle(), -1);
    const FlareRecord& flare = FlareOf(light);
    EXPECT_EQ(flare.kind, 1u);
    EXPECT_EQ(flare.flare, 55);
    EXPECT_TRUE(flare.directional);
    EXPECT_EQ(flare.layers, 1u << 3);
    EXPECT_EQ(flare.ignoreLayers, 6u);
    EXPECT_FLOAT_EQ(flare.brightness, 0.7f);
    EXPECT_FLOAT_EQ(flare.fadeSpeed, 2.0f);
    // In linear space the linear rendering colour goes back to sRGB: the colour as set.
    EXPECT_NEAR(flare.color.r, 0.5f, 1e-4f);
    EXPECT_NEAR(flare.color.g, 0.25f, 1e-4f);
    EXPECT_NEAR(flare.color.b, 1.0f, 1e-4f);
    EXPECT_EQ(flare.transform, light.GetGameObject().GetTransform());

    const int32_t handle = light.GetFlareHandle();
    light.SetEnabled(false);
    light.UpdateFlare();
    EXPECT_EQ(light.GetFlareHandle(), -1);
    EXPECT_FALSE(GetFlareManager()->GetFlares().at(size_t(handle)).used);
    // Without a flare asset an enabled light holds none either.
    light.SetEnabled(true);
    light.SetFlare(0);
    light.UpdateFlare();
    EXPECT_EQ(light.GetFlareHandle(), -1);
}

TEST_F(LightTest, AHaloIsTheEncodedColourTimesTheEncodedStrengthSizedByRangeOrLargerAreaSide)
{
    SetActiveColorSpaceQuery([] { return int32_t(0); });
    m_Settings->m_HaloStrength = 0.5f;
    Light& point = MakeLight(kLightPoint, 2);
    point.GetSharedData().range = 4.0f;
    point.SetDrawHalo(true);
    point.AddToManager();
    Light& area = MakeLight(kLightRectangle, 0);
    area.GetSharedData().areaSize = Vector3f(1.0f, 3.0f, 0.0f);
    area.SetDrawHalo(true);
    area.AddToManager();

    const HaloRecord* halo = HaloOf(point);
    ASSERT_NE(halo, nullptr);
    const float s = LinearToGammaSpace(0.5f);
    EXPECT_EQ(halo->systemIndex, 1);
    EXPECT_FLOAT_EQ(halo->size, 0.5f * 4.0f);
    EXPECT_EQ(halo->layerMask, 1u << 2);
    EXPECT_EQ(halo->owner, point.GetGameObject().GetTransform());
    const ColorRGBA32 expected(ColorRGBAf(0.5f * s, 0.25f * s, 1.0f * s, s));
    EXPECT_EQ(halo->color.r, expected.r);
    EXPECT_EQ(halo->color.g, expected.g);
    EXPECT_EQ(halo->color.b, expected.b);
    EXPECT_EQ(halo->color.a, expected.a);
    ASSERT_NE(HaloOf(area), nullptr);
    EXPECT_FLOAT_EQ(HaloOf(area)->size, 0.5f * 3.0f);

    // An inactive GameObject gives the halo up; leaving the list does too.
    point.GetGameObject().Deactivate(kDeactivateNormal);
    point.UpdateHalo();
    EXPECT_EQ(point.GetHaloHandle(), 0);
    area.RemoveFromManager();
    EXPECT_EQ(area.GetHaloHandle(), 0);
    EXPECT_TRUE(GetHaloManager().GetHalos().empty());
    EXPECT_EQ(GetLightManager()->FindLightData(&area), nullptr);
    // A list cleared under a light leaves it a record of its own.
    GetLightManager()->Clear();
    point.RemoveFromManager();
    EXPECT_EQ(point.GetSharedData().type, kLightPoint);
}

TEST_F(LightTest, ApplyingTheRenderSettingsRefreshesEveryListedLightsHaloAndFlare)
{
    Light& light = MakeLight(kLightSpot, 0);
    light.GetSharedData().range = 2.0f;
    light.SetDrawHalo(true);
    light.SetFlare(9);
    light.AddToManager();
    m_Settings->m_HaloStrength = 1.0f;
    m_Settings->m_FlareStrength = 0.25f;
    m_Settings->Apply();
    EXPECT_FLOAT_EQ(HaloOf(light)->size, 2.0f);
    EXPECT_FLOAT_EQ(FlareOf(light).brightness, 0.25f);
    // Settings not in the active slot apply nothing.
    SetGameManagerByIndex(kManagerRenderSettings, nullptr);
    m_Settings->m_FlareStrength = 0.5f;
    m_Settings->Apply();
    EXPECT_FLOAT_EQ(FlareOf(light).brightness, 0.25f);
}
} // namespace
