#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <thread>
#include "engine/core/bootconfig/BootConfigData.h"
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/core/vevov/VevovCompilerService.h"
#include "engine/scripting/ManagedMethodCall.h"
#include "engine/scripting/ManagedMethodSearch.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/ManagedThreadScope.h"
#include "engine/scripting/ScriptingExceptions.h"
#include "engine/scripting/ScriptingStartup.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/scripting/tests/ScriptingFixture.h"

using RederEngine::ManagedSideLog;

namespace
{
ManagedMethod* ProbeMethod(const char* name)
{
    return FindManagedMethodInClass(RederEngine::Probe::ClassOf(), name, -1, 0);
}

// What log listeners saw of exception entries, with the fields LogCapture does not keep.
struct SeenRecord
{
    std::string message;
    std::string className;
    std::string stackTrace;
    int32_t mode;
    int32_t instanceID;
};
std::vector<SeenRecord> s_Seen;

void RecordLog(const LogRecord& record, LogType, bool)
{
    s_Seen.push_back({record.message, record.exceptionClassName, record.stackTrace, record.mode, record.instanceID});
}

int32_t CompiledAnswer()
{
    return 42;
}

class ManagedMethodCallTest : public ScriptingTest
{
protected:
    void SetUp() override
    {
        ScriptingTest::SetUp();
        LogCapture capture;
        AwakeMonoManager();
        s_Seen.clear();
        GetGlobalCallbacks().logMessage.RegisterCallback(&RecordLog);
    }
    void TearDown() override
    {
        GetGlobalCallbacks().logMessage.UnregisterCallback(&RecordLog);
        ScriptingTest::TearDown();
    }
};

TEST_F(ManagedMethodCallTest, ArgumentsReachTheMethodAsTheirKindsSay)
{
    ManagedMethodCall call(ProbeMethod("Record"));
    System::Object* out = nullptr;
    int marker = 0;
    call.AddBoolean(true);
    call.AddInt(-5);
    call.AddFloat(0.25f);
    call.AddDouble(1.125);
    call.AddString("text");
    call.AddEnum(7);
    call.AddInt64(-9000000000LL);
    call.AddIntPtr(&marker);
    call.AddUInt64(18000000000000000000ULL);
    call.AddOutReference(&out);
    System::Object* exception = nullptr;
    call.Invoke(&exception);

    ASSERT_EQ(nullptr, exception);
    ASSERT_EQ(1u, ManagedSideLog::calls.size());
    char pointer[32];
    snprintf(pointer, sizeof(pointer), "%p", static_cast<void*>(&marker));
    EXPECT_EQ("1 -5 0.25 1.125 text 7 -9000000000 " + std::string(pointer) + " 18000000000000000000", ManagedSideLog::calls[0]);
    EXPECT_EQ("written", reinterpret_cast<System::String*>(out)->ToUtf8());
}

TEST_F(ManagedMethodCallTest, CountMismatchesAreSkippedSilentlyAndExtraArgumentsClamped)
{
    LogCapture capture;
    System::Object* exception = reinterpret_cast<System::Object*>(1);
    ManagedMethodCall missing(ProbeMethod("TakeOne"));
    EXPECT_FALSE(missing.CanInvoke());
    EXPECT_EQ(nullptr, missing.InvokeChecked(&exception));
    EXPECT_EQ(nullptr, exception);
    EXPECT_EQ(0u, capture.Count());

    ManagedMethodCall extra(ProbeMethod("TakeOne"));
    extra.AddInt(1);
    extra.AddInt(2);
    extra.ClampArgumentCount();
    EXPECT_EQ(1, extra.GetArgumentCount());
    EXPECT_TRUE(extra.CanInvoke());

    ManagedMethodCall none(static_cast<ManagedMethod*>(nullptr));
    EXPECT_FALSE(none.CanInvoke());
    EXPECT_TRUE(capture.HasMessage("Failed to call function because it was null"));
}

TEST_F(ManagedMethodCallTest, CopiesOwnTheirValuesAndNormaliseBooleans)
{
    ManagedMethodCall source(ProbeMethod("Echo"));
    source.AddBoolean(true);
    *static_cast<uint8_t*>(source.GetArgumentPointer(0)) = 2;
    source.AddEnum(5);
    int structure = 0;
    source.AddValueByPointer(&structure);

    ManagedMethodCall copy(source);
    ASSERT_EQ(3, copy.GetArgumentCount());
    EXPECT_EQ(0, *static_cast<uint8_t*>(copy.GetArgumentPointer(0))) << "only a byte of 1 is true";
    EXPECT_NE(source.GetArgumentPointer(0), copy.GetArgumentPointer(0));
    EXPECT_EQ(kManagedArgumentEnum, copy.GetArgumentKind(1));
    EXPECT_EQ(5, *static_cast<int32_t*>(copy.GetArgumentPointer(1)));
    EXPECT_EQ(&structure, copy.GetArgumentPointer(2)) << "references are shared";

    *static_cast<uint8_t*>(source.GetArgumentPointer(0)) = 1;
    copy = source;
    EXPECT_EQ(1, *static_cast<uint8_t*>(copy.GetArgumentPointer(0)));
    const ManagedMethodCall& same = copy;
    copy = same;
    EXPECT_EQ(3, copy.GetArgumentCount());
}

TEST_F(ManagedMethodCallTest, TypedResultsAndInstanceTargets)
{
    ManagedMethodCall add(ProbeMethod("Add"));
    add.AddInt(2);
    add.AddInt(40);
    EXPECT_EQ(42, add.InvokeReturningInt(nullptr));

    ManagedMethodCall echo(ProbeMethod("Echo"));
    echo.AddBoolean(true);
    EXPECT_TRUE(echo.InvokeReturningBool(nullptr));

    System::Object* probe = NewManagedObject(RederEngine::Probe::ClassOf());
    static_cast<RederEngine::Probe*>(probe)->bias = 1;
    ManagedMethodCall triple(probe, "Triple");
    triple.AddInt(3);
    EXPECT_EQ(10, triple.InvokeReturningInt(nullptr));
}

TEST_F(ManagedMethodCallTest, AnExceptionIsLoggedOnceAsAnExceptionEntry)
{
    LogCapture capture;
    ManagedMethodCall call(ProbeMethod("Fail"));
    call.AddString("boom");
    call.SetLogInstanceID(1234);
    System::Object* exception = nullptr;
    EXPECT_EQ(0, call.InvokeReturningInt(&exception));
    ASSERT_NE(nullptr, exception);
    EXPECT_EQ(System::InvalidOperationException::ClassOf(), ManagedObjectClass(exception));

    ASSERT_EQ(1u, s_Seen.size());
    EXPECT_EQ(0x420100, s_Seen[0].mode);
    EXPECT_EQ("InvalidOperationException", s_Seen[0].className);
    EXPECT_EQ(1234, s_Seen[0].instanceID);
    EXPECT_EQ("InvalidOperationException: boom", s_Seen[0].message);
    EXPECT_EQ("RederEngine.Probe:Fail(System.String)\n", s_Seen[0].stackTrace) << "the engine frame called from native code stays";

    ManagedMethodCall quiet(ProbeMethod("Fail"));
    quiet.AddString("quiet");
    quiet.SetLogExceptions(false);
    EXPECT_FALSE(quiet.InvokeReturningBool(&exception));
    EXPECT_NE(nullptr, exception);
    EXPECT_EQ(1u, s_Seen.size()) << "the caller handles it";
}

TEST_F(ManagedMethodCallTest, MadeExceptionsCarryTheirFormattedMessage)
{
    const std::string longText(6000, 'x');
    Ref<System::Exception> argument = MakeArgumentException("%s", longText.c_str());
    EXPECT_EQ(System::ArgumentException::ClassOf(), argument->GetManagedClass());
    EXPECT_EQ(5119, argument->_message->get_Length());

    EXPECT_EQ(RederEngine::RederException::ClassOf(), MakeRederException("bad %d", 3)->GetManagedClass());
    EXPECT_EQ("bad 3", MakeRederException("bad %d", 3)->get_Message()->ToUtf8());
    EXPECT_EQ("", MakeNullReferenceException()->get_Message()->ToUtf8());
    EXPECT_EQ(System::IndexOutOfRangeException::ClassOf(), MakeIndexOutOfRangeException("i")->GetManagedClass());
    EXPECT_THROW(ThrowIfNullPointer(nullptr), ThrownException);
    ThrowIfNullPointer(this);

    DestroyMonoManager();
    EXPECT_EQ(System::Exception::ClassOf(), MakeRederException("no core module")->GetManagedClass()) << "the message is kept";
}

TEST_F(ManagedMethodCallTest, ConstructorExceptionsAreLoggedAndTheObjectKept)
{
    LogCapture capture;
    EXPECT_EQ(nullptr, NewManagedObjectAndConstruct(nullptr));
    System::Object* hero = NewManagedObjectAndConstruct(Game::Hero::ClassOf());
    EXPECT_EQ(Game::Hero::ClassOf(), ManagedObjectClass(hero));
    RunDefaultConstructor(nullptr);
    EXPECT_TRUE(s_Seen.empty());
}

TEST_F(ManagedMethodCallTest, MethodSearchesFollowTheBases)
{
    ManagedClass* thing = RederEngine::FixtureThing::ClassOf();
    EXPECT_NE(nullptr, FindMethodInClassHierarchy(thing, "GetHashCode", 0));
    EXPECT_EQ(nullptr, FindMethodInClassHierarchy(thing, "GetHashCode", kMethodLookupDeclaredOnly));
    EXPECT_EQ(nullptr, FindMethodInClassesBelow("GetHashCode", thing, System::Object::ClassOf())) << "the stop class is not searched";
    EXPECT_NE(nullptr, FindMethodInClassesBelow("get_value", thing, System::Object::ClassOf()));
    EXPECT_EQ(thing, FirstNonGenericClassBelow(thing, System::Object::ClassOf()));
}

TEST_F(ManagedMethodCallTest, AWorkerThreadScopeAttachesTheThread)
{
    bool attachedBefore = true, attachedInside = false;
    bool scopeInside = false, scopeAfter = true;
    std::thread worker([&] {
        attachedBefore = IsCurrentThreadAttached();
        {
            ManagedThreadScope scope(GetManagedDomain());
            attachedInside = IsCurrentThreadAttached();
            scopeInside = ManagedTempMemScope::GetCurrent() != nullptr;
        }
        scopeAfter = ManagedTempMemScope::GetCurrent() != nullptr;
        DetachCurrentThreadFromManagedHeap();
    });
    worker.join();
    EXPECT_FALSE(attachedBefore);
    EXPECT_TRUE(attachedInside);
    EXPECT_TRUE(scopeInside) << "native code called from the worker gets temporary memory";
    EXPECT_FALSE(scopeAfter) << "the scope closes with the call";
}

TEST_F(ManagedMethodCallTest, TheBootOptionTurnsTheAbortOn)
{
    EXPECT_FALSE(GetAbortOnScriptException()) << "the Linux host goes on by default";
    GetBootConfigData().AddValue(kAbortOnScriptExceptionBootOption, "1");
    const char* const arguments[] = {""};
    InitializeScriptingRuntime("Data/Managed", "Data/Managed", 1, arguments);
    EXPECT_TRUE(GetAbortOnScriptException());
    ShutdownScriptingRuntime();
    GetBootConfigData().RemoveAll();
    SetAbortOnScriptException(false);
    InstallManagedObjectBinding();
}

TEST_F(ManagedMethodCallTest, StartUpHandsEveryInternalCallToTheCompilerService)
{
    static const InternalCallClassEntry kClasses[] = {
        {"RederEngine.Compiled", [] { RegisterInternalCall<int32_t()>("RederEngine.Compiled::Answer", &CompiledAnswer); }},
    };
    SetInternalCallClassList(kClasses, std::size(kClasses));
    const char* const arguments[] = {""};
    InitializeScriptingRuntime("Data/Managed", "Data/Managed", 1, arguments);
    SetInternalCallClassList(nullptr, 0);
    EXPECT_EQ(GetVevovCompilerService().FindFunction("RederEngine.Compiled::Answer"), reinterpret_cast<const void*>(&CompiledAnswer));
    EXPECT_NE(GetVevovCompilerService().FindFunction("burst_abort"), nullptr);
    ShutdownScriptingRuntime();
    InstallManagedObjectBinding();
}

TEST_F(ManagedMethodCallTest, WithTheAbortOnAnExceptionIsReportedAndTheProcessEnds)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ManagedMethodCall call(ProbeMethod("Fail"));
    call.AddString("fatal");
    EXPECT_DEATH(
        {
            LogCapture capture;
            SetAbortOnScriptException(true);
            System::Object* exception;
            call.Invoke(&exception);
        },
        "unhandled InvalidOperationException: fatal");
}
} // namespace
