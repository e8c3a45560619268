#include "engine/web/RederWebRequest.h"
#include <algorithm>
#include <chrono>
#include <thread>
#include "engine/core/text/StringFormat.h"
#include "engine/core/jobs/BackgroundJobQueue.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/modules/ModuleRegistration.h"
#include "engine/core/callbacks/PlayerLoopStepTable.h"
#include "engine/core/memory/MemLabel.h"
#include "engine/objects/ComponentRequirements.h"
#include "engine/web/DownloadHandler.h"
#include "engine/web/RederWebRequestTransport.h"
#include "engine/web/WebErrors.h"
#include "engine/web/WebUrl.h"

namespace
{
struct RederWebRequestManager
{
    std::mutex requestsMutex;
    std::vector<RederWebRequest*> requests;
    std::mutex updateMutex;
    // Pollable entries; nothing in the engine adds any yet, the step polls an empty list.
    std::vector<bool (*)()> updateList;
    std::atomic<bool> initialized{false};
    std::atomic<double> settleSeconds{0.0};
};

// Never destroyed: managed finalisers release requests on the collector's thread, which may still
// run while the process's statics are destroyed at exit, and a request leaves the list as it goes.
RederWebRequestManager& GetManager()
{
    static RederWebRequestManager* const s_Manager = new RederWebRequestManager();
    return *s_Manager;
}

std::string DefaultRedirectResolver(void*, const std::string& currentUrl, const std::string& location)
{
    return ResolveUrl(currentUrl, location);
}

void* NoScriptingRuntime()
{
    return nullptr;
}

std::atomic<WebRedirectResolver> s_RedirectResolver{&DefaultRedirectResolver};
std::atomic<WebScriptingRuntimeCapture> s_CaptureRuntime{&NoScriptingRuntime};

struct RedirectContext
{
    RederWebRequest* request;
    std::string location;
    void* scriptingRuntime;
};

bool IsFinalWebState(int32_t state)
{
    return state >= kWebRequestDone;
}
} // namespace

JobFence ScheduleWebRequestJob(JobFunction function, void* userData)
{
    if (BackgroundJobQueue* queue = GetBackgroundJobQueue())
        return queue->ScheduleJob(function, userData);
    return ScheduleJob(function, userData);
}

void PostWebRequestMainThreadJob(JobFunction function, void* userData)
{
    if (BackgroundJobQueue* queue = GetBackgroundJobQueue())
        queue->ScheduleMainThreadJob(function, userData);
    else
        function(userData);
}

void SetWebRedirectResolver(WebRedirectResolver resolver, WebScriptingRuntimeCapture captureRuntime)
{
    s_RedirectResolver.store(resolver != nullptr ? resolver : &DefaultRedirectResolver);
    s_CaptureRuntime.store(captureRuntime != nullptr ? captureRuntime : &NoScriptingRuntime);
}

RederWebRequest* RederWebRequest::Create()
{
    if (!GetManager().initialized.load(std::memory_order_acquire))
    {
        ErrorString("Cannot create web request without initializing the system");
        return nullptr;
    }
    return new RederWebRequest();
}

RederWebRequest::RederWebRequest()
{
    RederWebRequestManager& manager = GetManager();
    std::lock_guard<std::mutex> lock(manager.requestsMutex);
    manager.requests.push_back(this);
    m_Registered = true;
}

RederWebRequest::~RederWebRequest()
{
    if (m_Registered)
    {
        RederWebRequestManager& manager = GetManager();
        std::lock_guard<std::mutex> lock(manager.requestsMutex);
        auto found = std::find(manager.requests.begin(), manager.requests.end(), this);
        if (found != manager.requests.end())
            manager.requests.erase(found);
    }
    if (m_DownloadHandler != nullptr)
        m_DownloadHandler->Release();
    if (m_UploadHandler != nullptr)
        m_UploadHandler->Release();
    if (m_CertificateHandler != nullptr)
        m_CertificateHandler->Release();
    delete m_Transport.exchange(nullptr);
    if (m_AsyncOperation != nullptr)
        m_AsyncOperation->Release();
}

void RederWebRequest::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    Abort();
    delete this;
}

