// Web requests as scripts make them: methods, the guarded setters, progress and error texts of
// finished requests against a loopback server, text decoding by charset, and the URL rules.
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <mutex>
#include <string>
#include <vector>
#include "api/core/CoreModule.h"
#include "api/web/RederWebRequest.h"
#include "api/web/WWW.h"
#include "api/web/WebRequestModule.h"
#include "api/web/WebRequestUtils.h"
#include "engine/core/jobs/BackgroundJobQueue.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/player/scenes/SceneManagerBindings.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/bindings/core/CoreBindings.h"
#include "engine/scripting/runtime/ManagedHandles.h"
#include "engine/scripting/runtime/ManagedHeap.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/testing/ThrownExceptionText.h"
#include "engine/web/RederWebRequest.h"
#include "engine/web/DownloadHandler.h"
#include "engine/web/bindings/DownloadHandlerAudioHelper.h"
#include "engine/web/bindings/WebRequestBindings.h"
#include "tests/support/NetTestServer.h"

namespace
{
namespace NET = RederEngine::Networking;
using RederEngineInternal::WebRequestUtils;
constexpr double kWaitSeconds = 20.0;

void StartWebScripting()
{
    static std::once_flag once;
    std::call_once(once, [] {
        RuntimeSetAssemblyList(kRederEngineAssemblies, std::size(kRederEngineAssemblies));
        RuntimeInitialize("Reder Root Domain");
        LoadManagedAssembly(kWebRequestModuleAssembly);
        LoadManagedAssembly(kWebRequestWWWModuleAssembly);
        // The engine finds the operation class through the scripting manager's assembly table.
        static ManagedAssemblyTable table;
        table.Open({kWebRequestModuleAssembly.fileName}, {1});
        SetManagedAssemblyTable(&table);
        static std::vector<InternalCallClassEntry> classes(kCoreBindingClasses, kCoreBindingClasses + kCoreBindingClassCount);
        classes.insert(classes.end(), kWebRequestBindingClasses, kWebRequestBindingClasses + kWebRequestBindingClassCount);
        // As the player does: a sent request's operation is released through these.
        classes.push_back({"RederEngine.AsyncOperation", &RegisterAsyncOperationInternalCalls});
        SetInternalCallClassList(classes.data(), classes.size());
        RegisterAllInternalCalls();
    });
}

std::string ThrownClass(const std::function<void()>& call)
{
    Ref<System::Exception> exception = ThrownBy(call);
    return exception.Get() != nullptr ? ManagedClassFullName(ManagedObjectClass(exception.Get())) : "";
}

std::string Text(const Ref<System::String>& text)
{
    return text.Get() != nullptr ? text->ToUtf8() : std::string("(null)");
}

class WebRequestScript : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartWebScripting();
        ASSERT_TRUE(m_Server.Start(NetTestServer::Options()));
    }
    void TearDown() override
    {
        for (const Rooted<NET::RederWebRequest>& request : m_Requests)
            request->Dispose();
        m_Server.Stop();
        GetBackgroundJobQueue()->ExecuteMainThreadJobs();
    }

    Ref<NET::RederWebRequest> Get(const std::string& path)
    {
        Ref<NET::RederWebRequest> request = NET::RederWebRequest::CreateGet(Str((m_Server.GetBaseUrl() + path).c_str()));
        m_Requests.push_back(request);
        return request;
    }

    // Sends and waits until the operation has completed on the main thread.
    Ref<NET::RederWebRequestAsyncOperation> Run(const Ref<NET::RederWebRequest>& request)
    {
        Ref<NET::RederWebRequestAsyncOperation> operation = request->Send();
        EXPECT_TRUE(static_cast<RederWebRequest*>(request->m_Ptr)->WaitForDone(kWaitSeconds));
        GetBackgroundJobQueue()->ExecuteMainThreadJobs();
        return operation;
    }

    NetTestServer m_Server;
    std::vector<Rooted<NET::RederWebRequest>> m_Requests;
};

