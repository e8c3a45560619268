#include <gtest/gtest.h>
#include "engine/core/modules/ModuleRegistration.h"

namespace
{
int g_RunOnceCalls = 0;
void* g_RunOnceArgument = nullptr;
void CountRunOnce(void* argument)
{
    ++g_RunOnceCalls;
    g_RunOnceArgument = argument;
}
}

TEST(ModuleRegistration, RunningTwiceCallsTheRunOnceArrayOnce)
{
    ModuleRegistrationCallbacks registry;
    registry.runOnce.RegisterCallback(CountRunOnce);
    g_RunOnceCalls = 0;
    RunModuleRegistrationOnce(registry);
    RunModuleRegistrationOnce(registry);
    EXPECT_EQ(g_RunOnceCalls, 1);
    EXPECT_EQ(g_RunOnceArgument, &registry);
    EXPECT_TRUE(registry.initialized);
}
