#include "game/services/network/RemoteInputReceiver.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/services/input/TouchInputManager.h"
#include "game/services/network/InputStreamReceiver.h"

void RemoteInputReceiver::ctor()
{
    port = InputStreamReceiver::kDefaultPort;
    touches = System::Array<InjectedTouch>::New(0);
}

void RemoteInputReceiver::Start()
{
    device = InputStreamReceiver::Open(port);
}

void RemoteInputReceiver::Update()
{
    if (!IsReady())
        return;
    device->SendAnswer();
    touches = device->get_Touches();
    // The receiver shares its array until new touches arrive; the dispatcher gets its own.
    Ref<System::Array<InjectedTouch>> copy = System::Array<InjectedTouch>::New(touches->get_Length());
    for (int32_t i = 0; i < touches->get_Length(); ++i)
        (*copy)[i] = (*touches)[i];
    TouchInputManager::get_Instance()->InjectedTouches = copy;
}

void RemoteInputReceiver::OnDestroy()
{
    if (device)
        device->Close();
    device = nullptr;
}

bool RemoteInputReceiver::IsReady()
{
    return device.Get() != nullptr;
}

RederEngine::Vector3 RemoteInputReceiver::get_Acceleration()
{
    return IsReady() ? device->get_Acceleration() : RederEngine::Vector3{0.0f, 0.0f, 0.0f};
}

bool RemoteInputReceiver::GetButton(Ref<System::String> name)
{
    return IsReady() && device->GetKeyState(name)->get_IsPressed();
}

REDER_CLASS_BEGIN(RemoteInputReceiver, "", "RemoteInputReceiver")
    REDER_FIELD(device);
    REDER_FIELD(touches);
    REDER_FIELD(port);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Start);
    REDER_METHOD(Update);
    REDER_METHOD(OnDestroy);
    REDER_METHOD(IsReady);
    REDER_METHOD(get_Acceleration);
    REDER_METHOD(GetButton);
REDER_CLASS_END()
