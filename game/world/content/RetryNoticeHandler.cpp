#include "game/world/content/RetryNoticeHandler.h"
#include "game/world/content/BundleRequest.h"
#include "game/world/content/DownloadOperation.h"

#include "api/core/Debug.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/world/content/ContentLoader.h"

Ref<ContentNotice> ContentNotice::Make(int32_t kind, const Ref<System::String>& message, const Ref<System::Action>& retry, int32_t attempt, const Ref<System::Object>& tag)
{
    Ref<ContentNotice> notice = New<ContentNotice>();
    notice->kind = kind;
    notice->message = message;
    notice->retry = retry;
    notice->attempt = attempt;
    notice->tag = tag;
    return notice;
}

void RetryNoticeHandler::ctor(float retryDelay)
{
    delay = retryDelay;
    pending = New<ContentNoticeList>();
    working = New<ContentNoticeList>();
}

void RetryNoticeHandler::Post(Ref<ContentNotice> notice)
{
    pending->Add(notice);
    if (armed)
        return;
    dueTime = RederEngine::Time::get_realtimeSinceStartup() + delay;
    armed = true;
}

void RetryNoticeHandler::Tick()
{
    if (!armed || RederEngine::Time::get_realtimeSinceStartup() <= dueTime)
        return;
    working->Clear();
    for (int32_t i = 0; i < pending->get_Count(); ++i)
        working->Add((*pending)[i]);
    pending->Clear();
    armed = false;
    for (int32_t i = 0; i < working->get_Count(); ++i)
        if (Ref<System::Action> retry = (*working)[i]->retry; retry.Get() != nullptr)
            retry->Invoke();
    working->Clear();
}

void BundleRequest::SetResult(const Ref<RederEngine::AssetBundle>& bundle)
{
    if (dependenciesDone == dependencyCount)
    {
        Complete(bundle);
        return;
    }
    heldBundle = bundle;
    holding = true;
}

void BundleRequest::DependencyDone()
{
    dependenciesDone += 1;
    // A held none resolves too, so a bundle whose own file gave nothing never pends for ever.
    if (dependenciesDone == dependencyCount && holding)
    {
        holding = false;
        Ref<RederEngine::AssetBundle> bundle = heldBundle;
        heldBundle = nullptr;
        Complete(bundle);
    }
}

namespace
{
Ref<System::String> ErrorWithRequest(Ref<System::String>& error, const Ref<OnDemandResourceRequest>& odr)
{
    if (odr.Get() == nullptr)
        return error;
    if (const Ref<System::String> text = odr->get_error(); text.Get() != nullptr && text->get_Length() > 0)
        error = text;
    return error;
}
} // namespace

Ref<System::String> BundleRequest::get_Error()
{
    return ErrorWithRequest(error, odrRequest);
}

Ref<System::String> FileRequest::get_Error()
{
    return ErrorWithRequest(error, odrRequest);
}

void BundleFileOperation::StartFromFile(const Ref<System::String>& path)
{
    request = RederEngine::AssetBundle::LoadFromFileAsync(path);
    request->set_priority(1);
}

bool BundleFileOperation::Update()
{
    return request.Get() != nullptr && request->get_isDone();
}

Ref<RederEngine::AssetBundle> BundleFileOperation::get_Bundle()
{
    if (request.Get() == nullptr)
        return nullptr;
    Ref<RederEngine::AssetBundle> bundle = request->get_assetBundle();
    return RederEngine::Object::OperatorBool(bundle) ? bundle : nullptr;
}

Ref<System::String> BundleFileOperation::ToString()
{
    return System::String::Concat(Str("Bundle file "), name);
}

void DownloadOperation::Retry()
{
    request = maker->Invoke(url, cached, hash);
}

bool DownloadOperation::Update()
{
    if (request.Get() == nullptr || !request->get_isDone())
        return false;
    Ref<System::String> error = request->get_error();
    if (error.Get() == nullptr)
    {
        Ref<System::Array<uint8_t>> bytes = cached ? nullptr : request->get_bytes();
        if (bytes.Get() == nullptr || bytes->get_Length() <= kMaxBytes)
            return true;
        error = Str("the download is larger than the content loader accepts");
    }
    attempt += 1;
    Ref<DownloadOperation> self = this;
    handler->Post(ContentNotice::Make(0, System::String::Concat(Str("Download failed: "), error), System::Action::FromLambda([self] { self->Retry(); }), attempt, nullptr));
    request->Dispose();
    request = nullptr;
    return false;
}

float DownloadOperation::get_Progress()
{
    if (request.Get() == nullptr)
        return 0.0f;
    const float progress = request->get_progress();
    return progress > 0.0f ? progress : 0.0f;
}

Ref<System::String> DownloadOperation::ToString()
{
    return System::String::Concat(Str("Download "), url);
}

