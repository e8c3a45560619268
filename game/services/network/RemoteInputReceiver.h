// The level's end of the remote input stream: opens the stream's receiver when it starts and, each
// frame, answers the sender and hands the received touches to the touch dispatcher as injected
// touches. Acceleration and buttons are read from it while the receiver is open.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Vector3.h"
#include "game/services/input/TouchEventArgs.h"

class InputStreamReceiver;

class RemoteInputReceiver final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(RemoteInputReceiver, RederEngine::MonoBehaviour);

    void ctor();
    // Nothing opens while the stream is off (the receiver logs why).
    void Start();
    void Update();
    void OnDestroy();
    bool IsReady();
    // (0, 0, 0) until the receiver is open.
    RederEngine::Vector3 get_Acceleration();
    bool GetButton(Ref<System::String> name);

    Ref<InputStreamReceiver> device;
    Ref<System::Array<InjectedTouch>> touches;
    // The stream's port; 0 takes any free one.
    int32_t port;
};
