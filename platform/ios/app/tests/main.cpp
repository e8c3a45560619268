#include <gtest/gtest.h>
#include "engine/player/PlayerStartup.h"
#include "engine/serialize/StoredValueConverters.h"

// The engine runtime is up for every test, as it is for the host once main has started.
int main(int argc, char** argv)
{
    InitializeEngineRuntime();
    RegisterStoredValueConverters();
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    CleanupEngineRuntime();
    return result;
}