bool RederWebRequest::TryAddRef()
{
    int32_t count = m_RefCount.load(std::memory_order_acquire);
    while (count > 0)
    {
        if (m_RefCount.compare_exchange_weak(count, count + 1, std::memory_order_acq_rel))
            return true;
    }
    return false;
}

int32_t RederWebRequest::SetUrl(const std::string& url)
{
    if (GetState() != kWebRequestModifiable)
        return kWebErrorCannotModifyRequest;
    std::lock_guard<std::mutex> lock(m_UrlMutex);
    m_Url = url;
    return 0;
}

std::string RederWebRequest::GetUrl() const
{
    std::lock_guard<std::mutex> lock(m_UrlMutex);
    return m_Url;
}

int32_t RederWebRequest::SetMethod(int32_t method)
{
    if (GetState() != kWebRequestModifiable)
        return kWebErrorCannotModifyRequest;
    m_Method = method;
    m_CustomMethod.clear();
    return 0;
}

int32_t RederWebRequest::SetCustomMethod(const std::string& name)
{
    if (GetState() != kWebRequestModifiable)
        return kWebErrorCannotModifyRequest;
    m_Method = kWebRequestMethodCustom;
    m_CustomMethod = name;
    return 0;
}

int32_t RederWebRequest::SetChunkedTransfer(bool chunked)
{
    if (GetState() != kWebRequestModifiable)
        return kWebErrorCannotModifyRequest;
    m_Chunked = chunked;
    return 0;
}

int32_t RederWebRequest::SetTimeoutMs(uint64_t timeoutMs)
{
    if (GetState() != kWebRequestModifiable)
        return kWebErrorCannotModifyRequest;
    m_TimeoutMs = timeoutMs;
    return 0;
}

int32_t RederWebRequest::SetRedirectLimit(int32_t limit)
{
    if (GetState() != kWebRequestModifiable)
        return kWebErrorCannotModifyRequest;
    return m_Redirect.SetLimit(limit);
}

int32_t RederWebRequest::SetRequestHeader(const std::string& name, const std::string& value, bool replace)
{
    if (GetState() != kWebRequestModifiable)
        return kWebErrorCannotModifyRequest;
    return ::SetRequestHeader(m_RequestHeaders, name, value, replace);
}

template<class T>
static int32_t ReplaceHandler(RederWebRequest& request, T*& slot, T* handler)
{
    if (request.GetState() != kWebRequestModifiable)
        return kWebErrorCannotModifyRequest;
    if (slot == handler)
        return 0;
    if (handler != nullptr)
        handler->AddRef();
    if (slot != nullptr)
        slot->Release();
    slot = handler;
    return 0;
}

int32_t RederWebRequest::SetDownloadHandler(DownloadHandler* handler)
{
    return ReplaceHandler(*this, m_DownloadHandler, handler);
}

int32_t RederWebRequest::SetUploadHandler(UploadHandler* handler)
{
    return ReplaceHandler(*this, m_UploadHandler, handler);
}

int32_t RederWebRequest::SetCertificateHandler(CertificateHandler* handler)
{
    return ReplaceHandler(*this, m_CertificateHandler, handler);
}

void RederWebRequest::SetError(int64_t code)
{
    if (code == kWebErrorNone)
        return;
    int64_t current = m_Error.load(std::memory_order_acquire);
    while (!IsWebError(current))
    {
        if (m_Error.compare_exchange_weak(current, code, std::memory_order_acq_rel))
            return;
    }
}

RederWebRequestTransport* RederWebRequest::CreateTransport()
{
    if (IsLocalFileUrl(GetUrl().c_str()))
        return new TransportVFS();
    return new TransportiPhone();
}

int32_t RederWebRequest::Begin()
{
    Mutex::AutoLock lock(m_Mutex);
    if (GetState() != kWebRequestModifiable)
        return kWebErrorAlreadySent;
    int64_t error = GetError();
    if (IsWebError(error))
    {
        DetachAsyncOperation();
        m_State.store(error == kWebErrorGenericHttp ? kWebRequestHttpError : kWebRequestNetworkError, std::memory_order_release);
        m_DoneCondition.notify_all();
        return int32_t(error);
    }
    m_ScriptingRuntime = s_CaptureRuntime.load()();
    PushStep(&RederWebRequest::Finish);
    PushStep(&RederWebRequest::Transmit);
    PushStep(&RederWebRequest::Prepare);
    m_State.store(kWebRequestExecuting, std::memory_order_release);
    AddRef();   // held by the step runner until the stack runs empty
    ScheduleRunSteps();
    return 0;
}

