// One HTTP or local-file request from creation to completion. Its work runs as a stack of steps
// on worker jobs, one run at a time (the runner holds the request mutex); the host transport's
// completion, the redirect resolution and the main-thread completion of a handler each schedule
// the next run. Scripts wait on a RederWebRequestAsyncOperation.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>
#include "engine/core/jobs/JobTypes.h"
#include "engine/core/threads/Mutex.h"
#include "engine/player/scenes/AsyncOperation.h"
#include "engine/web/WebHeaders.h"

class CertificateHandler;
class DownloadHandler;
class RederWebRequestAsyncOperation;
class RederWebRequestTransport;
class UploadHandler;
struct ModuleRegistrationCallbacks;

enum WebRequestState : int32_t
{
    kWebRequestModifiable = 1,
    kWebRequestExecuting = 2,
    kWebRequestDone = 3,
    kWebRequestNetworkError = 4,
    kWebRequestHttpError = 5,
};

// The engine version every request announces in "X-Reder-Version".
inline constexpr const char* kWebRequestEngineVersion = "2018.4.36f1";

class RederWebRequest
{
public:
    // Null (and an error logged) before the module is initialised.
    static RederWebRequest* Create();

    void AddRef() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // The last release aborts a running request and destroys it.
    void Release();
    // Adds a reference unless the count already reached 0.
    bool TryAddRef();

    // Setters answer 31 outside the Modifiable state.
    int32_t SetUrl(const std::string& url);
    int32_t SetMethod(int32_t method);
    int32_t SetCustomMethod(const std::string& name);
    int32_t SetChunkedTransfer(bool chunked);
    int32_t SetDownloadHandler(DownloadHandler* handler);
    int32_t SetUploadHandler(UploadHandler* handler);
    int32_t SetCertificateHandler(CertificateHandler* handler);
    int32_t SetTimeoutMs(uint64_t timeoutMs);
    int32_t SetRedirectLimit(int32_t limit);
    // The validated setter (WebHeaders.h), only while Modifiable.
    int32_t SetRequestHeader(const std::string& name, const std::string& value, bool replace = true);

    virtual int32_t Begin();
    virtual void Abort();
    virtual float GetDownloadProgress();
    virtual uint64_t GetDownloadedBytes();
    virtual float GetUploadProgress();
    virtual uint64_t GetUploadedBytes();

    // Any thread: the transport finished its transmission (exactly once per transmission).
    void OnTransportDone(int32_t code);

    int32_t GetState() const { return m_State.load(std::memory_order_acquire); }
    int64_t GetError() const { return m_Error.load(std::memory_order_acquire); }
    int64_t GetResponseCode() const { return m_Responses.GetResponseCode(); }
    std::string GetUrl() const;
    int32_t GetMethod() const { return m_Method; }
    bool IsDone() const { return GetState() >= kWebRequestDone; }
    bool HasTransport() const { return m_Transport.load(std::memory_order_acquire) != nullptr; }
    const ResponseHelper& GetResponses() const { return m_Responses; }
    const HeaderHelper& GetRequestHeaders() const { return m_RequestHeaders; }
    const RedirectHelper& GetRedirects() const { return m_Redirect; }
    DownloadHandler* GetDownloadHandler() const { return m_DownloadHandler; }
    UploadHandler* GetUploadHandler() const { return m_UploadHandler; }

    // Blocks until the request reached a final state or the time passed; true when it did.
    // For native callers that run no frame loop (tools, tests).
    bool WaitForDone(double timeoutSeconds);

    void AttachAsyncOperation(RederWebRequestAsyncOperation* operation);
    void DetachAsyncOperation();

protected:
    RederWebRequest();
    virtual ~RederWebRequest();
    // A TransportVFS for a local file URL, a TransportiPhone otherwise.
    virtual RederWebRequestTransport* CreateTransport();

private:
    typedef int32_t (RederWebRequest::*Step)();

