#include <gtest/gtest.h>
#include "engine/core/memory/MemoryManager.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

int main(int argc, char** argv)
{
    InitializeMainThreadMemory();
    testing::InitGoogleTest(&argc, argv);
    // Death tests fork; the collector's and finaliser's threads ask for the threadsafe style.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    RuntimeInitialize("Reder Root Domain");
    return RUN_ALL_TESTS();
}