TEST_F(WebRequestScript, MethodsAreStoredByCodeOrUpperCasedAsCustomNames)
{
    struct Case
    {
        const char* method;
        int32_t code;
        const char* custom;
    };
    const Case cases[] = {{"post", 1, ""}, {"Get", 0, ""}, {"head", 3, ""}, {"purge", 4, "PURGE"}};
    for (const Case& c : cases)
    {
        Ref<NET::RederWebRequest> request = New<NET::RederWebRequest>(Str("http://127.0.0.1/"), Str(c.method));
        m_Requests.push_back(request);
        EXPECT_EQ(static_cast<RederWebRequest*>(request->m_Ptr)->GetMethod(), c.code) << c.method;
    }
    Ref<NET::RederWebRequest> request = Get("/x");
    EXPECT_EQ(ThrownClass([&] { request->set_method(Str("")); }), "System.ArgumentException");
}

// A sent request's operation is released by its finaliser, through the calls the player
// registers: without them the native operation is left behind, and an error logged.
TEST_F(WebRequestScript, AFinalisedOperationReleasesItsNativeSide)
{
    ScriptedResponse found;
    found.body = "hello";
    m_Server.Script("/found", found);
    Ref<NET::RederWebRequestAsyncOperation> operation = Run(Get("/found"));
    ASSERT_NE(operation.Get(), nullptr);
    LogCapture log;
    operation->Finalize();
    SuppressManagedFinalizer(operation.Get());
    EXPECT_EQ(log.Count(), 0u) << "the operation's release failed";
}

TEST_F(WebRequestScript, ProgressAndErrorsFollowTheRequestsState)
{
    ScriptedResponse missing;
    missing.status = 404;
    missing.body = "gone";
    m_Server.Script("/missing", missing);
    ScriptedResponse found;
    found.body = "hello";
    m_Server.Script("/found", found);

    Ref<NET::RederWebRequest> ok = Get("/found");
    EXPECT_FLOAT_EQ(ok->get_downloadProgress(), -1.0f);
    EXPECT_EQ(ok->get_error().Get(), nullptr);
    ASSERT_NE(Run(ok).Get(), nullptr);
    EXPECT_TRUE(ok->get_isDone());
    EXPECT_EQ(ok->get_responseCode(), 200);
    EXPECT_EQ(ok->get_error().Get(), nullptr);
    EXPECT_EQ(Text(ok->get_downloadHandler()->get_text()), "hello");
    EXPECT_EQ(ThrownClass([&] { ok->set_url(Str("http://127.0.0.1/other")); }), "System.InvalidOperationException");
    EXPECT_EQ(ThrownClass([&] { ok->Send(); }), "System.InvalidOperationException");

    Ref<NET::RederWebRequest> notFound = Get("/missing");
    Run(notFound);
    EXPECT_TRUE(notFound->get_isHttpError());
    std::string error = Text(notFound->get_error());
    EXPECT_NE(error.find("404"), std::string::npos) << error;
    EXPECT_NE(error.find("Not Found"), std::string::npos) << error;
    EXPECT_EQ(Text(notFound->get_downloadHandler()->get_text()), "gone");
}

