#include <gtest/gtest.h>
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/serialize/StoredValueConverters.h"
#include "game/services/audio/tests/SoundLog.h"

int main(int argc, char** argv)
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    RegisterStoredValueConverters();
    SoundTests::InstallSoundKitDouble();
    testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    RunRuntimeStaticCleanUp();
    return result;
}
