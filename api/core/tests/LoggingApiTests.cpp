// The script logger's filter, Debug's entries through the engine log, and the assertion helpers.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "api/core/Debug.h"
#include "api/core/Object.h"
#include "api/core/RederLogWriter.h"
#include "api/core/UnhandledExceptionHandler.h"
#include "api/core/tests/ApiTestAssembly.h"
#include "engine/scripting/runtime/ManagedCulture.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/scripting/runtime/ManagedNew.h"

using namespace RederEngine;

namespace
{
using ApiTests::RecordingHandler;

class LoggingApi : public testing::Test
{
protected:
    void SetUp() override
    {
        RecordingHandler::entries().clear();
        ApiTests::EngineSide::Install();
        ApiTests::EngineSide::Reset();
    }
    static Ref<ScriptLogger> LoggerWithFilter(LogType filter)
    {
        Ref<ScriptLogger> logger = New<ScriptLogger>(Ref<ILogMessageHandler>(New<RecordingHandler>().Get()));
        logger->set_filter(filter);
        return logger;
    }
};

TEST_F(LoggingApi, TheFilterPassesTypesUpToItAndAlwaysExceptions)
{
    Ref<System::Exception> failure = New<System::Exception>(Str("boom"));
    Ref<ScriptLogger> warnings = LoggerWithFilter(LogType::Warning);
    warnings->Log(LogType::Log, Str("chatter"));
    warnings->LogError(Str("Net"), Str("down"));
    warnings->LogException(failure, nullptr);
    EXPECT_EQ((std::vector<std::string>{"0|{0}: {1}|Net|down", "exception|boom"}), RecordingHandler::entries());

    RecordingHandler::entries().clear();
    Ref<ScriptLogger> exceptionsOnly = LoggerWithFilter(LogType::Exception);
    exceptionsOnly->Log(LogType::Error, Str("bad"));
    exceptionsOnly->LogException(failure, nullptr);
    EXPECT_EQ((std::vector<std::string>{"exception|boom"}), RecordingHandler::entries());

    RecordingHandler::entries().clear();
    exceptionsOnly->set_enabled(false);
    exceptionsOnly->LogException(failure, nullptr);
    EXPECT_TRUE(RecordingHandler::entries().empty()) << "a disabled logger drops exceptions too";

    Ref<ScriptLogger> noHandler = New<ScriptLogger>(Ref<ILogMessageHandler>());
    noHandler->set_filter(LogType::Error);
    EXPECT_NO_THROW(noHandler->Log(LogType::Log, Str("x"))) << "a filtered entry never touches the handler";
}

TEST_F(LoggingApi, MessageObjectsBecomeInvariantText)
{
    Ref<ScriptLogger> logger = LoggerWithFilter(LogType::Log);
    logger->Log(LogType::Log, nullptr);
    logger->Log(LogType::Log, Box(1.5f));
    using System::Globalization::CultureInfo;
    Ref<CultureInfo> before = CultureInfo::get_CurrentCulture();
    CultureInfo::set_CurrentCulture(New<CultureInfo>(Str("de-DE")));
    logger->Log(LogType::Log, Box(2.25));
    logger->Log(Str("Net"), Box(0.5f));
    CultureInfo::set_CurrentCulture(before);
    EXPECT_EQ((std::vector<std::string>{"3|{0}|Null", "3|{0}|1.5", "3|{0}|2.25", "3|{0}: {1}|Net|0.5"}), RecordingHandler::entries());
}

TEST_F(LoggingApi, DebugWritesEngineEntriesWithTheirContext)
{
    Ref<RederEngine::Object> context = New<RederEngine::Object>();
    Debug::Log(Str("hello"), context);
    EXPECT_EQ(context.Get(), ApiTests::EngineSide::lastLogContext);
    Debug::LogError(Str("broken"));
    Debug::LogWarningFormat(Str("{0} of {1}"), [] {
        Ref<System::Array<System::Object>> args = System::Array<System::Object>::New(2);
        (*args)[0] = Box(3);
        (*args)[1] = Box(4);
        return args;
    }());
    EXPECT_EQ((std::vector<std::string>{"3|hello", "0|broken", "2|3 of 4"}), ApiTests::EngineSide::logEntries);
    EXPECT_EQ(nullptr, ApiTests::EngineSide::lastLogContext);

    Ref<DebugLogHandler> handler = New<DebugLogHandler>();
    try
    {
        handler->LogException(nullptr, nullptr);
        ADD_FAILURE() << "a null exception is refused";
    }
    catch (const ThrownException& thrown)
    {
        EXPECT_TRUE(thrown.As<System::ArgumentNullException>().Get() != nullptr);
    }
}

TEST_F(LoggingApi, AssertFailLogsAnAssertionOrRaises)
{
    using Assertions::Assert;
    Assertions::Assert::Fail(nullptr, nullptr);
    Assert::Fail(Str("m"), Str("u"));
    Assert::AreEqual(7, 7);
    ASSERT_EQ(2u, ApiTests::EngineSide::logEntries.size());
    EXPECT_EQ("1|Assertion has failed", ApiTests::EngineSide::logEntries[0]);
    EXPECT_EQ("1|u\nm", ApiTests::EngineSide::logEntries[1]);

    Ref<RederEngine::Object> destroyed = New<RederEngine::Object>();
    Assert::AreEqual(nullptr, destroyed, nullptr);
    EXPECT_EQ(2u, ApiTests::EngineSide::logEntries.size()) << "a destroyed object equals null";

    EXPECT_EQ("base", New<Assertions::AssertionException>(Str("base"), Ref<System::String>())->get_Message()->ToUtf8());
    EXPECT_EQ("base\nmine", New<Assertions::AssertionException>(Str("base"), Str("mine"))->get_Message()->ToUtf8());

    StaticsOf<Assert>().raiseExceptions = true;
    EXPECT_THROW(Assert::Fail(Str("m"), nullptr), ThrownException);
    StaticsOf<Assert>().raiseExceptions = false;
}

TEST_F(LoggingApi, RederExceptionCarriesItsResultCode)
{
    EXPECT_EQ(static_cast<int32_t>(0x80004003u), New<RederException>()->get_HResult());
    EXPECT_EQ(static_cast<int32_t>(0x80004003u), New<RederException>(Str("x"))->get_HResult());
}

// What a stored exception's members give back: the serialization constructor is registered, so
// a formatter finds it by its parameter types.
TEST_F(LoggingApi, RederExceptionIsRebuiltFromItsStoredMembers)
{
    using namespace System::Runtime::Serialization;
    ManagedClass* const parameters[] = {SerializationInfo::ClassOf(), ManagedClassOf<StreamingContext>()};
    EXPECT_NE(nullptr, FindManagedMethodWithParameterTypes(RederException::ClassOf(), ".ctor", parameters, 2));

    Ref<SerializationInfo> info = New<SerializationInfo>();
    info->AddValue(Str("Message"), Str("stored"));
    info->AddValue(Str("InnerException"), New<System::InvalidOperationException>(Str("inner")));
    info->AddValue(Str("HResult"), 7);
    Ref<RederException> rebuilt = New<RederException>(info, StreamingContext{0});
    EXPECT_EQ("stored", rebuilt->get_Message()->ToUtf8());
    EXPECT_EQ("inner", rebuilt->get_InnerException()->get_Message()->ToUtf8());
    EXPECT_EQ(7, rebuilt->get_HResult());

    EXPECT_TRUE(ApiTests::RaisesExactly<System::ArgumentNullException>([] { New<RederException>(Ref<SerializationInfo>(), StreamingContext{0}); }));
    EXPECT_TRUE(ApiTests::RaisesExactly<SerializationException>([] { New<RederException>(New<SerializationInfo>(), StreamingContext{0}); }))
        << "a member missing";
}

TEST_F(LoggingApi, TheLogWriterPrintsEachWriteOnce)
{
    Ref<RederLogWriter> writer = New<RederLogWriter>();
    writer->Write(Str("abc"));
    writer->Write(Ref<System::String>());
    writer->Write(u'a');
    writer->Write(u'b');
    writer->Write(u'c');
    Ref<System::Array<char16_t>> buffer = System::Array<char16_t>::New(4);
    (*buffer)[0] = u'w';
    (*buffer)[1] = u'x';
    (*buffer)[2] = u'y';
    (*buffer)[3] = u'z';
    writer->Write(buffer, 1, 2);
    EXPECT_EQ((std::vector<std::string>{"abc", "a", "b", "c", "xy"}), ApiTests::EngineSide::consolePrints) << "null is ignored";
    EXPECT_THROW(writer->Write(buffer, 3, 2), ThrownException);
    EXPECT_THROW(writer->Write(Ref<System::Array<char16_t>>(), 0, 0), ThrownException);
}

TEST_F(LoggingApi, TheClassLibraryInitializerSendsConsoleLinesToTheEngineLog)
{
    ClassLibraryInitializer::Init();
    System::Console::WriteLine(Str("ready"));
    System::Console::Write(Str("go"));
    StaticsOf<System::Console>().out = Ref<System::IO::TextWriter>();

    EXPECT_EQ((std::vector<std::string>{"ready\n", "go"}), ApiTests::EngineSide::consolePrints) << "one print per line";
}
} // namespace
