// Analytics as scripts use it: custom event data marshalled by value type, its sizes and life,
// the managed checks before anything is sent, the service's answers, remote settings and the
// session notification raised by name.
#include <gtest/gtest.h>
#include <functional>
#include <mutex>
#include <string>
#include <vector>
#include "api/analytics/Analytics.h"
#include "api/analytics/AnalyticsScriptModule.h"
#include "api/analytics/RemoteSettings.h"
#include "api/core/CoreModule.h"
#include "engine/analytics/AnalyticsSessionService.h"
#include "engine/analytics/RederAnalytics.h"
#include "engine/analytics/RederConnectSettings.h"
#include "engine/analytics/RemoteSettings.h"
#include "engine/analytics/bindings/AnalyticsBindings.h"
#include "engine/analytics/tests/MemoryUserDefaults.h"
#include "engine/core/jobs/BackgroundJobQueue.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/bindings/core/CoreBindings.h"
#include "engine/scripting/lookup/ModuleLookupTables.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/testing/ThrownExceptionText.h"

namespace
{
namespace AN = RederEngine::Analytics;
using Values = AN::EventValues;

void StartAnalyticsScripting()
{
    static std::once_flag once;
    std::call_once(once, [] {
        RuntimeSetAssemblyList(kRederEngineAssemblies, std::size(kRederEngineAssemblies));
        RuntimeInitialize("Reder Root Domain");
        LoadManagedAssembly(kAnalyticsModuleAssembly);
        // The engine finds the notified classes through the scripting manager's assembly table.
        static ManagedAssemblyTable table;
        table.Open({kAnalyticsModuleAssembly.fileName}, {1});
        SetManagedAssemblyTable(&table);
        static std::vector<InternalCallClassEntry> classes(kCoreBindingClasses, kCoreBindingClasses + kCoreBindingClassCount);
        classes.insert(classes.end(), kAnalyticsBindingClasses, kAnalyticsBindingClasses + kAnalyticsBindingClassCount);
        SetInternalCallClassList(classes.data(), classes.size());
        RegisterAllInternalCalls();
        InstallAnalyticsScriptNotifications();
    });
}

std::string ThrownClass(const std::function<void()>& call)
{
    Ref<System::Exception> exception = ThrownBy(call);
    return exception.Get() != nullptr ? ManagedClassFullName(ManagedObjectClass(exception.Get())) : "";
}

std::string NativeJson(const Ref<AN::CustomEventData>& data)
{
    std::string out;
    AN::UserCustomEvent* native = static_cast<AN::UserCustomEvent*>(data->m_Ptr);
    RederEngine::Analytics::SerializeEvent(*native, out, 0, "");
    return out;
}
} // namespace

class AnalyticsScript : public ::testing::Test
{
protected:
    void SetUp() override { StartAnalyticsScripting(); }
    void TearDown() override
    {
        DestroyAnalytics();
        DestroyAnalyticsSessionService();
        SetRederConnectSettings(nullptr);
        GetBackgroundJobQueue()->ExecuteMainThreadJobs();
    }
    void StartService()
    {
        RederConnectSettings settings;
        settings.enabled = true;
        settings.analytics.enabled = true;
        SetRederConnectSettings(&settings);
        CreateAnalyticsSessionService(m_Defaults);
        CreateAnalytics();
    }

    MemoryUserDefaults m_Defaults;
};