void OdrOperation::ctor(const Ref<System::Array<System::String>>& tagList, const Ref<INoticeHandler>& noticeHandler, float requestPriority)
{
    tags = tagList;
    handler = noticeHandler;
    priority = requestPriority;
    Begin();
}

void OdrOperation::Begin()
{
    request = OnDemandResourceRequest::Create(tags, priority);
}

void OdrOperation::SetPriority(float value)
{
    priority = value;
    if (request.Get() != nullptr)
        request->set_priority(value);
}

bool OdrOperation::Update()
{
    if (request.Get() == nullptr || !request->get_isDone())
        return false;
    const Ref<System::String> error = request->get_error();
    if (error.Get() == nullptr || error->get_Length() == 0)
        return true;
    const std::string message = "On-demand request failed: " + error->ToUtf8() + " (system code " + std::to_string(request->get_systemErrorCode()) + ") for " +
                                (*tags)[0]->ToUtf8();
    Ref<OdrOperation> self = this;
    handler->Post(ContentNotice::Make(ContentLoader::OdrErrorKind(request->get_errorCode()), Str(message.c_str()), System::Action::FromLambda([self] { self->Retry(); }), attempt,
                                      (*tags)[0]));
    attempt += 1;
    RederEngine::Debug::LogError(Str(message.c_str()));
    request->Release();
    request = nullptr;
    return false;
}

Ref<System::String> OdrOperation::ToString()
{
    return System::String::Concat(Str("On-demand "), (*tags)[0]);
}

bool FrameDelayOperation::Update()
{
    if (ticked)
        return true;
    ticked = true;
    return false;
}

Ref<System::String> FrameDelayOperation::ToString()
{
    return System::String::Concat(Str("Unavailable "), name);
}

REDER_CLASS_BEGIN(ContentNotice, "", "ContentNotice")
    REDER_FIELD(kind);
    REDER_FIELD(message);
    REDER_FIELD(retry);
    REDER_FIELD(attempt);
    REDER_FIELD(tag);
    REDER_METHOD(Make);
REDER_CLASS_END()

REDER_CLASS_BEGIN(INoticeHandler, "", "INoticeHandler")
    REDER_METHOD(Post);
    REDER_METHOD(get_Pending);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RetryNoticeHandler, "", "RetryNoticeHandler")
    REDER_IMPLEMENTS(INoticeHandler);
    REDER_FIELD(delay);
    REDER_FIELD(armed);
    REDER_FIELD(dueTime);
    REDER_FIELD(pending);
    REDER_FIELD(working);
    REDER_CONSTRUCTOR(void(float));
    REDER_METHOD(Tick);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ProgressReporter, "", "ProgressReporter")
    REDER_FIELD(callback);
REDER_CLASS_END()

REDER_CLASS_BEGIN(BundleRequest, "", "BundleRequest")
    REDER_FIELD(dependencyCount);
    REDER_FIELD(dependenciesDone);
    REDER_FIELD(heldBundle);
    REDER_FIELD(holding);
    REDER_FIELD(odrRequest);
    REDER_FIELD(error);
    REDER_METHOD(SetResult);
    REDER_METHOD(DependencyDone);
    REDER_METHOD(get_Error);
REDER_CLASS_END()

REDER_CLASS_BEGIN(FileRequest, "", "FileRequest")
    REDER_FIELD(odrRequest);
    REDER_FIELD(error);
    REDER_METHOD(get_Error);
REDER_CLASS_END()

REDER_CLASS_BEGIN(BundleFileOperation, "", "BundleFileOperation")
    REDER_FIELD(request);
    REDER_FIELD(name);
    REDER_METHOD(StartFromFile);
    REDER_METHOD(get_Bundle);
REDER_CLASS_END()

REDER_CLASS_BEGIN(DownloadOperation, "", "DownloadOperation")
    REDER_FIELD(request);
    REDER_FIELD(maker);
    REDER_FIELD(url);
    REDER_FIELD(cached);
    REDER_FIELD(hash);
    REDER_FIELD(handler);
    REDER_FIELD(attempt);
    REDER_METHOD(Retry);
REDER_CLASS_END()

REDER_CLASS_BEGIN(OdrOperation, "", "OdrOperation")
    REDER_FIELD(request);
    REDER_FIELD(tags);
    REDER_FIELD(handler);
    REDER_FIELD(priority);
    REDER_FIELD(attempt);
    REDER_CONSTRUCTOR(void(const Ref<System::Array<System::String>>&, const Ref<INoticeHandler>&, float));
    REDER_METHOD(Begin);
    REDER_METHOD(Retry);
REDER_CLASS_END()

REDER_CLASS_BEGIN(FrameDelayOperation, "", "FrameDelayOperation")
    REDER_FIELD(name);
    REDER_FIELD(ticked);
REDER_CLASS_END()
