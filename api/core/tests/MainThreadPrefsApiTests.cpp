// The main-thread synchronization context, preferences, random numbers, the system clock and the
// on-screen keyboard, against recording doubles of the engine's internal calls.
#include <gtest/gtest.h>
#include <atomic>
#include <string>
#include <thread>
#include <vector>
#include "api/core/PlayerPrefs.h"
#include "api/core/Random.h"
#include "api/core/RederSynchronizationContext.h"
#include "api/core/TouchScreenKeyboard.h"
#include "api/core/tests/ApiTestAssembly.h"
#include "engine/scripting/bindings/PlayerPrefsABI.h"
#include "engine/scripting/bindings/TimeApplicationABI.h"
#include "engine/scripting/bindings/TouchScreenKeyboardABI.h"
#include "engine/scripting/runtime/ManagedHeap.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedStatics.h"

using namespace RederEngine;

namespace
{
std::vector<std::string> s_Host;
bool s_StoreRefuses = false;
int32_t s_Platform = 8;
const char* s_KeyboardText = "";
int s_KeyboardNative = 0;

std::string HostDoubleText(ManagedStringRef text)
{
    return text.Get() ? text.ToCoreString().c_str() : "null";
}

class MainThreadPrefsApi : public testing::Test
{
protected:
    void SetUp() override
    {
        ResetManagedStatics();
        ApiTests::EngineSide::Install();
        ApiTests::EngineSide::Reset();
        s_Host.clear();
        s_StoreRefuses = false;
        s_Platform = 8;
        s_KeyboardText = "";
        EnterInternalCallOf<icall::PlayerPrefs_TrySetInt>([](ManagedStringRef key, int32_t value) {
            s_Host.push_back("set " + HostDoubleText(key) + " " + std::to_string(value));
            return !s_StoreRefuses;
        });
        EnterInternalCallOf<icall::PlayerPrefs_TrySetSetString>([](ManagedStringRef key, ManagedStringRef value) {
            s_Host.push_back("set " + HostDoubleText(key) + " " + HostDoubleText(value));
            return !s_StoreRefuses;
        });
        EnterInternalCallOf<icall::PlayerPrefs_GetString>([](ManagedStringRef, ManagedStringRef fallback) { return fallback.Get(); });
        EnterInternalCallOf<icall::Application_get_platform>([] { return s_Platform; });
        EnterInternalCallOf<icall::TouchScreenKeyboard_InternalConstructorHelper>(
            [](icall::TouchScreenKeyboardArgumentsABI* arguments, ManagedStringRef text, ManagedStringRef placeholder) -> void* {
                s_Host.push_back("show " + HostDoubleText(text) + " type " + std::to_string(arguments->keyboardType) + " flags " +
                                 std::to_string(arguments->autocorrection) + std::to_string(arguments->multiline) + std::to_string(arguments->secure) +
                                 std::to_string(arguments->alert) + " limit " + std::to_string(arguments->characterLimit) + " placeholder '" +
                                 HostDoubleText(placeholder) + "'");
                return &s_KeyboardNative;
            });
        EnterInternalCallOf<icall::TouchScreenKeyboard_Internal_Destroy>([](void*) { s_Host.push_back("destroy"); });
        EnterInternalCallOf<icall::TouchScreenKeyboard_get_text>([](System::Object*) { return NewManagedString(s_KeyboardText); });
        EnterInternalCallOf<icall::TouchScreenKeyboard_SetSelection>([](int32_t start, int32_t length) {
            s_Host.push_back("select " + std::to_string(start) + " " + std::to_string(length));
        });
    }
};

using Callback = RederSynchronizationContext::Callback;

TEST_F(MainThreadPrefsApi, CopiesOfTheContextShareOneQueue)
{
    RederSynchronizationContext::InitializeSynchronizationContext();
    Ref<RederSynchronizationContext> context = static_cast<RederSynchronizationContext*>(RederSynchronizationContext::GetCurrentContext().Get());
    Ref<RederSynchronizationContext> copy = context->CopyContext();
    std::vector<std::string> ran;
    copy->PostAsync(Callback::FromLambda([&ran](Ref<System::Object>) { ran.push_back("through the copy"); }), nullptr);
    context->PostAsync(Callback::FromLambda([&ran](Ref<System::Object>) { ran.push_back("through the original"); }), nullptr);
    copy->RunQueued();
    EXPECT_EQ((std::vector<std::string>{"through the copy", "through the original"}), ran);
    EXPECT_FALSE(context->HasPendingWork());
}

TEST_F(MainThreadPrefsApi, UnderAnotherContextClassNothingRuns)
{
    RederSynchronizationContext::InitializeSynchronizationContext();
    Ref<RederSynchronizationContext> engine = static_cast<RederSynchronizationContext*>(RederSynchronizationContext::GetCurrentContext().Get());
    bool ran = false;
    engine->PostAsync(Callback::FromLambda([&ran](Ref<System::Object>) { ran = true; }), nullptr);
    RederSynchronizationContext::SetSynchronizationContext(New<ApiTests::Behaviour>());
    RederSynchronizationContext::ExecuteTasks();
    EXPECT_TRUE(RederSynchronizationContext::ExecutePendingTasks(100));
    EXPECT_FALSE(ran);
    RederSynchronizationContext::SetSynchronizationContext(engine);
    EXPECT_TRUE(RederSynchronizationContext::ExecutePendingTasks(0)) << "a limit of 0 still runs one pass";
    EXPECT_TRUE(ran);
}

TEST_F(MainThreadPrefsApi, ASendFromAnotherThreadWaitsForTheMainThread)
{
    RederSynchronizationContext::InitializeSynchronizationContext();
    Ref<RederSynchronizationContext> context = static_cast<RederSynchronizationContext*>(RederSynchronizationContext::GetCurrentContext().Get());
    std::vector<std::string> ran;
    context->SendSync(Callback::FromLambda([&ran](Ref<System::Object>) { ran.push_back("inline"); }), nullptr);
    EXPECT_EQ(1u, ran.size()) << "on the main thread a send runs at once";

    Ref<Callback> fromWorker = Callback::FromLambda([&ran](Ref<System::Object>) { ran.push_back("sent"); });
    std::atomic<bool> returned{false};
    size_t ranWhenReturned = 0;
    std::thread worker([&] {
        AttachCurrentThreadToManagedHeap();
        context->SendSync(fromWorker, nullptr);
        ranWhenReturned = ran.size();
        returned = true;
        DetachCurrentThreadFromManagedHeap();
    });
    while (!returned)
    {
        RederSynchronizationContext::ExecuteTasks();
        std::this_thread::yield();
    }
    worker.join();
    EXPECT_EQ(2u, ranWhenReturned) << "the send returned only after the main thread ran it";
    EXPECT_EQ((std::vector<std::string>{"inline", "sent"}), ran);
}

TEST_F(MainThreadPrefsApi, PreferencesReadEmptyTextsAndRaiseOnARefusedWrite)
{
    Ref<System::String> missing = PlayerPrefs::GetString(Str("missing"));
    ASSERT_NE(nullptr, missing.Get());
    EXPECT_EQ("", missing->ToUtf8());
    PlayerPrefs::SetInt(Str("a@b"), 3);
    PlayerPrefs::SetString(Str("name"), Str("Zin"));
    EXPECT_EQ((std::vector<std::string>{"set a@b 3", "set name Zin"}), s_Host) << "the engine maps the at sign";

    s_StoreRefuses = true;
    EXPECT_TRUE(ApiTests::RaisesExactly<PreferenceWriteException>([] { PlayerPrefs::SetInt(Str("k"), 1); }));
    EXPECT_TRUE(ApiTests::RaisesExactly<PreferenceWriteException>([] { PlayerPrefs::SetString(Str("k"), Str("v")); }));
    EXPECT_FALSE(PlayerPrefs::TrySetInt(Str("k"), 1)) << "the try form only answers";
}

TEST_F(MainThreadPrefsApi, TheEpochIsTheStartOf1970InUtc)
{
    const System::DateTime epoch = StaticsOf<SystemClock>().s_Epoch;
    EXPECT_EQ(1970, epoch.get_Year());
    EXPECT_EQ(1, epoch.get_Month());
    EXPECT_EQ(1, epoch.get_Day());
    EXPECT_EQ(0, epoch.get_TimeOfDay()._ticks);
    EXPECT_EQ(System::DateTimeKind::Utc, epoch.get_Kind());
}

TEST_F(MainThreadPrefsApi, ASelectionMustLieInTheText)
{
    struct Case
    {
        const char* text;
        int32_t start;
        int32_t length;
        bool accepted;
    };
    Ref<TouchScreenKeyboard> keyboard = TouchScreenKeyboard::Show(Str(""), TouchScreenKeyboardType::Default, false, false, false);
    for (Case c : {Case{"", 0, 0, true}, Case{"", 1, 0, false}, Case{"hello", 2, 3, true}, Case{"hello", 3, 3, false}, Case{"hello", -1, 2, false},
                   Case{"hello", 2, -1, false}, Case{"hello", 1, INT32_MAX, false}})
    {
        s_Host.clear();
        s_KeyboardText = c.text;
        if (c.accepted)
        {
            keyboard->set_selectionRange({c.start, c.length});
            EXPECT_EQ(1u, s_Host.size()) << c.text << " " << c.start << " " << c.length;
        }
        else
        {
            EXPECT_TRUE(ApiTests::RaisesExactly<System::ArgumentOutOfRangeException>([&] { keyboard->set_selectionRange({c.start, c.length}); }))
                << c.text << " " << c.start << " " << c.length;
            EXPECT_TRUE(s_Host.empty()) << "refused before the engine";
        }
    }
}

TEST_F(MainThreadPrefsApi, TheKeyboardIsShownWithItsParametersAndFreedOnce)
{
    Ref<TouchScreenKeyboard> keyboard = TouchScreenKeyboard::Show(Str("abc"), TouchScreenKeyboardType::NumberPad, true, false, true);
    TouchScreenKeyboard::Show(Str("x"), TouchScreenKeyboardType::Search, false, true, false, true, Str("name"), 12);
    EXPECT_EQ((std::vector<std::string>{"show abc type 4 flags 1010 limit 0 placeholder ''", "show x type 10 flags 0101 limit 12 placeholder 'name'"}),
              s_Host);

    s_Host.clear();
    keyboard->Release();
    keyboard->Release();
    keyboard->Finalize();
    EXPECT_EQ((std::vector<std::string>{"destroy"}), s_Host);
    EXPECT_EQ(nullptr, keyboard->nativeKeyboard);
}

TEST_F(MainThreadPrefsApi, TheKeyboardIsSupportedOnPhonesAndTablets)
{
    for (int32_t platform : {8, 11, 31, 32})
    {
        s_Platform = platform;
        EXPECT_TRUE(TouchScreenKeyboard::get_supported()) << platform;
    }
    for (int32_t platform : {0, 7, 13})
    {
        s_Platform = platform;
        EXPECT_FALSE(TouchScreenKeyboard::get_supported()) << platform;
    }
}
} // namespace