TEST_F(AnalyticsScript, EntriesAreSentByTheirValueTypes)
{
    Ref<Values> values = New<Values>();
    values->Add(Str("byte"), Box<uint8_t>(200));
    values->Add(Str("ushort"), Box<uint16_t>(65535));
    values->Add(Str("char"), Box<char16_t>(u'x'));
    values->Add(Str("float"), Box<float>(0.1f));
    values->Add(Str("long"), Box<int64_t>(-5000000000ll));
    values->Add(Str("flag"), Box<bool>(true));
    values->Add(Str("text"), Str("hi"));
    values->Add(Str("none"), Ref<System::Object>());
    values->Add(Str("result"), Box<AN::AnalyticsResult>(AN::AnalyticsResult::TooManyItems));
    Ref<AN::CustomEventData> data = New<AN::CustomEventData>(Str("shop"));
    EXPECT_TRUE(data->AddEntries(values));
    EXPECT_EQ(NativeJson(data), R"({"type":"custom","custom_params":{"byte":200,"ushort":65535,"char":"x","float":0.1,"long":-5000000000,)"
                                R"("flag":true,"text":"hi","none":"null","result":"TooManyItems"},"ts":0,"name":"shop"})");
    data->Dispose();

    Ref<Values> bad = New<Values>();
    bad->Add(Str("list"), New<Values>());
    Ref<AN::CustomEventData> other = New<AN::CustomEventData>(Str("bad"));
    EXPECT_EQ(ThrownClass([&] { other->AddEntries(bad); }), "System.ArgumentException");
    other->Dispose();
}

TEST_F(AnalyticsScript, SizesDuplicatesAndDisposal)
{
    Ref<AN::CustomEventData> data = New<AN::CustomEventData>(Str("e"));
    AN::UserCustomEvent* native = static_cast<AN::UserCustomEvent*>(data->m_Ptr);
    EXPECT_TRUE(data->AddString(Str("k"), Str("vv")));
    EXPECT_EQ(native->parametersSize, 3u);
    EXPECT_TRUE(data->AddInt32(Str("kk"), 1));
    EXPECT_EQ(native->parametersSize, 9u);
    EXPECT_FALSE(data->AddDouble(Str("k"), 2.0));
    EXPECT_EQ(native->parametersSize, 9u);
    data->Dispose();
    data->Dispose();
    EXPECT_EQ(data->m_Ptr, nullptr);
    EXPECT_EQ(ThrownClass([&] { data->AddBool(Str("b"), true); }), "System.ArgumentNullException");
}

TEST_F(AnalyticsScript, ManagedChecksComeFirstAndNoServiceAnswersNotInitialized)
{
    EXPECT_FALSE(AN::Analytics::IsInitialized());
    EXPECT_EQ(ThrownClass([] { AN::Analytics::ReportCustomEvent(Str(""), Ref<Values>()); }), "System.ArgumentException");
    EXPECT_EQ(ThrownClass([] { AN::Analytics::ReportTransaction(Str("p"), 1.0, Str(""), Ref<System::String>(), Ref<System::String>(), false); }),
              "System.ArgumentException");
    EXPECT_EQ(AN::Analytics::ReportCustomEvent(Str("e"), Ref<Values>()), AN::AnalyticsResult::NotInitialized);
    EXPECT_EQ(AN::Analytics::ReportTransaction(Str("p"), 1.0, Str("EUR"), Ref<System::String>(), Ref<System::String>(), false),
              AN::AnalyticsResult::NotInitialized);
    EXPECT_EQ(RederEngine::RemoteSettings::GetInt(Str("n"), 4), 4);
}

TEST_F(AnalyticsScript, TheServiceAnswersAndRemoteSettingsReadPrefs)
{
    StartService();
    EXPECT_TRUE(AN::Analytics::IsInitialized());
    EXPECT_EQ(AN::Analytics::ReportCustomEvent(Str("e"), Ref<Values>()), AN::AnalyticsResult::Ok);
    EXPECT_EQ(AN::Analytics::ReportCustomEvent(Str("e"), New<Values>()), AN::AnalyticsResult::Ok);
    Ref<Values> many = New<Values>();
    for (int i = 0; i < 11; ++i)
        many->Add(Str(("p" + std::to_string(i)).c_str()), Box<int32_t>(i));
    EXPECT_EQ(AN::Analytics::ReportCustomEvent(Str("e"), many), AN::AnalyticsResult::TooManyItems);
    EXPECT_EQ(AN::Analytics::ReportTransaction(Str("p"), 0.99, Str("EUR"), Ref<System::String>(), Ref<System::String>(), true), AN::AnalyticsResult::Ok);

    static std::vector<std::string> heard;
    heard.clear();
    RederEngine::RemoteSettings::add_SettingsUpdated(RederEngine::RemoteSettings::SettingsUpdatedHandler::FromLambda([] { heard.push_back("updated"); }));
    RederEngine::RemoteSettings::add_UpdateCompleted(RederEngine::RemoteSettings::UpdateCompletedHandler::FromLambda(
        [](bool fromServer, bool changed, int32_t code) { heard.push_back("completed " + std::to_string(fromServer) + std::to_string(changed) + " " + std::to_string(code)); }));
    GetRederAnalytics()->GetConfigStore().Update(R"({"prefs":{"n":7}})", true, true, 200);
    GetBackgroundJobQueue()->ExecuteMainThreadJobs();
    EXPECT_EQ(RederEngine::RemoteSettings::GetInt(Str("n"), 0), 7);
    EXPECT_EQ(heard, (std::vector<std::string>{"updated", "completed 11 200"}));
}