TEST_F(WebRequestScript, TextIsDecodedWithTheCharsetOfTheContentType)
{
    struct Case
    {
        const char* contentType;
        std::string body;
        const char* expected;
    };
    // "caf\u00e9" in UTF-8; read as Latin-1 its two last bytes are two letters.
    const std::string utf8 = "caf\xC3\xA9";
    const Case cases[] = {
        {"text/plain; charset=ISO-8859-1", utf8, "caf\xC3\x83\xC2\xA9"},
        {"text/plain; charset=\"latin1\"", utf8, "caf\xC3\x83\xC2\xA9"},
        {"text/plain", utf8, "caf\xC3\xA9"},
        {"text/plain; charset=unknown-charset", utf8, "caf\xC3\xA9"},
        {"text/plain; charset=utf-16", std::string("c\0a\0f\0\xE9\0", 8), "caf\xC3\xA9"},
        {"text/plain; charset=UTF-16BE", std::string("\0c\0a\0f\0\xE9", 8), "caf\xC3\xA9"},
        {"text/plain; charset=utf-16le", std::string("c\0=\xD8\0\xDE", 6), "c\xF0\x9F\x98\x80"},
        {"text/plain; charset=utf-16", std::string("c\0a", 3), "c\xEF\xBF\xBD"},
        {"text/plain; charset=utf-32be", std::string("\0\0\0c\0\x01\xF6\x00", 8), "c\xF0\x9F\x98\x80"},
        {"text/plain; charset=utf-32", std::string("c\0\0\0\0\xD8\0\0", 8), "c\xEF\xBF\xBD"},
        {"text/plain; charset=windows-1252", "\x80\x93ok\x94\x81", "\xE2\x82\xAC\xE2\x80\x9Cok\xE2\x80\x9D\xEF\xBF\xBD"},
        {"text/plain; charset=us-ascii", utf8, "caf??"},
        // Charsets the C library's converter knows.
        {"text/plain; charset=Shift_JIS", "\x93\xFA\x96\x7B", "\xE6\x97\xA5\xE6\x9C\xAC"},
        {"text/plain; charset=euc-jp", "\xC6\xFC\xCB\xDC", "\xE6\x97\xA5\xE6\x9C\xAC"},
        {"text/plain; charset=gbk", "\xD6\xD0\xCE\xC4", "\xE4\xB8\xAD\xE6\x96\x87"},
        {"text/plain; charset=big5", "\xA4\xA4\xA4\xE5", "\xE4\xB8\xAD\xE6\x96\x87"},
        {"text/plain; charset=koi8-r", "\xF0\xD2", "\xD0\x9F\xD1\x80"},
        {"text/plain; charset=iso-8859-2", "\xB1\xE8", "\xC4\x85\xC4\x8D"},
        {"text/plain; charset=shift_jis", "a\xFF\x93", "a\xEF\xBF\xBD\xEF\xBF\xBD"},   // a bad byte, then a cut pair
        {"text/plain; charset=../utf-8", utf8, "caf\xC3\xA9"},   // not a charset name: UTF-8
    };
    for (const Case& c : cases)
    {
        ScriptedResponse response;
        response.body = c.body;
        response.headers.emplace_back("Content-Type", c.contentType);
        m_Server.Script("/text", response);
        Ref<NET::RederWebRequest> request = Get("/text");
        Run(request);
        EXPECT_EQ(Text(request->get_downloadHandler()->get_text()), c.expected) << c.contentType;
    }
}