void RederWebRequest::ScheduleRunSteps()
{
    Mutex::AutoLock lock(m_Mutex);
    m_LastRunFence = ScheduleWebRequestJob(&RederWebRequest::RunStepsJob, this);
}

void RederWebRequest::RunStepsJob(void* request)
{
    static_cast<RederWebRequest*>(request)->RunSteps();
}

void RederWebRequest::RunSteps()
{
    m_Mutex.Lock();
    while (!m_Steps.empty())
    {
        Step step = m_Steps.back();
        m_Steps.pop_back();
        if (step == nullptr)
        {
            m_Mutex.Unlock();
            return;   // the runner's reference stays held for the next run
        }
        SetError((this->*step)());
    }
    m_Mutex.Unlock();
    Release();
}

int32_t RederWebRequest::Prepare()
{
    if (IsWebError(GetError()))
        return int32_t(GetError());
    if (m_UploadHandler != nullptr)
    {
        m_UploadHandler->Reset();
        if (m_RequestHeaders.Find("Content-Type") == nullptr)
        {
            const std::string& contentType = m_UploadHandler->GetContentType();
            m_RequestHeaders.Set("Content-Type", contentType.empty() ? "application/octet-stream" : contentType, true);
        }
    }
    m_RequestHeaders.Set("X-Reder-Version", kWebRequestEngineVersion, true);
    if (m_DownloadHandler != nullptr)
    {
        int32_t started = m_DownloadHandler->OnStart();
        if (started != 0)
        {
            SetError(started);
            return 0;
        }
    }
    RederWebRequestTransport* transport = m_Transport.load(std::memory_order_acquire);
    if (transport == nullptr)
    {
        transport = CreateTransport();
        m_Transport.store(transport, std::memory_order_release);
    }
    if (IsWebError(GetError()))
        transport->Abort();
    return transport->GetError();
}

int32_t RederWebRequest::Transmit()
{
    if (GetError() != kWebErrorNone)
        return 0;
    const StatusHelper* previous = m_Responses.GetLast();
    if (previous != nullptr && previous->IsFinal())
        return 0;
    RederWebRequestTransport* transport = m_Transport.load(std::memory_order_acquire);

    WebRequestTransmission transmission;
    if (m_UploadHandler != nullptr)
        m_UploadHandler->Reset();
    // The body goes with the first transmission and after a 307, not after 301, 302, 303 or 308.
    bool sendBody = previous == nullptr || !ShouldFollow(*previous) || previous->GetStatus() == 307;
    transmission.url = GetUrl();
    transmission.timeoutMs = m_TimeoutMs;
    transmission.method = m_Method;
    transmission.customMethod = m_CustomMethod;
    transmission.chunked = m_Chunked;
    transmission.headers = &m_RequestHeaders;
    transmission.uploadHandler = sendBody ? m_UploadHandler : nullptr;
    transmission.downloadHandler = m_DownloadHandler;
    transmission.response = &m_Responses.Append();
    transmission.certificateHandler = m_CertificateHandler;
    transmission.request = this;
    SetError(transport->Send(transmission));
    if (IsWebError(GetError()))
    {
        transmission.response->SetStatus(transport->GetStatusCode());
        return 0;
    }
    if (!transport->IsSynchronous())
    {
        PushStep(nullptr);
        return 0;
    }
    SetError(ProcessResponse());
    return 0;
}

void RederWebRequest::OnTransportDone(int32_t code)
{
    Mutex::AutoLock lock(m_Mutex);
    SetError(code);
    if (!IsWebError(GetError()))
        SetError(ProcessResponse());
    else if (StatusHelper* last = m_Responses.GetLast())
        last->SetStatus(m_Transport.load(std::memory_order_acquire)->GetStatusCode());
    ScheduleRunSteps();
}