    // First real error wins: 0 is ignored, and 0 or 1 are replaced by anything else.
    void SetError(int64_t code);
    void PushStep(Step step) { m_Steps.push_back(step); }
    void ScheduleRunSteps();
    static void RunStepsJob(void* request);
    void RunSteps();
    void SetFinalState();
    void StartRedirectResolution(const std::string& location);
    static void ResolveRedirectJob(void* context);
    void ResolveRedirect(const std::string& location, void* scriptingRuntime);

    int32_t Prepare();
    int32_t Transmit();
    int32_t ProcessResponse();
    int32_t RedirectMethod();
    int32_t Finish();
    int32_t Complete();
    static void CompleteContentOnMainThread(void* request);

    std::atomic<int32_t> m_RefCount{1};
    std::atomic<RederWebRequestTransport*> m_Transport{nullptr};
    RedirectHelper m_Redirect;
    HeaderHelper m_RequestHeaders;
    ResponseHelper m_Responses;
    DownloadHandler* m_DownloadHandler = nullptr;
    UploadHandler* m_UploadHandler = nullptr;
    CertificateHandler* m_CertificateHandler = nullptr;
    mutable std::mutex m_UrlMutex;
    std::string m_Url;
    int32_t m_Method = 0;
    std::string m_CustomMethod;
    std::atomic<int64_t> m_Error{0};
    std::atomic<int32_t> m_State{kWebRequestModifiable};
    std::vector<Step> m_Steps;   // run last-pushed first; null stops the runner
    Mutex m_Mutex;
    // The runtime running when the request began, or null: decides where redirects resolve.
    void* m_ScriptingRuntime = nullptr;
    RederWebRequestAsyncOperation* m_AsyncOperation = nullptr;
    JobFence m_LastRunFence;   // of the last scheduled step run; main-thread runs have none
    uint64_t m_TimeoutMs = 0;
    bool m_Chunked = false;
    bool m_Registered = false;
    std::mutex m_DoneMutex;
    std::condition_variable m_DoneCondition;
};

class RederWebRequestAsyncOperation : public AsyncOperation
{
public:
    RederWebRequestAsyncOperation(MemLabelId label, RederWebRequest* request);
    ~RederWebRequestAsyncOperation() override;

    bool IsDone() const override;
    float GetProgress() const override;
    void InvokeCompletion() override;

private:
    std::atomic<RederWebRequest*> m_Request;
};

// The script entry: starts the request and answers its operation with a reference for the caller.
// Null with an empty message for an aborted request; null with the message a script raises as an
// invalid-operation exception for any other failure.
RederWebRequestAsyncOperation* BeginWebRequest(RederWebRequest* request, std::string& exceptionMessage);

// Resolves a redirect's "Location" against the current URL. Installed by the scripting side (its
// URI rules); the default resolves as RFC 3986 does. scriptingRuntime is the handle the request
// captured at Begin: a resolver called on a worker with one attaches to it for the call; without
// one the call is made on the main thread.
typedef std::string (*WebRedirectResolver)(void* scriptingRuntime, const std::string& currentUrl, const std::string& location);
// The running scripting runtime's handle, or null when none runs; captured by Begin.
typedef void* (*WebScriptingRuntimeCapture)();
void SetWebRedirectResolver(WebRedirectResolver resolver, WebScriptingRuntimeCapture captureRuntime);

// The player-loop step "EarlyUpdate/RederWebRequestUpdate".
void RederWebRequestUpdate();
// With a limit above 0, the update step first waits (up to that many seconds of real time) for
// the transports of running requests to finish, so a run on a stepped clock sees each request end
// in the same frame every time. 0 (the default) never waits.
void SetWebRequestSettleSeconds(double seconds);
bool IsWebRequestModuleInitialized();
void InitializeWebRequestModule();
// Aborts every running request; their completion still runs through the job queues.
void CleanupWebRequestModule();
void RegisterWebRequestModule(ModuleRegistrationCallbacks& registry);
size_t GetLiveWebRequestCount();

// Where the steps run: the background queue's workers, and its main-thread queue.
JobFence ScheduleWebRequestJob(JobFunction function, void* userData);
void PostWebRequestMainThreadJob(JobFunction function, void* userData);
