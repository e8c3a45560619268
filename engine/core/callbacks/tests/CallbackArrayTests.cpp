#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "engine/core/callbacks/CallbackArray.h"
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/callbacks/PlayerLoopStepTable.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/logging/LogCapture.h"

namespace
{
// Calls recorded as "name:argument".
std::vector<std::string> g_Calls;
CallbackArray<int>* g_Array = nullptr;

void First(int value) { g_Calls.push_back("first:" + std::to_string(value)); }
void Second(int value) { g_Calls.push_back("second:" + std::to_string(value)); }
void Third(int value) { g_Calls.push_back("third:" + std::to_string(value)); }
void Named(void* name, int value) { g_Calls.push_back(std::string(static_cast<const char*>(name)) + ":" + std::to_string(value)); }
void RemovesItself(int value)
{
    g_Calls.push_back("self:" + std::to_string(value));
    g_Array->UnregisterCallback(RemovesItself);
}
void AddsThird(int value)
{
    g_Calls.push_back("adder:" + std::to_string(value));
    g_Array->UnregisterCallback(AddsThird);
    g_Array->RegisterCallback(Third);
}
void ReentersAndRemovesSecond(int value)
{
    g_Calls.push_back("reenter:" + std::to_string(value));
    if (value == 0)
    {
        g_Array->UnregisterCallback(ReentersAndRemovesSecond);
        g_Array->InvokeCallbacks(1);
        g_Array->UnregisterCallback(Second);
    }
}

class CallbackArrayTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_Calls.clear();
        g_Array = &array;
    }
    void TearDown() override { g_Array = nullptr; }

    std::vector<std::string> Invoke(int value)
    {
        g_Calls.clear();
        array.InvokeCallbacks(value);
        return g_Calls;
    }

    CallbackArray<int> array;
};

using Calls = std::vector<std::string>;

TEST_F(CallbackArrayTest, CallsInRegistrationOrderWithAndWithoutUserData)
{
    char a[] = "a", b[] = "b";
    array.RegisterCallback(First);
    array.RegisterCallback(Named, a);
    array.RegisterCallback(Named, b); // the same function twice with other user data
    EXPECT_EQ((Calls{"first:5", "a:5", "b:5"}), Invoke(5));

    array.UnregisterCallback(Named, a);
    array.UnregisterCallback(Second); // never registered: nothing changes
    array.UnregisterCallback(Named, nullptr);
    EXPECT_EQ(2u, array.GetCount());
    EXPECT_TRUE(array.IsRegistered(Named, b));
    EXPECT_FALSE(array.IsRegistered(Named, a));
    EXPECT_EQ((Calls{"first:6", "b:6"}), Invoke(6));
}

TEST_F(CallbackArrayTest, ACallbackThatRemovesItselfIsNotCalledAgain)
{
    array.RegisterCallback(First);
    array.RegisterCallback(RemovesItself);
    array.RegisterCallback(Second);
    EXPECT_EQ((Calls{"first:1", "self:1", "second:1"}), Invoke(1));
    EXPECT_EQ(2u, array.GetCount());
    EXPECT_EQ((Calls{"first:2", "second:2"}), Invoke(2));
}

TEST_F(CallbackArrayTest, ACallbackAddedDuringTheInvocationRunsInTheSamePass)
{
    array.RegisterCallback(AddsThird);
    array.RegisterCallback(First);
    EXPECT_EQ((Calls{"adder:1", "first:1", "third:1"}), Invoke(1));
    EXPECT_EQ((Calls{"first:2", "third:2"}), Invoke(2));
}

TEST_F(CallbackArrayTest, NestedInvocationDoesNotShiftEntriesUnderTheOuterOne)
{
    array.RegisterCallback(ReentersAndRemovesSecond);
    array.RegisterCallback(First);
    array.RegisterCallback(Second);
    array.RegisterCallback(Third);
    // The outer pass still calls First and Third once each after the inner pass removed entries.
    EXPECT_EQ((Calls{"reenter:0", "first:1", "second:1", "third:1", "first:0", "third:0"}), Invoke(0));
    EXPECT_EQ(2u, array.GetCount());
}

std::vector<LogRecord> g_Fatal;
std::vector<std::string> g_FatalMessages;
void CaptureFatal(const LogRecord& record)
{
    g_Fatal.push_back(record);
    g_FatalMessages.push_back(record.message);
}

TEST_F(CallbackArrayTest, The129thRegistrationIsFatalAndRegistersNothing)
{
    char userData[CallbackArrayBase::kMaxCallback + 1];
    for (uint32_t i = 0; i < CallbackArrayBase::kMaxCallback; ++i)
        array.RegisterCallback(Named, &userData[i]);
    g_Fatal.clear();
    g_FatalMessages.clear();
    FatalErrorFunction previous = GetFatalErrorFunction();
    SetFatalErrorFunction(CaptureFatal);
    {
        LogCapture capture;
        array.RegisterCallback(Named, &userData[CallbackArrayBase::kMaxCallback]);
    }
    SetFatalErrorFunction(previous);
    ASSERT_EQ(1u, g_Fatal.size());
    EXPECT_EQ("Callback registration failed. Increase kMaxCallback.", g_FatalMessages[0]);
    EXPECT_EQ(kError | kFatal, g_Fatal[0].mode);
    EXPECT_EQ(CallbackArrayBase::kMaxCallback, array.GetCount());
    EXPECT_FALSE(array.IsRegistered(Named, &userData[CallbackArrayBase::kMaxCallback]));
}

TEST(GlobalCallbacks, IsOneProcessWideRegistry)
{
    EXPECT_EQ(&GetGlobalCallbacks(), &GetGlobalCallbacks());
    int calls = 0;
    CallbackArray<>& list = GetGlobalCallbacks().didResetTime;
    auto count = [](void* counter) { ++*static_cast<int*>(counter); };
    list.RegisterCallback(count, &calls);
    list.InvokeCallbacks();
    list.UnregisterCallback(count, &calls);
    EXPECT_EQ(1, calls);
}

TEST(PlayerLoopStepTable, StepTypesAreFilledByNameAndNativeStepsKept)
{
    PlayerLoopStepTable& table = GetPlayerLoopStepTable();
    auto native = []() {};
    PlayerLoopStepTable::NativeStepFunction saved = table.nativeSteps[8];
    table.nativeSteps[8] = native;
    // A stand-in lookup that answers each step's own name, and nothing for one step.
    SetPlayerLoopStepTypeLookup([](const char* name) -> const void* {
        return std::strcmp(name, "Update/DirectorUpdate") == 0 ? nullptr : name;
    });
    InitializePlayerLoopStepTypes();
    SetPlayerLoopStepTypeLookup(nullptr);

    EXPECT_STREQ("Initialization/PlayerUpdateTime", static_cast<const char*>(table.managedStepTypes[0]));
    EXPECT_STREQ("EarlyUpdate/AnalyticsCoreStatsUpdate", static_cast<const char*>(table.managedStepTypes[8]));
    EXPECT_STREQ("PostLateUpdate/ProfilerEndFrame", static_cast<const char*>(table.managedStepTypes[111]));
    EXPECT_EQ(nullptr, table.managedStepTypes[61]); // "Update/DirectorUpdate"
    EXPECT_EQ(PlayerLoopStepTable::NativeStepFunction(native), table.nativeSteps[8]);
    EXPECT_EQ(nullptr, GetPlayerLoopStepName(112));

    table.nativeSteps[8] = saved;
    InitializePlayerLoopStepTypes(); // no lookup: back to null
    EXPECT_EQ(nullptr, table.managedStepTypes[8]);
}
} // namespace