int32_t RederWebRequest::ProcessResponse()
{
    RederWebRequestTransport* transport = m_Transport.load(std::memory_order_acquire);
    StatusHelper* last = m_Responses.GetLast();
    last->SetStatus(transport->GetStatusCode());
    if (!ShouldFollow(*last))
        return transport->GetStatusError();
    int32_t counted = m_Redirect.OnResponse(last->GetStatus());
    if (counted != 0)
        return counted;
    const char* location = last->headers.GetHeaderValue("Location");
    if (location == nullptr)
        return kWebErrorInvalidRedirect;
    PushStep(&RederWebRequest::Transmit);
    PushStep(&RederWebRequest::RedirectMethod);
    PushStep(nullptr);
    StartRedirectResolution(location);
    return 0;
}

void RederWebRequest::StartRedirectResolution(const std::string& location)
{
    // With a runtime a worker joins it for the managed call; without one the main thread makes it.
    RedirectContext* context = new RedirectContext{this, location, m_ScriptingRuntime};
    if (m_ScriptingRuntime != nullptr)
        ScheduleWebRequestJob(&RederWebRequest::ResolveRedirectJob, context);
    else
        PostWebRequestMainThreadJob(&RederWebRequest::ResolveRedirectJob, context);
}

void RederWebRequest::ResolveRedirectJob(void* context)
{
    RedirectContext* redirect = static_cast<RedirectContext*>(context);
    redirect->request->ResolveRedirect(redirect->location, redirect->scriptingRuntime);
    delete redirect;
}

void RederWebRequest::ResolveRedirect(const std::string& location, void* scriptingRuntime)
{
    std::string target = s_RedirectResolver.load()(scriptingRuntime, GetUrl(), location);
    {
        Mutex::AutoLock lock(m_Mutex);
        // Only the web's own schemes: a redirect must not turn a download into a file read.
        std::string scheme = GetUrlScheme(target);
        if (scheme != "http" && scheme != "https")
        {
            ErrorString(FormatString("RederWebRequest redirect refused: the target is not an http or https URL (%s)",
                                     RedactUrlForLog(target).c_str()).c_str());
            SetError(kWebErrorMalformedUrl);
            target.clear();
        }
        std::lock_guard<std::mutex> urlLock(m_UrlMutex);
        m_Url = target;
    }
    ScheduleRunSteps();
}

int32_t RederWebRequest::RedirectMethod()
{
    const StatusHelper* last = m_Responses.GetLast();
    if (last != nullptr && NeedsGet(last->GetStatus()))
    {
        m_Method = kWebRequestMethodGet;
        if (m_DownloadHandler == nullptr)
            WarningString(FormatString("Redirect to %s expects a GET, but DownloadHandler is not set", RedactUrlForLog(GetUrl()).c_str()).c_str());
    }
    return m_Transport.load(std::memory_order_acquire)->GetStatusError();
}

int32_t RederWebRequest::Finish()
{
    if (RederWebRequestTransport* transport = m_Transport.load(std::memory_order_acquire))
    {
        if (!IsWebError(GetError()))
            transport->CloseConnection();
        transport->ReleaseConnection();
    }
    if (m_DownloadHandler != nullptr)
    {
        while (m_DownloadHandler->IsBusy())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (IsWebError(GetError()))
        {
            m_DownloadHandler->OnAbort();
        }
        else
        {
            m_DownloadHandler->OnBeforeComplete();
            if (m_DownloadHandler->MustCompleteOnMainThread())
            {
                PushStep(&RederWebRequest::Complete);
                PushStep(nullptr);
                PostWebRequestMainThreadJob(&RederWebRequest::CompleteContentOnMainThread, this);
                return 0;
            }
            m_DownloadHandler->OnCompleteContent();
        }
    }
    return Complete();
}

void RederWebRequest::CompleteContentOnMainThread(void* context)
{
    RederWebRequest* request = static_cast<RederWebRequest*>(context);
    request->m_DownloadHandler->OnCompleteContent();
    request->ScheduleRunSteps();
}

static void InvokeAsyncCompletion(void* operation)
{
    RederWebRequestAsyncOperation* asyncOperation = static_cast<RederWebRequestAsyncOperation*>(operation);
    asyncOperation->InvokeCompletion();
    asyncOperation->Release();
}

int32_t RederWebRequest::Complete()
{
    if (m_DownloadHandler != nullptr)
        SetError(m_DownloadHandler->OnFinish());
    SetFinalState();
    if (m_AsyncOperation != nullptr)
    {
        RederWebRequestAsyncOperation* operation = m_AsyncOperation;
        m_AsyncOperation = nullptr;   // the posted job takes over the request's reference
        PostWebRequestMainThreadJob(&InvokeAsyncCompletion, operation);
    }
    return 0;
}

