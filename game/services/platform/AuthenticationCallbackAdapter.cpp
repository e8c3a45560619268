#include "game/services/platform/AuthenticationCallbackAdapter.h"

#include "engine/scripting/runtime/ClassRegistration.h"

void AuthenticationCallbackAdapter::Invoke(bool authenticated, Ref<System::String>)
{
    callback->Invoke(authenticated);
}

REDER_CLASS_BEGIN(AuthenticationCallbackAdapter, "", "AuthenticationCallbackAdapter")
    REDER_FIELD(callback);
    REDER_METHOD(Invoke);
REDER_CLASS_END()
