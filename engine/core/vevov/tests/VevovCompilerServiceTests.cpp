#include <gtest/gtest.h>
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/hash/XXHash32.h"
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

TEST(VevovCompilerService, NamesHashWithXXHash32UnderTheCompilersSeed)
{
    const char name[] = "burst_abort";
    EXPECT_EQ(VevovNameHash()(name), XXHash32(name, sizeof(name) - 1, 0x8f37154b));
    EXPECT_NE(VevovNameHash()(name), XXHash32(name, sizeof(name) - 1, 0));
}

TEST(VevovCompilerService, TheSecondTableIsEmptiedWhenTheScriptingDomainUnloads)
{
    VevovSecondaryTable& table = GetVevovSecondaryTable();
    {
        ReadWriteSpinLock::AutoWriteLock lock(table.lock);
        table.functions[core::string("job_entry")] = reinterpret_cast<const void*>(&FirstCall);
    }
    GetGlobalCallbacks().beforeScriptingDomainUnload.InvokeCallbacks();
    ReadWriteSpinLock::AutoReadLock lock(table.lock);
    EXPECT_TRUE(table.functions.empty());
    EXPECT_NE(GetVevovCompilerService().FindFunction("burst_abort"), nullptr) << "the service's own map stays";
}
