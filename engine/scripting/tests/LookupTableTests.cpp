#include <gtest/gtest.h>
#include <cstring>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/memory/BaseAllocator.h"
#include "engine/core/memory/MemoryManager.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/lookup/LookupCallWrappers.h"
#include "engine/scripting/lookup/LookupProxy.h"
#include "engine/scripting/lookup/ModuleLookupTables.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/tests/ScriptingFixture.h"

using RederEngine::ManagedSideLog;

namespace
{
int32_t TableBlocks()
{
    return GetMemoryManager().GetAllocator(kMemScriptManager)->GetAllocationCount();
}

class LookupTableTest : public ScriptingTest
{
};

TEST_F(LookupTableTest, ATableBuiltBeforeLoadIsRebuiltAtLoadAndAgainAfterUnload)
{
    LogCapture capture;
    FreeCoreModuleLookupTable();
    LookupTableSlot* early = GetCoreModuleLookupTable();
    EXPECT_EQ(nullptr, early[kCore_Object].klass) << "no assemblies are open yet";
    EXPECT_TRUE(capture.HasMessage("Unable to find type [RederEngine.CoreModule.dll]RederEngine.Object"));
    const uint32_t buildCallbacks = GetLookupTableBuildCallbacks().GetCount();
    const uint32_t freeCallbacks = GetLookupTableFreeCallbacks().GetCount();
    EXPECT_TRUE(GetLookupTableBuildCallbacks().IsRegistered(&BuildCoreModuleLookupTable));

    AwakeMonoManager();
    EXPECT_EQ(RederEngine::Object::ClassOf(), GetCoreModuleLookupTable()[kCore_Object].klass) << "built again at load";

    // Another load and an unload, counted in blocks of the tables' allocator.
    const int32_t blocks = TableBlocks();
    GetLookupTableBuildCallbacks().InvokeCallbacks();
    EXPECT_EQ(blocks, TableBlocks()) << "the old blocks are freed";
    GetLookupTableFreeCallbacks().InvokeCallbacks();
    const int32_t unloaded = TableBlocks();
    EXPECT_LT(unloaded, blocks);

    EXPECT_EQ(RederEngine::Object::ClassOf(), GetCoreModuleLookupTable()[kCore_Object].klass);
    EXPECT_EQ(unloaded + 1, TableBlocks());
    EXPECT_EQ(buildCallbacks, GetLookupTableBuildCallbacks().GetCount()) << "no second copy of the callbacks";
    EXPECT_EQ(freeCallbacks, GetLookupTableFreeCallbacks().GetCount());
}

TEST_F(LookupTableTest, QuietSlotsLogNothingAndMethodSlotsTakeTheFirstOverload)
{
    {
        LogCapture capture;
        AwakeMonoManager();
    }
    FreeAudioModuleLookupTable();
    LogCapture capture;
    BuildAudioModuleLookupTable();
    LookupTableSlot* audio = GetAudioModuleLookupTable();
    EXPECT_EQ(nullptr, audio[kAudio_WebCamDevice].klass);
    EXPECT_TRUE(capture.HasMessage("Unable to find type [RederEngine.AudioModule.dll]RederEngine.Audio.AudioClipPlayable"));
    EXPECT_TRUE(capture.HasMessage("Unable to find method InvokeOnAudioManagerUpdate in [RederEngine.AudioModule.dll]RederEngine.AudioSettings"));
    for (const std::string& message : capture.Messages())
        EXPECT_EQ(std::string::npos, message.find("WebCamDevice")) << message;

    ManagedMethod* focus = GetCoreModuleLookupTable()[kCore_Application_InvokeFocusChanged].method;
    ASSERT_NE(nullptr, focus);
    EXPECT_EQ(1, ManagedMethodParameterCount(focus));
}

TEST_F(LookupTableTest, AMissingEntryIsLoggedAtEveryBuildOfItsTable)
{
    {
        LogCapture capture;
        AwakeMonoManager();
    }
    const std::string missing = "Unable to find type [RederEngine.AudioModule.dll]RederEngine.Audio.AudioClipPlayable";
    auto timesLogged = [&](const LogCapture& capture) {
        int32_t count = 0;
        for (const std::string& message : capture.Messages())
            count += message == missing ? 1 : 0;
        return count;
    };

    LogCapture capture;
    FreeAudioModuleLookupTable();
    GetAudioModuleLookupTable();
    BuildAudioModuleLookupTable();
    GetLookupTableBuildCallbacks().InvokeCallbacks();
    EXPECT_EQ(3, timesLogged(capture)) << "first use, a rebuild and the load's rebuild each look it up";
    EXPECT_EQ(nullptr, GetAudioModuleLookupTable()[kAudio_AudioClipPlayable].klass);

    FreeAudioModuleLookupTable();
    GetAudioModuleLookupTable();
    EXPECT_EQ(4, timesLogged(capture)) << "a get after the unload builds and reports again";
}

TEST_F(LookupTableTest, WrappersReturnOrLogTheManagedException)
{
    {
        LogCapture capture;
        AwakeMonoManager();
    }
    LogCapture capture;
    Scripting::RederEngine::ApplicationProxy::InvokeFocusChanged(false);
    EXPECT_EQ(std::vector<std::string>{"blur"}, ManagedSideLog::calls);
    EXPECT_TRUE(Scripting::RederEngine::ApplicationProxy::Internal_ApplicationWantsToQuit());

    ManagedSideLog::wantsToQuitThrows = true;
    System::Object* exception = nullptr;
    EXPECT_FALSE(Scripting::RederEngine::ApplicationProxy::Internal_ApplicationWantsToQuit(&exception));
    EXPECT_NE(nullptr, exception);
    EXPECT_EQ(0u, capture.Count()) << "returned to the caller, not logged";

    EXPECT_FALSE(Scripting::RederEngine::ApplicationProxy::Internal_ApplicationWantsToQuit());
    ASSERT_EQ(1u, capture.Count());
    EXPECT_EQ("InvalidOperationException: asked twice", capture.Records()[0].message);

    exception = reinterpret_cast<System::Object*>(1);
    EXPECT_EQ(nullptr, Scripting::RederEngine::ApplicationProxy::Internal_ApplicationQuit(&exception)) << "an empty slot calls nothing";
    EXPECT_EQ(nullptr, exception);
}

TEST_F(LookupTableTest, ProxiesResolveAtLoadAndResetAtUnload)
{
    const LookupProxyRegistry* registry = GetLookupProxyRegistry();
    ASSERT_NE(nullptr, registry);
    ASSERT_EQ(size_t(kLookupProxyCount), registry->GetEntries().size());
    EXPECT_EQ(503, kLookupProxyCount);
    EXPECT_STREQ("::Scripting::RederEngine::Events::RederEvent_2Proxy", registry->GetEntries()[kLookupProxy_RederEngine_Events_RederEvent_2].name);

    {
        LogCapture capture;
        AwakeMonoManager();
    }
    const LookupProxy& object = GetLookupProxy(kLookupProxy_RederEngine_Object);
    EXPECT_EQ(RederEngine::Object::ClassOf(), object.klass);
    System::Object* emptyArray = GetManagedObjectOfHandle(object.emptyArray);
    ASSERT_NE(nullptr, emptyArray);
    EXPECT_EQ(0u, ManagedArrayLength(ManagedObjectAsArray(emptyArray)));
    EXPECT_EQ(16, Scripting::RederEngine::ObjectProxy::CachedPtr.offset);
    EXPECT_EQ(nullptr, GetLookupProxy(kLookupProxy_RederEngine_GUIContent).klass);
    EXPECT_EQ(-1, Scripting::RederEngine::GUIContentProxy::Tooltip.offset);

    DestroyMonoManager();
    EXPECT_EQ(nullptr, object.klass);
    EXPECT_EQ(-1, object.emptyArray.handle);
    EXPECT_EQ(-1, Scripting::RederEngine::ObjectProxy::CachedPtr.offset);
}
} // namespace
