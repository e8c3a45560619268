// Particle settings bound by their dotted names through the binding the animation module keeps
// for particle systems.
#include <gtest/gtest.h>
#include "engine/animation/components/GenericAnimationBindingCache.h"
#include "engine/animation/components/ParticleSystemAnimationBinding.h"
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
        InitializeParticleSystemModule();
    }
    void TearDown() override
    {
        AnimationComponentsTest::TearDown();
        CleanupParticleSystemModule();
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