void RederWebRequest::SetFinalState()
{
    int64_t error = GetError();
    int32_t state = !IsWebError(error) ? kWebRequestDone : error == kWebErrorGenericHttp ? kWebRequestHttpError : kWebRequestNetworkError;
    {
        std::lock_guard<std::mutex> lock(m_DoneMutex);
        m_State.store(state, std::memory_order_release);
    }
    m_DoneCondition.notify_all();
}

bool RederWebRequest::WaitForDone(double timeoutSeconds)
{
    std::unique_lock<std::mutex> lock(m_DoneMutex);
    return m_DoneCondition.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), [this] { return IsFinalWebState(GetState()); });
}

void RederWebRequest::Abort()
{
    int32_t state = GetState();
    int64_t previous = GetError();
    SetError(kWebErrorAborted);
    if (state == kWebRequestExecuting)
    {
        if (RederWebRequestTransport* transport = m_Transport.load(std::memory_order_acquire))
            transport->Abort();
    }
    else if (state != kWebRequestModifiable)
    {
        return;
    }
    if (previous != kWebErrorAborted && m_DownloadHandler != nullptr)
        m_DownloadHandler->OnAbort();
}

float RederWebRequest::GetDownloadProgress()
{
    if (IsFinalWebState(GetState()))
        return 1.0f;
    return m_DownloadHandler != nullptr ? m_DownloadHandler->GetProgress() : 0.0f;
}

uint64_t RederWebRequest::GetDownloadedBytes()
{
    return m_DownloadHandler != nullptr ? m_DownloadHandler->GetReceivedBytes() : 0;
}

float RederWebRequest::GetUploadProgress()
{
    if (IsFinalWebState(GetState()))
        return 1.0f;
    return m_UploadHandler != nullptr ? m_UploadHandler->GetProgress() : 0.0f;
}

uint64_t RederWebRequest::GetUploadedBytes()
{
    return m_UploadHandler != nullptr ? m_UploadHandler->GetPosition() : 0;
}

void RederWebRequest::AttachAsyncOperation(RederWebRequestAsyncOperation* operation)
{
    DetachAsyncOperation();
    m_AsyncOperation = operation;
}

void RederWebRequest::DetachAsyncOperation()
{
    if (m_AsyncOperation != nullptr)
    {
        m_AsyncOperation->Release();
        m_AsyncOperation = nullptr;
    }
}

RederWebRequestAsyncOperation::RederWebRequestAsyncOperation(MemLabelId label, RederWebRequest* request) : AsyncOperation(label), m_Request(request)
{
    request->AddRef();
}

RederWebRequestAsyncOperation::~RederWebRequestAsyncOperation()
{
    if (RederWebRequest* request = m_Request.exchange(nullptr))
        request->Release();
}

bool RederWebRequestAsyncOperation::IsDone() const
{
    RederWebRequest* request = m_Request.load(std::memory_order_acquire);
    return request == nullptr || IsFinalWebState(request->GetState());
}

float RederWebRequestAsyncOperation::GetProgress() const
{
    RederWebRequest* request = m_Request.load(std::memory_order_acquire);
    if (IsDone())
        return 1.0f;
    int handlers = (request->GetDownloadHandler() != nullptr ? 1 : 0) + (request->GetUploadHandler() != nullptr ? 1 : 0);
    if (handlers == 0)
        return 0.0f;
    float progress = (request->GetUploadProgress() + request->GetDownloadProgress()) / float(handlers);
    return progress < 0.0f ? 0.0f : std::min(progress, 1.0f);
}

void RederWebRequestAsyncOperation::InvokeCompletion()
{
    AsyncOperation::InvokeCompletion();
    if (RederWebRequest* request = m_Request.exchange(nullptr))
        request->Release();
}

