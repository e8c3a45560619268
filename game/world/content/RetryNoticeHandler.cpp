#include "game/world/content/RetryNoticeHandler.h"

#include "api/core/Debug.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/ManagedStreams.h"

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
