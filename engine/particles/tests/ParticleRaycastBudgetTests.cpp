// The rays that particle collision may cast in a frame come from the current quality level.
#include <gtest/gtest.h>
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/particles/ParticleSystemManager.h"
#include "engine/particles/tests/ParticleTestSupport.h"
#include "engine/player/QualitySettings.h"
#include "engine/textures/Texture3D.h"

namespace
{
class ParticleRaycastBudgetTest : public testing::Test
{
protected:
    void SetUp() override
    {
        CleanupObjectRegistry();
        InitializeObjectRegistry();
        RegisterCoreModuleClasses();
        ParticleSystem::RegisterClass("ParticleSystem");
        Texture::RegisterClass("Core");
        LayeredTexture::RegisterClass("Core");
        Texture3D::RegisterClass("Core");
        QualitySettings::RegisterClass("Core");
        InitializeTypeRegistry();
        GetMessageHandler().Reset();
        GetMessageHandler().NumberMessages(TypeOf<Object>());
        ResolveGameManagerTypes();
        CallTypeInitializeCallbacks();
        GetMessageHandler().BuildSupportMatrix();
        CallTypePostInitializeCallbacks();
        times.maximumParticleDeltaTime = 1.0f;
    }

    void TearDown() override
    {
        for (GameObject* owner : owners)
            DestroyObjectHighLevel(owner);
        GetParticleSystemManager().systems.clear();
        SetGameManagerByIndex(kManagerQualitySettings, nullptr);
        CleanupObjectRegistry();
    }

    // A playing system that collides with the world at medium quality (rays shared by budget),
    // holding `count` particles that live long enough to be counted.
    ParticleSystem* MakeColliding(size_t count)
    {
        GameObject* owner = CreateGameObject("Sparks", {"Transform"});
        owners.push_back(owner);
        ParticleSystem* made = static_cast<ParticleSystem*>(AddComponentUnchecked(*owner, TypeOf<ParticleSystem>()));
        made->GetReadOnlyState().playOnAwake = false;
        made->GetModules().emission.GetData().rateOverTime.Reset(kMinMaxCurveScalar, 0.0f);
        made->GetModules().shape.enabled = false;
        CollisionModule& collision = made->GetModules().collision;
        collision.enabled = true;
        collision.type = 1;
        collision.quality = 1;
        made->Stop(0);
        made->Play();
        made->GetParticles().Resize(count);
        return made;
    }

    void Frame()
    {
        times.time += 0.02f;
        times.deltaTime = times.unscaledDeltaTime = 0.02f;
        ParticleSystemBeginUpdateAll(times);
        ParticleSystemEndUpdateAll();
    }

    ParticleFrameTimes times;
    std::vector<GameObject*> owners;
};

TEST_F(ParticleRaycastBudgetTest, TheCurrentQualityLevelGrantsTheFramesRays)
{
    ParticleSystem* first = MakeColliding(5000);
    ParticleSystem* second = MakeColliding(5000);
    QualitySettings* quality = NewObject<QualitySettings>();
    quality->ResetToDefaults();
    SetGameManagerByIndex(kManagerQualitySettings, quality);

    // The standard levels' budgets, each shared evenly by the two systems.
    struct Case
    {
        int32_t budget, each;
    };
    for (Case c : {Case{4096, 2048}, Case{64, 32}, Case{4, 2}, Case{0, 0}})
    {
        quality->GetLevel(quality->GetCurrentIndex()).particleRaycastBudget = c.budget;
        first->GetParticles().Resize(5000);
        second->GetParticles().Resize(5000);
        Frame();
        EXPECT_EQ(first->GetRaycastBudget(), c.each) << c.budget;
        EXPECT_EQ(second->GetRaycastBudget(), c.each) << c.budget;
    }

    // Without quality settings the manager's own budget holds.
    SetGameManagerByIndex(kManagerQualitySettings, nullptr);
    GetParticleSystemManager().raycastBudget = 10;
    first->GetParticles().Resize(5000);
    second->GetParticles().Resize(5000);
    Frame();
    EXPECT_EQ(first->GetRaycastBudget(), 5);
    GetParticleSystemManager().raycastBudget = 256;
    DestroyObjectHighLevel(quality);
}
} // namespace
