#include "game/presentation/panels/CallbackLogger.h"

#include "api/core/Application.h"
#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ManagedText.h"

void CallbackLogger::OnCallback(Ref<System::String> text)
{
    if (System::String::Equals(text, Str(kDoneText)))
        RederEngine::Debug::Log(Str("Plug-in callback: done"));
    else
        RederEngine::Debug::Log(System::String::Format(Str("Plug-in callback: {0}"), text));
}

void MotionHint::Start()
{
    RederEngine::Object::Destroy(get_gameObject());
}

REDER_CLASS_BEGIN(CallbackLogger, "", "CallbackLogger")
    REDER_METHOD(OnCallback);
REDER_CLASS_END()

REDER_CLASS_BEGIN(MarkerBehaviour, "", "MarkerBehaviour")
REDER_CLASS_END()

REDER_CLASS_BEGIN(MotionHint, "", "MotionHint")
    REDER_METHOD(Start);
REDER_CLASS_END()