TEST(WebRequestUrls, RedirectsNormalisationAndUnescaping)
{
    StartWebScripting();
    EXPECT_EQ(Text(WebRequestUtils::RedirectTo(Str("https://example.com/a/page.html"), Str("/b/c?d=1"))), "https://example.com/b/c?d=1");
    EXPECT_EQ(Text(WebRequestUtils::RedirectTo(Str("https://example.com/a/page.html"), Str("http://other.org/x"))), "http://other.org/x");
    EXPECT_EQ(Text(WebRequestUtils::RedirectTo(Str("https://example.com/a/page.html"), Str("next.html"))), "https://example.com/a/next.html");
    EXPECT_EQ(ThrownClass([] { WebRequestUtils::RedirectTo(Str("no-scheme"), Str("x")); }), "System.FormatException");

    struct Case
    {
        const char* target;
        const char* url;
    };
    const Case cases[] = {
        {"", ""},
        {"/data/x.json", "http://localhost/data/x.json"},
        {"www.Example.com/a b", "http://www.example.com/a%20b"},
        {"localhost:8080/p", "http://localhost:8080/p"},
        {"HTTPS://Example.com", "https://example.com/"},
        {"file:///tmp/a.txt", "file:///tmp/a.txt"},
        {"relative/page", "http://localhost/relative/page"},
        {"http://h.org/%41b", "http://h.org/%41b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(WebRequestUtils::NormalizeUrl(Str(c.target), Str(RederEngineInternal::kWebRequestLocalBase))), c.url) << c.target;

    EXPECT_EQ(Text(WebRequestUtils::DecodeUrlText(Str("%41+b%4G"))), "A b?");
}

TEST(WebRequestHandlers, AnEmptyUploadIsRefusedAndADisposedHandlerHasNoBytes)
{
    StartWebScripting();
    EXPECT_EQ(ThrownClass([] { New<NET::UploadHandlerRaw>(System::Array<uint8_t>::New(0)); }), "System.ArgumentException");
    Ref<NET::UploadHandlerRaw> none = New<NET::UploadHandlerRaw>(Ref<System::Array<uint8_t>>());
    EXPECT_NE(none->m_Ptr, nullptr);
    none->Dispose();
    none->Dispose();
    Ref<NET::DownloadHandlerBuffer> buffer = New<NET::DownloadHandlerBuffer>();
    EXPECT_EQ(buffer->get_data()->get_Length(), 0);
    buffer->Dispose();
    EXPECT_EQ(ThrownClass([&] { buffer->get_data(); }), "System.NullReferenceException");
}
TEST(WebRequestHandlers, ScriptMadeHandlersAreBoundToTheirWrappers)
{
    StartWebScripting();
    Ref<NET::UploadHandlerRaw> upload = New<NET::UploadHandlerRaw>(System::Array<uint8_t>::New(3));
    Ref<NET::DownloadHandlerBuffer> buffer = New<NET::DownloadHandlerBuffer>();
    EXPECT_EQ(static_cast<UploadHandler*>(upload->m_Ptr)->GetManagedWrapper(), ManagedObjectStart(upload.Get()));
    EXPECT_EQ(static_cast<DownloadHandler*>(buffer->m_Ptr)->GetManagedWrapper(), ManagedObjectStart(buffer.Get()));
    upload->Dispose();
    buffer->Dispose();
}

struct WrapperHookRecorder final : DownloadHandler
{
    uint32_t OnReceiveData(const void*, uint32_t length) override { return length; }
    void OnReceiveContentLength(uint64_t) override {}
    void OnCompleteContent() override {}
    const void* GetData() override { return nullptr; }
    uint64_t GetCapacity() override { return 0; }
    uint64_t GetDataSize() override { return 0; }
    float GetProgress() override { return 0.0f; }

    void OnWrapperUnbind(System::Object* object) override { events.push_back({false, object}); }
    void OnWrapperBind(System::Object* object) override { events.push_back({true, object}); }
    std::vector<std::pair<bool, System::Object*>> events;
};

TEST(WebRequestHandlers, RebindingAWrapperUnbindsTheOldOneFirst)
{
    StartWebScripting();
    Rooted<System::String> first(Str("first"));
    Rooted<System::String> second(Str("second"));
    WrapperHookRecorder* handler = new WrapperHookRecorder();
    const uint32_t weakBefore = GetWeakHandleCount();
    handler->SetManagedWrapper(ManagedObjectStart(first.Get().Get()));
    handler->SetManagedWrapper(ManagedObjectStart(second.Get().Get()));
    EXPECT_EQ(GetWeakHandleCount(), weakBefore + 1);
    handler->SetManagedWrapper(nullptr);
    const std::vector<std::pair<bool, System::Object*>> expected = {
        {true, ManagedObjectStart(first.Get().Get())},
        {false, ManagedObjectStart(first.Get().Get())},
        {true, ManagedObjectStart(second.Get().Get())},
        {false, ManagedObjectStart(second.Get().Get())},
    };
    EXPECT_EQ(handler->events, expected);
    EXPECT_EQ(handler->GetManagedWrapper(), nullptr);
    // The destructor drops a handle still held.
    handler->SetManagedWrapper(ManagedObjectStart(first.Get().Get()));
    handler->Release();
    EXPECT_EQ(GetWeakHandleCount(), weakBefore);
}

TEST_F(WebRequestScript, WWWReadsAFinishedDownloadAndNamesHttpErrors)
{
    ScriptedResponse found;
    found.body = "www body";
    m_Server.Script("/found", found);
    ScriptedResponse missing;
    missing.status = 404;
    missing.body = "no such page";
    m_Server.Script("/missing", missing);

    Ref<RederEngine::WWW> ok = New<RederEngine::WWW>(Str((m_Server.GetBaseUrl() + "/found").c_str()));
    EXPECT_GE(ok->get_progress(), 0.0f);
    ASSERT_TRUE(static_cast<RederWebRequest*>(ok->_uwr->m_Ptr)->WaitForDone(kWaitSeconds));
    EXPECT_FALSE(ok->get_stillWaiting());
    EXPECT_EQ(ok->get_error().Get(), nullptr);
    EXPECT_EQ(Text(ok->get_text()), "www body");
    Ref<System::Array<uint8_t>> first = ok->get_bytes();
    Ref<System::Array<uint8_t>> second = ok->get_bytes();
    ASSERT_EQ(first->get_Length(), 8);
    EXPECT_EQ(std::string(static_cast<const char*>(first->Data()), 8), std::string(static_cast<const char*>(second->Data()), 8));

    Ref<RederEngine::WWW> notFound = New<RederEngine::WWW>(Str((m_Server.GetBaseUrl() + "/missing").c_str()));
    ASSERT_TRUE(static_cast<RederWebRequest*>(notFound->_uwr->m_Ptr)->WaitForDone(kWaitSeconds));
    EXPECT_EQ(Text(notFound->get_error()), "404 Not Found");
    EXPECT_EQ(Text(notFound->get_text()), "no such page");

    EXPECT_EQ(ThrownClass([&] { New<RederEngine::WWW>(Str("http://127.0.0.1/post"), System::Array<uint8_t>::New(0)); }),
              "System.ArgumentException");
    ok->Dispose();
    notFound->Dispose();
    EXPECT_FALSE(ok->get_stillWaiting());
    GetBackgroundJobQueue()->ExecuteMainThreadJobs();
}
// The audio system reads what arrived, not the room reserved for the rest of the body.
TEST(DownloadHandlerAudioHelperTest, TheStreamOffersTheArrivedBytesOfItsHandler)
{
    ::DownloadHandlerBuffer* buffer = ::DownloadHandlerBuffer::Create();
    buffer->OnReceiveContentLength(1000);
    auto* stream = new DownloadHandlerAudioHelper(buffer, "http://127.0.0.1/tone.wav");
    EXPECT_TRUE(std::isnan(stream->GetTimeRemaining()));
    const char part[] = "RIFF";
    buffer->OnReceiveData(part, 4);
    buffer->Release();
    EXPECT_EQ(stream->GetTimeRemaining(), 0.0);
    EXPECT_EQ(stream->GetBytesDownloaded(), 4u);
    EXPECT_FALSE(stream->IsDone());
    EXPECT_NE(stream->GetName().find(": http://127.0.0.1/tone.wav"), std::string::npos);
    stream->LockData();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream->GetData()), 4), "RIFF");
    stream->UnlockData();
    stream->Retain();
    stream->Release();
    stream->Release();
}

