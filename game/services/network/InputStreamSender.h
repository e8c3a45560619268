// The sending end of the remote input stream: each frame it compares the device's acceleration,
// touches, six keys and two axes with what it sent last and sends only the changes, one section a
// kind, each with the next section number. It reads the receiver's answers to show how many
// sections were lost. Nothing in the game creates one; a developer tool may.
#pragma once
#include <vector>
#include "engine/scripting/runtime/ManagedString.h"
#include "game/services/network/StreamTouch.h"

struct InputStreamSenderCore;

// One frame of the device's input, read from the engine by SendFrame (tests fill it themselves).
struct StreamFrameInput
{
    float acceleration[3] = {0, 0, 0};
    std::vector<StreamTouch> touches; // positions in pixels
    float screenWidth = 1;
    float screenHeight = 1;
    bool keysHeld[6] = {};
    float axes[2] = {0, 0};
};

class InputStreamSender final : public System::Object
{
    REDER_CLASS(InputStreamSender, System::Object);

    static constexpr const char* kKeyNames[6] = {"up", "down", "left", "right", "space", "escape"};
    static constexpr const char* kAxisNames[2] = {"Horizontal", "Vertical"};

    // Null (logged) when the host does not resolve.
    static Ref<InputStreamSender> Open(const Ref<System::String>& host, int32_t port);
    void SendFrame();
    // True when a packet went out.
    bool SendFrame(const StreamFrameInput& input);
    int64_t get_ReportedSections();
    int64_t get_ReportedReceived();
    int32_t get_BuffersInFlight();
    void Close();
    // Waits until `count` datagrams were handled; false after the time-out (tests).
    bool WaitForDatagrams(int64_t count, int32_t timeoutMs);

private:
    InputStreamSenderCore* m_Core; // native; owns the socket thread until Close
};
