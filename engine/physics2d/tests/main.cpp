#include <gtest/gtest.h>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/physics2d/ColliderTilingHooks.h"
#include "engine/physics2d/tests/Collision2DFixture.h"
#include "engine/render/renderer/Renderer.h"
#include "engine/render/sprites/SpriteColliderOutline.h"

int main(int argc, char** argv)
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    // No sprite renderer starts here; the tiled collider tests need the sprite module's layout.
    GetColliderTilingHooks() = {&GenerateTiledColliderPaths, &GenerateTiledColliderBox, &GetLocalRendererBounds, &QueryColliderTilingProperty,
                               &QueryColliderSpritePaths};
    InitializeSynchronousJobQueues();
    testing::InitGoogleTest(&argc, argv);
    RuntimeSetAssemblyList(&kCollision2DFixtureAssembly, 1);
    RuntimeInitialize("Reder Root Domain");
    int result = RUN_ALL_TESTS();
    ShutdownJobQueues();
    RunRuntimeStaticCleanUp();
    return result;
}
