// The visual components' tests on the scene double, with doubles of their own for the particle
// systems (a process apart from the game tests, whose effect parts double the same calls).
#include <gtest/gtest.h>
#include "api/animation/AnimationModule.h"
#include "api/core/CoreModule.h"
#include "api/particles/ParticleSystemModule.h"
#include "api/physics2d/Physics2DModule.h"
#include "api/text/TextRenderingModule.h"
#include "api/ui/UIModule.h"
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "game/assembly/GameAssembly.h"
#include "game/world/effects/tests/ColourDouble.h"
#include "game/world/effects/tests/ParticleDouble.h"
#include "game/world/effects/tests/RendererDouble.h"
#include "game/world/effects/tests/TransformMatrixDouble.h"
#include "game/world/effects/tests/EffectProbes.h"
#include "game/tests/SceneDouble.h"
#include "packages/ui-toolkit/core/UIToolkit.h"

int main(int argc, char** argv)
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    testing::InitGoogleTest(&argc, argv);
    GameTests::InstallSceneDouble();
    GameTests::InstallParticleDouble();
    GameTests::InstallColourDouble();
    GameTests::InstallTransformMatrixDouble();
    GameTests::InstallRendererDouble();
    static const ManagedAssemblyEntry kAssemblies[] = {kRederEngineAssemblies[0], kRederEngineAssemblies[1], kPhysics2DModuleAssembly, kParticleSystemModuleAssembly,
                                                       kAnimationModuleAssembly, kUIModuleAssembly, kTextRenderingModuleAssembly, kUIToolkitAssembly, kGameAssembly,
                                                       {"EffectTests.dll", RegisterEffectTestsAssembly}};
    RuntimeSetAssemblyList(kAssemblies, std::size(kAssemblies));
    RuntimeInitialize("Reder Root Domain");
    const int result = RUN_ALL_TESTS();
    RunRuntimeStaticCleanUp();
    return result;
}
