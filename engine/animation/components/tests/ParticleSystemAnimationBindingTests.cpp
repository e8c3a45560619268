// Particle settings bound by their dotted names through the binding the animation module keeps
// for particle systems.
#include <gtest/gtest.h>
#include "engine/animation/components/GenericAnimationBindingCache.h"
#include "engine/animation/components/ParticleSystemAnimationBinding.h"
#include "engine/animation/components/RavidezAnimation.h"
#include "engine/animation/components/tests/AnimationComponentsFixture.h"
#include "engine/objects/GameObject.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticlesModule.h"
#include "engine/textures/Texture3D.h"

namespace
{
class ParticleBindings : public AnimationComponentsTest
{
protected:
    void SetUp() override
    {
        AnimationComponentsTest::SetUp();
        // The particle module makes its property binding for an animation module that exists.
        CreateAnimationModule();
        InitializeParticleSystemModule();
    }
    void TearDown() override
    {
        AnimationComponentsTest::TearDown();
        CleanupParticleSystemModule();
        DestroyAnimationModule();
    }
    void RegisterMoreClasses() override
    {
        AnimationComponentsTest::RegisterMoreClasses();
        ParticleSystem::RegisterClass("ParticleSystem");
        Texture3D::RegisterClass("Core");
    }
};

TEST_F(ParticleBindings, SettingsBindByNameAndUnknownNamesDoNot)
{
    const ParticleSystemAnimationBinding binding;
    GenericBinding looping;
    EXPECT_TRUE(binding.GenerateBinding("looping", false, looping));
    GenericBinding unknown;
    EXPECT_FALSE(binding.GenerateBinding("NoSuchModule.value", false, unknown));
    GenericBinding reference;
    EXPECT_FALSE(binding.GenerateBinding("looping", true, reference)) << "no reference settings";

    GameObject& holder = NewGameObject("sparks");
    ParticleSystem& system = *Add<ParticleSystem>(holder);
    BoundCurve bound;
    EXPECT_EQ(binding.BindValue(holder, looping, bound), nullptr) << "only a particle system";
    EXPECT_EQ(binding.BindValue(system, looping, bound), &kAnimationBoolValue);
    binding.SetFloatValue(bound, 0.0f);
    EXPECT_EQ(binding.GetFloatValue(bound), 0.0f);
    binding.SetFloatValue(bound, -0.002f);
    EXPECT_EQ(binding.GetFloatValue(bound), 1.0f) << "a bool away from zero";
    BoundCurve nothing;
    EXPECT_EQ(binding.BindValue(system, unknown, nothing), nullptr);
}
} // namespace

namespace
{
TEST_F(ParticleBindings, ShapeSettingsAnimateWithTheirClamps)
{
    const ParticleSystemAnimationBinding binding;
    ParticleSystem& system = *Add<ParticleSystem>(NewGameObject("cone"));
    auto bind = [&](const char* name, BoundCurve& bound) {
        GenericBinding generic;
        ASSERT_TRUE(binding.GenerateBinding(name, false, generic)) << name;
        ASSERT_EQ(binding.BindValue(system, generic, bound), &kAnimationFloatValue) << name;
    };
    BoundCurve angle, thickness;
    bind("ShapeModule.angle", angle);
    bind("ShapeModule.boxThickness.y", thickness);

    binding.SetFloatValue(angle, 120.0f);
    EXPECT_FLOAT_EQ(system.GetModules().shape.angle, 90.0f);
    binding.SetFloatValue(angle, 30.0f);
    EXPECT_FLOAT_EQ(binding.GetFloatValue(angle), 30.0f);
    system.GetModules().shape.boxThickness = Vector3f(-1.0f, 0.0f, 4.0f);
    binding.SetFloatValue(thickness, 2.0f);
    EXPECT_EQ(system.GetModules().shape.boxThickness, Vector3f(0.0f, 1.0f, 1.0f));
}

TEST_F(ParticleBindings, SheetFramesStayInsideTheSheetAndDynamicCollisionAnimatesAsAFloatFlag)
{
    const ParticleSystemAnimationBinding binding;
    ParticleSystem& system = *Add<ParticleSystem>(NewGameObject("sheet"));
    struct Case
    {
        const char* name;
        float written, read;
    };
    for (const Case& c : {Case{"UVModule.frameOverTime.scalar", 1.5f, 0.9999f}, Case{"UVModule.frameOverTime.minScalar", -1.0f, 0.0f},
                          Case{"UVModule.startFrame.scalar", 0.5f, 0.5f}, Case{"UVModule.startFrame.minScalar", 3.0f, 0.9999f},
                          Case{"CollisionModule.collidesWithDynamic", 0.5f, 1.0f}, Case{"CollisionModule.collidesWithDynamic", 0.0005f, 0.0f}})
    {
        GenericBinding generic;
        ASSERT_TRUE(binding.GenerateBinding(c.name, false, generic)) << c.name;
        BoundCurve bound;
        ASSERT_EQ(binding.BindValue(system, generic, bound), &kAnimationFloatValue) << c.name;
        binding.SetFloatValue(bound, c.written);
        EXPECT_FLOAT_EQ(binding.GetFloatValue(bound), c.read) << c.name << " " << c.written;
    }
}
} // namespace
