// Content failures the player can fix, and the handler that retries them and reports progress.
#pragma once
#include "engine/scripting/runtime/ManagedList.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"

// A failure the player can fix, with the step that runs it again. Kinds: 1 storage full,
// 0 a failure, -1 an unclassified cause.
class ContentNotice final : public System::Object
{
    REDER_CLASS(ContentNotice, System::Object);
    static Ref<ContentNotice> Make(int32_t kind, const Ref<System::String>& message, const Ref<System::Action>& retry, int32_t attempt, const Ref<System::Object>& tag);
    int32_t kind;
    Ref<System::String> message;
    Ref<System::Action> retry;
    int32_t attempt;
    Ref<System::Object> tag;
};

using ContentNoticeList = System::Collections::Generic::List<ContentNotice>;

class INoticeHandler
{
    REDER_INTERFACE(INoticeHandler);
    virtual void Post(Ref<ContentNotice> notice) = 0;
    virtual Ref<ContentNoticeList> get_Pending() = 0;
};

// Retries every notice of a batch `delay` real seconds after the batch's first one, for ever.
class RetryNoticeHandler final : public System::Object, public INoticeHandler
{
    REDER_CLASS(RetryNoticeHandler, System::Object);
    void ctor(float retryDelay);
    void Post(Ref<ContentNotice> notice) override;
    Ref<ContentNoticeList> get_Pending() override { return pending; }
    void Tick();

    float delay;
    bool armed;
    float dueTime;
    Ref<ContentNoticeList> pending;
    Ref<ContentNoticeList> working;
};

// Hears 1.0 once, at the end of the loader's first update after it was made.
class ProgressReporter final : public System::Object
{
    REDER_CLASS(ProgressReporter, System::Object);
    Ref<System::ActionOf<float>> callback;
};
