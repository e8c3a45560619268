#include "game/framework/timing/FrameCallback.h"

void FrameCallback::Update()
{
    if (action.Get() != nullptr)
        action->Invoke(this);
}

REDER_CLASS_BEGIN(FrameCallback, "", "FrameCallback")
    REDER_FIELD(action);
    REDER_METHOD(Update);
REDER_CLASS_END()