TEST_F(WebRequestScript, WithoutAnAudioSystemAWWWMakesNoClip)
{
    ScriptedResponse found;
    found.body = "not audio";
    m_Server.Script("/tone.wav", found);
    Ref<RederEngine::WWW> request = New<RederEngine::WWW>(Str((m_Server.GetBaseUrl() + "/tone.wav").c_str()));
    ASSERT_TRUE(static_cast<RederWebRequest*>(request->_uwr->m_Ptr)->WaitForDone(kWaitSeconds));
    EXPECT_EQ(request->CreateAudioClip().Get(), nullptr);
    request->Dispose();
    GetBackgroundJobQueue()->ExecuteMainThreadJobs();
}

TEST_F(WebRequestScript, RedirectsFollowTheManagedRule)
{
    InstallManagedRedirectResolver();
    ScriptedResponse moved;
    moved.status = 302;
    moved.headers.emplace_back("Location", "/found");
    m_Server.Script("/old", moved);
    ScriptedResponse found;
    found.body = "moved here";
    m_Server.Script("/found", found);
    Ref<NET::RederWebRequest> request = Get("/old");
    Run(request);
    EXPECT_EQ(request->get_responseCode(), 200);
    EXPECT_EQ(Text(request->get_downloadHandler()->get_text()), "moved here");
    EXPECT_EQ(m_Server.GetRequests().back().target, "/found");
    SetWebRedirectResolver(nullptr, nullptr);
}
} // namespace
