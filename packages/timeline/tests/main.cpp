#include <gtest/gtest.h>
#include "engine/animation/components/AvatarMask.h"
#include "engine/animation/director/tests/DirectorFixture.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/serialize/StoredValueConverters.h"
#include "api/particles/ParticleSystemModule.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/particles/bindings/ParticleSystemBindings.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "packages/timeline/TimelineAssembly.h"
#include "packages/timeline/tests/TimelineTestTypes.h"

int main(int argc, char** argv)
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    RegisterStoredValueConverters();
    InitializeSynchronousJobQueues();
    DirectorTestExtraAssemblies().push_back(kParticleSystemModuleAssembly);
    DirectorTestExtraBindingClasses().assign(kParticleSystemBindingClasses, kParticleSystemBindingClasses + kParticleSystemBindingClassCount);
    DirectorTestExtraClassRegistrations().push_back([] {
        Renderer::RegisterClass("Core");
        Mesh::RegisterClass("Core");
        AvatarMask::RegisterClass("Animation");
        ParticleSystem::RegisterClass("ParticleSystem");
        ParticleSystemRenderer::RegisterClass("ParticleSystem");
    });
    DirectorTestExtraAssemblies().push_back(kTimelineAssembly);
    DirectorTestExtraAssemblies().push_back(timeline_tests::kTimelineTestAssembly);
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    ShutdownJobQueues();
    RunRuntimeStaticCleanUp();
    return result;
}
