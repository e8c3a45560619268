#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "engine/objects/GameObjectUtility.h"
#include "engine/particles/ColorModule.h"
#include "engine/particles/ParticleLightInstances.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemParticles.h"
#include "engine/particles/tests/ParticleRendererFixture.h"
#include "engine/render/lighting/Light.h"
#include "engine/render/lighting/LightData.h"
#include "engine/objects/Transform.h"

namespace
{
// Two template lights the resolver hands out by instance ID 1 and 2.
LightData* g_Templates[3] = {};

LightData* ResolveTestLight(InstanceID id)
{
    if (id < 1 || id > 2 || g_Templates[id] == nullptr)
        return nullptr;
    g_Templates[id]->AddRef();
    return g_Templates[id];
}
} // namespace

class ParticleLightPoolTest : public ParticleRendererTest
{
protected:
    void SetUp() override
    {
        ParticleRendererTest::SetUp();
        for (int id = 1; id <= 2; ++id)
        {
            g_Templates[id] = new LightData();
            g_Templates[id]->type = kLightPoint;
            g_Templates[id]->range = 2.0f;
            g_Templates[id]->intensity = 1.5f;
        }
        SetParticleLightTemplateResolver(ResolveTestLight);
        m_Module.enabled = true;
        m_Module.light.instanceID = 1;
    }
    void TearDown() override
    {
        SetParticleLightTemplateResolver(nullptr);
        for (int id = 1; id <= 2; ++id)
            g_Templates[id]->Release();
        ParticleRendererTest::TearDown();
    }
    // n particles along x, each of size 0.5 and half-transparent red, every one lit.
    void MakeParticles(size_t n)
    {
        m_Particles.Resize(n);
        m_Particles.AddLightBits();
        for (size_t i = 0; i < n; ++i)
        {
            for (int c = 0; c < 3; ++c)
                m_Particles.position[c][i] = m_Particles.velocity[c][i] = m_Particles.animatedVelocity[c][i] = 0.0f;
            m_Particles.position[0][i] = float(i);
            m_Particles.size[0][i] = 0.5f;
            m_Particles.color[i] = ColorRGBA32(255, 0, 0, 128);
            m_Particles.agePercent[i] = 0.0f;
            m_Particles.invStartLifetime[i] = 1.0f;
            m_Particles.randomSeed[i] = uint32_t(i);
            m_Particles.SetLightBit(i, true);
        }
    }
    void Build(ParticleLightPool& pool)
    {
        ParticleLightBuildInput input;
        input.particles = &m_Particles;
        input.to = m_Particles.GetParticleCount();
        pool.Build(m_Module, input);
    }
    std::vector<ActiveLight> Visible(const ParticleLightPool& pool, LightType type)
    {
        std::vector<ActiveLight> extra;
        pool.AddVisibleLights(LightCullingView(), type, extra);
        return extra;
    }

    LightsModule m_Module{kMemTempAlloc};
    ParticleSystemParticles m_Particles{kMemTempAlloc};
};

TEST_F(ParticleLightPoolTest, LitParticlesGetCopiesOfTheTemplateColouredAndSizedByThem)
{
    ParticleSystem& system = Make<ParticleSystem>();
    ParticleLightPool pool;
    pool.RefreshTemplate(m_Module, system);
    ASSERT_EQ(pool.GetTemplate(), g_Templates[1]);
    MakeParticles(3);
    m_Particles.SetLightBit(1, false);
    Build(pool);
    ASSERT_EQ(pool.GetActiveLights().size(), 2u);
    const LightData& second = *pool.GetActiveLights()[1];
    EXPECT_EQ(second.GetPosition(), Vector3f(2, 0, 0));
    EXPECT_FLOAT_EQ(second.color.r, 1.0f);
    EXPECT_NEAR(second.intensity, 1.5f * 128.0f / 255.0f, 1e-6f);
    EXPECT_FLOAT_EQ(second.range, 0.5f * 2.0f);
    // Each copy has a run-time ID of its own.
    EXPECT_LT(second.instanceID, 0);
    EXPECT_NE(second.instanceID, pool.GetActiveLights()[0]->instanceID);

    // Without the flags the template's colour, intensity and range stay.
    m_Module.useParticleColor = m_Module.alphaAffectsIntensity = m_Module.sizeAffectsRange = false;
    Build(pool);
    EXPECT_FLOAT_EQ(pool.GetActiveLights()[0]->color.g, 1.0f);
    EXPECT_FLOAT_EQ(pool.GetActiveLights()[0]->intensity, 1.5f);
    EXPECT_FLOAT_EQ(pool.GetActiveLights()[0]->range, 2.0f);
}

