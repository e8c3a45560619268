#include "game/world/content/DownloadOperation.h"

#include "api/core/Debug.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/world/content/ContentLoader.h"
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
        request->set_Priority(value);
}

bool OdrOperation::Update()
{
    if (request.Get() == nullptr || !request->get_IsDone())
        return false;
    const Ref<System::String> error = request->get_ErrorText();
    if (error.Get() == nullptr || error->get_Length() == 0)
        return true;
    const std::string message = "On-demand request failed: " + error->ToUtf8() + " (system code " + std::to_string(request->get_NativeErrorCode()) + ") for " +
                                (*tags)[0]->ToUtf8();
    Ref<OdrOperation> self = this;
    handler->Post(ContentNotice::Make(ContentLoader::OdrErrorKind(request->get_ErrorCode()), Str(message.c_str()), System::Action::FromLambda([self] { self->Retry(); }), attempt,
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