TEST_F(AnalyticsScript, RemoteConfigSettingsRaiseTheirEventAndLeaveTheStoreOnce)
{
    StartService();
    Ref<RederEngine::RemoteConfigSettings> settings = New<RederEngine::RemoteConfigSettings>();
    auto* native = new RemoteSettings("section", nullptr, false);
    native->Connect(&GetRederAnalytics()->GetConfigStore());
    settings->m_Ptr = native;
    static std::vector<bool> heard;
    heard.clear();
    settings->add_ConfigUpdated(System::ActionOf<bool>::FromLambda([](bool fromServer) { heard.push_back(fromServer); }));
    RederEngine::RemoteConfigSettings::RemoteConfigSettingsUpdated(settings, true);
    EXPECT_EQ(heard, std::vector<bool>{true});
    EXPECT_EQ(ThrownClass([] { RederEngine::RemoteConfigSettings::RemoteConfigSettingsUpdated(Ref<RederEngine::RemoteConfigSettings>(), false); }),
              "System.NullReferenceException");
    settings->Dispose();
    settings->Dispose();
    EXPECT_EQ(settings->m_Ptr, nullptr);
    // The store no longer calls the destroyed watcher.
    GetRederAnalytics()->GetConfigStore().Update(R"({"section":{"n":1}})", true, true, 200);
    GetBackgroundJobQueue()->ExecuteMainThreadJobs();
}

TEST_F(AnalyticsScript, SessionChangesReachTheManagedEvent)
{
    static std::vector<std::string> heard;
    heard.clear();
    auto handler = AN::AnalyticsSessionInfo::SessionStateChangedHandler::FromLambda([](AN::AnalyticsSessionState state, int64_t, int64_t elapsed, bool changed) {
        heard.push_back(std::to_string(int32_t(state)) + " " + std::to_string(elapsed) + " " + std::to_string(changed));
    });
    AN::AnalyticsSessionInfo::add_StateChanged(handler);
    CreateAnalyticsSessionService(m_Defaults);
    GetAnalyticsSessionService()->SetSessionState(kSessionStarted, kReasonSceneLoaded);
    GetAnalyticsSessionService()->SetSessionState(kSessionPaused, kReasonPause);
    AN::AnalyticsSessionInfo::remove_StateChanged(handler);
    GetAnalyticsSessionService()->SetSessionState(kSessionResumed, kReasonResume);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].substr(0, 2), "1 ");
    EXPECT_EQ(heard[0].substr(heard[0].size() - 2), " 1");
    EXPECT_EQ(heard[1].substr(0, 2), "2 ");
    EXPECT_EQ(heard[1].substr(heard[1].size() - 2), " 0");
}

TEST_F(AnalyticsScript, EveryClassAndMethodTheEngineCallsByNameIsFound)
{
    LogCapture log;
    BuildRederAnalyticsModuleLookupTable();
    LookupTableSlot* table = GetRederAnalyticsModuleLookupTable();
    for (int32_t slot = 0; slot < kRederAnalyticsModuleSlotCount; ++slot)
        EXPECT_NE(table[slot].klass, nullptr) << "slot " << slot;
    EXPECT_EQ(log.Count(), 0u) << log.ConsoleText();
}