RederWebRequestAsyncOperation* BeginWebRequest(RederWebRequest* request, std::string& exceptionMessage)
{
    exceptionMessage.clear();
    if (request->GetState() != kWebRequestModifiable)
    {
        exceptionMessage = "RederWebRequest has already been sent; cannot begin sending the request again";
        return nullptr;
    }
    RederWebRequestAsyncOperation* operation = NewAsyncOperation<RederWebRequestAsyncOperation>(kMemWebRequest, request);
    operation->Retain();   // the caller's reference; the creation reference is the request's
    request->AttachAsyncOperation(operation);
    int32_t result = request->Begin();
    if (result == kWebErrorNone || result == kWebErrorSatisfiedAtStart)
        return operation;
    request->DetachAsyncOperation();
    operation->Release();
    if (result != kWebErrorAborted)
        exceptionMessage = GetWebErrorString(result) != nullptr ? GetWebErrorString(result) : "Unknown Error";
    return nullptr;
}

void SetWebRequestSettleSeconds(double seconds)
{
    GetManager().settleSeconds.store(seconds > 0.0 ? seconds : 0.0, std::memory_order_release);
}

static void SettleRunningRequests(RederWebRequestManager& manager, double seconds)
{
    // The same referenced copy as at clean-up: a request may finish and be released meanwhile.
    std::vector<RederWebRequest*> running;
    {
        std::lock_guard<std::mutex> lock(manager.requestsMutex);
        for (RederWebRequest* request : manager.requests)
        {
            if (request->GetState() == kWebRequestExecuting && request->TryAddRef())
                running.push_back(request);
        }
    }
    for (RederWebRequest* request : running)
    {
        // A handler that completes on the main thread would only end after the wait.
        DownloadHandler* handler = request->GetDownloadHandler();
        if (handler == nullptr || !handler->MustCompleteOnMainThread())
            request->WaitForDone(seconds);
        request->Release();
    }
}

void RederWebRequestUpdate()
{
    RederWebRequestManager& manager = GetManager();
    if (double seconds = manager.settleSeconds.load(std::memory_order_acquire); seconds > 0.0)
        SettleRunningRequests(manager, seconds);
    std::lock_guard<std::mutex> lock(manager.updateMutex);
    for (size_t i = 0; i < manager.updateList.size();)
    {
        if (manager.updateList[i]())
        {
            manager.updateList[i] = manager.updateList.back();
            manager.updateList.pop_back();
        }
        else
        {
            ++i;
        }
    }
}

bool IsWebRequestModuleInitialized()
{
    return GetManager().initialized.load(std::memory_order_acquire);
}

static void InstallWebRequestUpdateStep()
{
    for (int step = 0; step < kPlayerLoopStepCount; ++step)
    {
        if (std::string_view(GetPlayerLoopStepName(step)) == "EarlyUpdate/RederWebRequestUpdate")
            GetPlayerLoopStepTable().nativeSteps[step] = &RederWebRequestUpdate;
    }
}

void InitializeWebRequestModule()
{
    RederWebRequestManager& manager = GetManager();
    if (manager.initialized.exchange(true))
        return;
    InstallWebRequestUpdateStep();
}

void CleanupWebRequestModule()
{
    RederWebRequestManager& manager = GetManager();
    if (!manager.initialized.load(std::memory_order_acquire))
        return;
    // The list is copied under its mutex with a reference on each live request; the aborts run
    // outside it, because an abort may complete and release a request, which takes the mutex.
    std::vector<RederWebRequest*> running;
    {
        std::lock_guard<std::mutex> lock(manager.requestsMutex);
        for (RederWebRequest* request : manager.requests)
        {
            if (request->GetState() == kWebRequestExecuting && request->TryAddRef())
                running.push_back(request);
        }
    }
    for (RederWebRequest* request : running)
    {
        request->Abort();
        request->Release();
    }
    manager.initialized.store(false, std::memory_order_release);
}

size_t GetLiveWebRequestCount()
{
    RederWebRequestManager& manager = GetManager();
    std::lock_guard<std::mutex> lock(manager.requestsMutex);
    return manager.requests.size();
}

namespace
{
// The module list holds each module's required-component table; web requests have none.
const RequiredComponentList kWebRequestModule = {nullptr, 0};
}

void RegisterWebRequestModule(ModuleRegistrationCallbacks& registry)
{
    registry.modules.push_back(&kWebRequestModule);
    registry.initialize.RegisterCallback([](void*) { InitializeWebRequestModule(); });
    registry.secondStage.RegisterCallback([](void*) {});
    registry.cleanup.RegisterCallback([](void*) { CleanupWebRequestModule(); });
}