TEST_F(ParticleLightPoolTest, ALightTakesItsParticlesColourThroughTheColourModules)
{
    ParticleSystem& system = Make<ParticleSystem>();
    ParticleLightPool pool;
    pool.RefreshTemplate(m_Module, system);
    MakeParticles(1);
    ColorModule overLifetime(kMemTempAlloc);
    overLifetime.gradient.Reset(kMinMaxGradientColor);
    overLifetime.gradient.SetMaxColor(ColorRGBAf(1.0f, 1.0f, 1.0f, 0.5f));
    ParticleLightBuildInput input;
    input.particles = &m_Particles;
    input.to = 1;
    input.colorOverLifetime = &overLifetime;
    pool.Build(m_Module, input);
    ASSERT_EQ(pool.GetActiveLights().size(), 1u);
    // Alpha 128 halved by the module: a quarter of the template's intensity.
    EXPECT_NEAR(pool.GetActiveLights()[0]->intensity, 1.5f * 64.0f / 255.0f, 1e-6f);
    EXPECT_FLOAT_EQ(pool.GetActiveLights()[0]->color.r, 1.0f);
}

TEST_F(ParticleLightPoolTest, InstancesAreReusedOnlyOnceTheLightSetupLetsGo)
{
    ParticleSystem& system = Make<ParticleSystem>();
    ParticleLightPool pool;
    pool.RefreshTemplate(m_Module, system);
    MakeParticles(2);
    Build(pool);
    LightData* first = pool.GetActiveLights()[0];
    LightData* held = pool.GetActiveLights()[1];
    held->AddRef(); // a camera's light set still holds it
    Build(pool);
    ASSERT_EQ(pool.GetActiveLights().size(), 2u);
    EXPECT_TRUE(pool.GetActiveLights()[0] == first || pool.GetActiveLights()[1] == first);
    EXPECT_NE(pool.GetActiveLights()[0], held);
    EXPECT_NE(pool.GetActiveLights()[1], held);
    held->Release();
    Build(pool);
    Build(pool);
    EXPECT_EQ(pool.GetPooledCount(), 1u); // three made in all, one spare

    // Another light object: every instance copied from the first goes.
    m_Module.light.instanceID = 2;
    pool.RefreshTemplate(m_Module, system);
    EXPECT_EQ(pool.GetPooledCount(), 0u);
    EXPECT_TRUE(pool.GetActiveLights().empty());
}

TEST_F(ParticleLightPoolTest, TheLightSetupGetsAtMostMaxLightsOfTheTemplatesType)
{
    ParticleSystem& system = Make<ParticleSystem>();
    ParticleLightPool pool;
    pool.RefreshTemplate(m_Module, system);
    MakeParticles(30);
    m_Particles.size[0][1] = 0.0f; // a light of range 0 still takes one of the places
    Build(pool);
    std::vector<ActiveLight> lights = Visible(pool, kLightPoint);
    ASSERT_EQ(lights.size(), 19u);
    EXPECT_EQ(lights[0].light, pool.GetActiveLights()[0]);
    EXPECT_EQ(lights[18].light, pool.GetActiveLights()[19]);
    EXPECT_EQ(lights[0].light->refCount.load(), 1); // the light set adds its own
    EXPECT_TRUE(Visible(pool, kLightSpot).empty());

    // A camera at x = 100 looking along -x sees none of them past its far plane of 50, and one
    // looking along +x from x = 40 sees none behind it.
    LightCullingView far;
    far.viewPlane.normal = Vector3f(-1, 0, 0);
    far.viewPlane.distance = 100.0f;
    far.farDistance = 50.0f;
    std::vector<ActiveLight> seen;
    pool.AddVisibleLights(far, kLightPoint, seen);
    EXPECT_TRUE(seen.empty());
    LightCullingView ahead;
    ahead.viewPlane.normal = Vector3f(1, 0, 0);
    ahead.viewPlane.distance = -40.0f;
    pool.AddVisibleLights(ahead, kLightPoint, seen);
    EXPECT_TRUE(seen.empty());

    // Within a cull the frustum decides: a plane keeping x >= 10.5 leaves the lights from x = 10
    // on (range 1) of the twenty walked.
    const Plane keep{Vector3f(1, 0, 0), -10.5f};
    LightCullingContext cull;
    cull.planes = &keep;
    cull.planeCount = 1;
    cull.fullScreenRects = true;
    LightCullingView culled;
    culled.context = &cull;
    pool.AddVisibleLights(culled, kLightPoint, seen);
    ASSERT_EQ(seen.size(), 10u);
    EXPECT_EQ(seen[0].light, pool.GetActiveLights()[10]);
    EXPECT_EQ(seen[0].eyeMask, 1u);
    seen.clear();

    // Area templates are baked only and never handed over.
    g_Templates[1]->type = kLightRectangle;
    pool.RefreshTemplate(m_Module, system);
    Build(pool);
    EXPECT_TRUE(Visible(pool, kLightRectangle).empty());
}

TEST_F(ParticleLightPoolTest, SpotLightsFaceTheirParticlesDirection)
{
    g_Templates[1]->type = kLightSpot;
    ParticleSystem& system = Make<ParticleSystem>();
    ParticleLightPool pool;
    pool.RefreshTemplate(m_Module, system);
    MakeParticles(2);
    m_Particles.velocity[1][1] = 3.0f; // straight up: the second up axis gives the frame
    Build(pool);
    EXPECT_EQ(pool.GetActiveLights()[0]->GetDirection(), Vector3f(1, 0, 0)); // at rest
    const Vector3f up = pool.GetActiveLights()[1]->GetDirection();
    EXPECT_NEAR(up.y, 1.0f, 1e-6f);
    EXPECT_TRUE(std::isfinite(pool.GetActiveLights()[1]->localToWorld.GetAxisX().x));
}

