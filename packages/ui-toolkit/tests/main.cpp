#include <gtest/gtest.h>
#include "packages/ui-toolkit/testing/ToolkitWorld.h"

int main(int argc, char** argv)
{
    ToolkitTesting::StartToolkitEngine();
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    ToolkitTesting::StopToolkitEngine();
    return result;
}
