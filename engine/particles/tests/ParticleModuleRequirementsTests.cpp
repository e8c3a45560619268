// The component requirements the particle module hands to the module registration.
#include <gtest/gtest.h>
#include <string>
#include "engine/core/modules/ModuleRegistration.h"
#include "engine/objects/ComponentRequirements.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/particles/ParticlesModule.h"
#include "engine/particles/tests/ParticleRendererFixture.h"

TEST_F(ParticleRendererTest, TheParticleModuleMakesASystemAndItsRendererBringATransform)
{
    // The module's table as the player hands it over; the lists are built from it on first use.
    ModuleRegistrationCallbacks module;
    RegisterParticleSystemModule(module);
    ModuleRegistrationCallbacks& registry = GetModuleRegistrationCallbacks();
    registry.modules.push_back(module.modules[0]);
    ClearComponentRequirementTables();
    for (const char* name : {"ParticleSystem", "ParticleSystemRenderer"})
    {
        GameObject* owner = CreateGameObject("Bare", {name});
        // A system brings its renderer as well.
        const bool system = std::string(name) == "ParticleSystem";
        ASSERT_EQ(owner->GetComponentCount(), system ? 3 : 2) << name;
        if (system)
        {
            EXPECT_EQ(owner->GetComponentAtIndex(2).GetType()->className, std::string("ParticleSystemRenderer"));
        }
        EXPECT_EQ(owner->GetComponentAtIndex(0).GetType(), TypeOf<Transform>()) << name;
        EXPECT_EQ(owner->GetComponentAtIndex(1).GetType()->className, std::string(name));
        DestroyObjectHighLevel(owner);
    }
    registry.modules.pop_back();
    ClearComponentRequirementTables();
}