TEST_F(ParticleLightPoolTest, ASystemsLightsTakeTheOneParticleColourProduct)
{
    // Colour 50 tinted by 50 over lifetime: one particle's product (c x (g + 1)) >> 8 gives 9,
    // where the rounded product the renderer draws with gives 10.
    GameObject* gameObject = CreateGameObject("Lit", {"Transform", "ParticleSystem", "ParticleSystemRenderer"});
    ParticleSystem& system = *gameObject->QueryComponent<ParticleSystem>();
    LightsModule& lights = system.GetModules().lights;
    lights.enabled = true;
    lights.ratio = 1.0f;
    lights.light.instanceID = 1;
    system.GetModules().shape.enabled = false;
    const ColorRGBAf grey(50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f);
    system.GetModules().initial.startColor.Reset(kMinMaxGradientColor);
    system.GetModules().initial.startColor.SetMaxColor(grey);
    ColorModule& color = system.GetModules().color;
    color.enabled = true;
    color.gradient.Reset(kMinMaxGradientColor);
    color.gradient.SetMaxColor(grey);
    system.EmitParticlesExternal(1);
    system.PrepareLights();
    system.Simulate(0, 0.05f);
    const ParticleLightPool* pool = static_cast<const ParticleLightPool*>(lights.GetInstances());
    ASSERT_NE(pool, nullptr);
    ASSERT_FALSE(pool->GetActiveLights().empty());
    EXPECT_NEAR(pool->GetActiveLights()[0]->color.r * 255.0f, 9.0f, 1e-3f);
    ColorRGBA32 drawn;
    system.EvaluateRenderColors(&drawn, false, nullptr);
    EXPECT_EQ(drawn.r, 10);
    DestroyObjectHighLevel(gameObject);
}

TEST_F(ParticleLightPoolTest, ASystemsLitParticlesReachTheCamerasLightSet)
{
    GameObject* gameObject = CreateGameObject("Lit", {"Transform", "ParticleSystem", "ParticleSystemRenderer"});
    ParticleSystem& system = *gameObject->QueryComponent<ParticleSystem>();
    LightsModule& lights = system.GetModules().lights;
    lights.enabled = true;
    lights.ratio = 1.0f;
    lights.light.instanceID = 1;
    system.GetModules().shape.enabled = false;
    system.EmitParticlesExternal(3);
    system.PrepareLights();
    system.Simulate(0, 0.05f); // one step builds the lights of the living particles
    ASSERT_NE(lights.GetInstances(), nullptr);

    // Only a camera that sees the system's renderer gets its lights.
    BaseRenderer* seen[1] = {gameObject->QueryComponent<ParticleSystemRenderer>()};
    VisibleRenderersByKind visible;
    LightCullingView view;
    view.visibleRenderers = &visible;
    ActiveLights set;
    BuildPointAndSpotActiveLights(view, GatheredLights(), LightCullingOutput(), false, set);
    EXPECT_EQ(set.visiblePointCount, 0);
    set.Clear();
    visible.renderers[kRendererParticleSystem] = seen;
    visible.counts[kRendererParticleSystem] = 1;
    BuildPointAndSpotActiveLights(view, GatheredLights(), LightCullingOutput(), false, set);
    EXPECT_EQ(set.visiblePointCount, int32_t(system.GetParticleCount()));
    EXPECT_GE(set.visiblePointCount, 3);
    set.Clear();
    DestroyObjectHighLevel(gameObject);
}

TEST_F(ParticleRendererTest, ALightReferenceResolvesToTheLightOnThatGameObject)
{
    ASSERT_NE(GetLightManager(), nullptr);
    GameObject* lamp = CreateGameObject("Lamp", {"Transform"});
    GameObject* bare = CreateGameObject("Bare", {"Transform"});
    Light light(*lamp);
    light.GetSharedData().type = kLightSpot;
    light.AddToManager();
    ParticleSystem& system = Make<ParticleSystem>();
    LightsModule module(kMemTempAlloc);
    ParticleLightPool pool;
    struct Case
    {
        InstanceID reference;
        const LightData* expected;
    };
    const Case cases[] = {
        {lamp->GetInstanceID(), GetLightManager()->FindLightData(&light)},
        {lamp->GetTransform()->GetInstanceID(), GetLightManager()->FindLightData(&light)}, // a component of it
        {bare->GetInstanceID(), nullptr},
        {0, nullptr},
    };
    for (const Case& c : cases)
    {
        module.light.instanceID = c.reference;
        pool.RefreshTemplate(module, system);
        EXPECT_EQ(pool.GetTemplate(), c.expected) << c.reference;
    }
    light.RemoveFromManager();
    DestroyObject(lamp);
    DestroyObject(bare);
}
