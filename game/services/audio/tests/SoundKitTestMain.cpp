// The game's sound calls against the kit stand-in itself, on the scene double: a process apart
// from the game tests, whose sound calls reach the recording double instead.
#include <gtest/gtest.h>
#include "api/analytics/AnalyticsScriptModule.h"
#include "api/animation/AnimationModule.h"
#include "api/assetbundle/AssetBundle.h"
#include "api/audio/AudioModule.h"
#include "api/core/CoreModule.h"
#include "api/particles/ParticleSystemModule.h"
#include "api/physics2d/Physics2DModule.h"
#include "api/physics3d/PhysicsModule.h"
#include "api/social/GameCenterModule.h"
#include "api/text/TextRenderingModule.h"
#include "api/ui/UIModule.h"
#include "api/video/VideoModule.h"
#include "api/web/WebRequestModule.h"
#include "engine/audio/banks/bindings/SoundEngineBindings.h"
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "game/assembly/GameAssembly.h"
#include "game/tests/SceneDouble.h"
#include "packages/ui-toolkit/core/UIToolkit.h"

int main(int argc, char** argv)
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    testing::InitGoogleTest(&argc, argv);
    GameTests::InstallSceneDouble();
    RegisterSoundEngineInternalCalls();
    static const ManagedAssemblyEntry kAssemblies[] = {kRederEngineAssemblies[0], kRederEngineAssemblies[1], kAssetBundleModuleAssembly, kPhysics2DModuleAssembly,
                                                       kPhysicsModuleAssembly, kWebRequestModuleAssembly, kWebRequestWWWModuleAssembly,
                                                       kParticleSystemModuleAssembly, kAnimationModuleAssembly,
                                                       kUIModuleAssembly, kTextRenderingModuleAssembly, kUIToolkitAssembly, kVideoModuleAssembly,
                                                       kGameCenterModuleAssembly, kAnalyticsModuleAssembly, kAudioModuleAssembly, kGameAssembly};
    RuntimeSetAssemblyList(kAssemblies, std::size(kAssemblies));
    RuntimeInitialize("Reder Root Domain");
    const int result = RUN_ALL_TESTS();
    RunRuntimeStaticCleanUp();
    return result;
}
