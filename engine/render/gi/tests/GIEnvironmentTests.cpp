#include <gtest/gtest.h>
#include <vector>
#include "engine/objects/GameManager.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/render/gi/GIEnvironment.h"
#include "engine/render/scenelighting/RenderSettings.h"

class GIEnvironmentTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Settings = NewObject<RenderSettings>(kMemGI);
        m_Settings->ResetToDefaults();
        SetGameManagerByIndex(kManagerRenderSettings, m_Settings);
    }
    void TearDown() override
    {
        SetGameManagerByIndex(kManagerRenderSettings, nullptr);
        DestroyObject(m_Settings);
    }
    // The first texel of a face.
    const float* Face(int face) const { return m_Cube.data() + size_t(face) * 64 * 4; }

    RenderSettings* m_Settings = nullptr;
    std::vector<float> m_Cube = std::vector<float>(8 * 8 * 6 * 4, -1.0f);
};

TEST_F(GIEnvironmentTest, AFlatSkyFillsEveryTexelWithItsLinearColour)
{
    m_Settings->m_AmbientMode = kAmbientFlat;
    m_Settings->m_AmbientSkyColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    ASSERT_TRUE(ProcessSkybox(8, m_Cube.data()));
    for (size_t i = 0; i < m_Cube.size(); i += 4)
    {
        EXPECT_NEAR(m_Cube[i], 0.21404f, 1e-5f);
        EXPECT_EQ(m_Cube[i + 3], 1.0f);
    }
    EXPECT_FALSE(ProcessSkybox(8, nullptr));
}

TEST_F(GIEnvironmentTest, TrilightPutsTheSkyUpTheGroundDownAndTheEquatorAround)
{
    m_Settings->m_AmbientMode = kAmbientTrilight;
    m_Settings->m_AmbientSkyColor = ColorRGBAf(1, 0, 0, 1);
    m_Settings->m_AmbientEquatorColor = ColorRGBAf(0, 1, 0, 1);
    m_Settings->m_AmbientGroundColor = ColorRGBAf(0, 0, 1, 1);
    ASSERT_TRUE(ProcessSkybox(8, m_Cube.data()));
    const struct
    {
        int face;
        float r, g, b;
    } expected[] = {{0, 0, 1, 0}, {1, 0, 1, 0}, {2, 1, 0, 0}, {3, 0, 0, 1}, {4, 0, 1, 0}, {5, 0, 1, 0}};
    for (const auto& e : expected)
    {
        EXPECT_EQ(Face(e.face)[0], e.r) << e.face;
        EXPECT_EQ(Face(e.face)[1], e.g) << e.face;
        EXPECT_EQ(Face(e.face)[2], e.b) << e.face;
    }
}

TEST_F(GIEnvironmentTest, TheHashFollowsTheColoursButNotTheFlatIntensity)
{
    m_Settings->m_AmbientMode = kAmbientFlat;
    m_Settings->m_AmbientSkyColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    const Hash128 grey = ComputeEnvironmentHash();
    m_Settings->m_AmbientIntensity = 3.0f;
    EXPECT_EQ(ComputeEnvironmentHash(), grey);
    m_Settings->m_AmbientSkyColor = ColorRGBAf(0.5f, 0.5f, 0.6f, 1.0f);
    EXPECT_FALSE(ComputeEnvironmentHash() == grey);

    // Black: the mode and the constant alone, never zero.
    m_Settings->m_AmbientSkyColor = ColorRGBAf(0, 0, 0, 1);
    const Hash128 black = ComputeEnvironmentHash();
    EXPECT_FALSE(black.IsZero());
    m_Settings->m_AmbientMode = kAmbientTrilight;
    m_Settings->m_AmbientEquatorColor = m_Settings->m_AmbientGroundColor = ColorRGBAf(0, 0, 0, 1);
    EXPECT_FALSE(ComputeEnvironmentHash() == black);   // the mode counts
}
