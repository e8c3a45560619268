#include "game/framework/timing/FrameCallback.h"

void FrameCallback::Update()
{
    if (callback.Get() != nullptr)
        callback->Invoke(this);
}

REDER_CLASS_BEGIN(FrameCallback, "", "FrameCallback")
    REDER_FIELD(callback);
    REDER_METHOD(Update);
REDER_CLASS_END()
