#include "game/services/network/Deferred.h"

void Deferred::Then(const Ref<System::ActionOf<System::Object>>& callback)
{
    if (resolved)
    {
        callback->Invoke(value);
        return;
    }
    pending = callback;
}

void Deferred::Resolve(const Ref<System::Object>& result)
{
    value = result;
    resolved = true;
    Ref<System::ActionOf<System::Object>> callback = pending;
    pending = nullptr;
    if (callback)
        callback->Invoke(result);
}

REDER_CLASS_BEGIN(RecordList, "", "RecordList")
    REDER_FIELD(records);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RecordReply, "", "RecordReply")
    REDER_FIELD(id);
    REDER_FIELD(date);
    REDER_FIELD(document);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Deferred, "", "Deferred")
    REDER_FIELD(value);
    REDER_FIELD(resolved);
    REDER_FIELD(pending);
    REDER_METHOD(Then);
    REDER_METHOD(Resolve);
    REDER_METHOD(get_Value);
    REDER_METHOD(get_Pending);
REDER_CLASS_END()
