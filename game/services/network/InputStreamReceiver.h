// The receiving end of the remote input stream: decodes the sender's sections on the socket
// thread, keeps the latest acceleration, touches (scaled to this screen), keys and axes under its
// lock, and answers the sender every two seconds with how far the section numbers advanced and how
// many sections arrived. It is off unless the boot options enable it, listens on loopback or one
// configured address, and takes datagrams only from the configured peer.
#pragma once
#include "api/core/math/Vector3.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "game/services/input/TouchEventArgs.h"

struct InputStreamReceiverCore;
namespace RederEngine
{
class BootConfigData;
}

class KeyState final : public System::Object
{
    REDER_CLASS(KeyState, System::Object);
    bool get_IsPressed() { return current == 1; }
    Ref<System::String> name;
    int32_t previous;
    int32_t current;
};

class AxisState final : public System::Object
{
    REDER_CLASS(AxisState, System::Object);
    Ref<System::String> name;
    float previous;
    float current;
};

class InputStreamReceiver final : public System::Object
{
    REDER_CLASS(InputStreamReceiver, System::Object);

    static constexpr int32_t kDefaultPort = 43744;
    static constexpr float kAnswerInterval = 2.0f;

    // "-remote-input-stream [peer [bound address]]" among the boot options switches the stream on.
    static constexpr const char* kBootOption = "remote-input-stream";

    struct Statics
    {
        bool configured;
        bool enabled;
        Ref<System::String> bindAddress; // null: loopback
        Ref<System::String> peerAddress; // null: loopback
    };

    // The boot options' switch and addresses; off until called.
    static void Configure(bool enabled, const Ref<System::String>& bindAddress, const Ref<System::String>& peerAddress);
    // Configures from the boot options: off without the option. The engine's own options are
    // read the first time a receiver opens unconfigured.
    static void ConfigureFromBootConfig(const Ref<RederEngine::BootConfigData>& options);
    // Null (logged) when the stream is off or the port cannot be bound.
    static Ref<InputStreamReceiver> Open(int32_t port);
    static Ref<InputStreamReceiver> Open(int32_t port, int32_t screenWidth, int32_t screenHeight);

    Ref<KeyState> GetKeyState(const Ref<System::String>& name);
    Ref<AxisState> GetAxisState(const Ref<System::String>& name);
    RederEngine::Vector3 get_Acceleration();
    // The latest array, shared until the next touches arrive.
    Ref<System::Array<InjectedTouch>> get_Touches();
    // Each frame: answers once two seconds of level time have passed since the last answer.
    void SendAnswer();
    void SendAnswerAt(float levelTime);
    void Close();
    int32_t get_Port();
    // Waits until `count` datagrams were handled; false after the time-out (tests).
    bool WaitForDatagrams(int64_t count, int32_t timeoutMs);

    float lastAnswerTime;
    Ref<System::Array<InjectedTouch>> touches;
    int64_t touchesVersion;

private:
    InputStreamReceiverCore* m_Core; // native; owns the socket thread until Close
};
