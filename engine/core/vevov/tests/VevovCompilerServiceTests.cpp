#include <gtest/gtest.h>
#include "engine/core/jobs/JobRecovery.h"
#include "engine/core/vevov/InternalCallObservers.h"
#include "engine/core/vevov/VevovCompilerService.h"

namespace
{
void FirstCall() {}
void SecondCall() {}
}

TEST(VevovCompilerService, ServesAbortEntryAndInternalCallsRegisteredAfterIt)
{
    NotifyInternalCallRegistered("RederEngine.Early::Call", reinterpret_cast<const void*>(&FirstCall));
    VevovCompilerService& service = GetVevovCompilerService();
    EXPECT_EQ(service.FindFunction("burst_abort"), reinterpret_cast<const void*>(&VevovAbort));

    NotifyInternalCallRegistered("RederEngine.Transform::get_position_Injected", reinterpret_cast<const void*>(&FirstCall));
    EXPECT_EQ(service.FindFunction("RederEngine.Transform::get_position_Injected"), reinterpret_cast<const void*>(&FirstCall));
    service.AddFunction("RederEngine.Transform::get_position_Injected", reinterpret_cast<const void*>(&SecondCall));
    EXPECT_EQ(service.FindFunction("RederEngine.Transform::get_position_Injected"), reinterpret_cast<const void*>(&SecondCall));
    EXPECT_EQ(service.FindFunction("RederEngine.Missing::Call"), nullptr);
}
