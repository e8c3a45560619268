// The C++ driver of the input stand-ins, which scripted input and tests use alike: touches by ID
// in view points from the top left, key commands, game controllers, motion sensor samples and the
// on-screen keyboard's typing and buttons. The host says where each goes.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include "platform/linux/input/CoreMotion.h"
#include "platform/linux/input/GameControllerKit.h"
#include "platform/linux/input/UIKitInput.h"

class InputDriver
{
public:
    struct Targets
    {
        // The main view's touch callback: the changed touches and every touch on the screen.
        std::function<void(const UITouchSet& changed, const UITouchSet& all)> touches;
        std::function<void(const UIKeyCommand& command)> keyCommand;
        std::function<void(const std::u16string& text)> typeText;
        // true: Done, false: Cancel.
        std::function<void(bool done)> finishKeyboard;
        // Host time in seconds, for touch and sensor time stamps.
        std::function<double()> now;
        // The platform's connect and disconnect notices of game controllers.
        std::function<void()> padsChanged;
    };

    InputDriver(const UIView& view, Targets targets) : m_View(view), m_Targets(std::move(targets)) {}
    ~InputDriver();

    // phase: UIKit's numbering.
    // type: UIKit's touch type (0 direct, 1 indirect, 2 stylus).
    void Touch(int32_t id, int32_t phase, float x, float y, int32_t type = 0);
    // text: one character or a key word (space, tab, return, backspace, up, down, left, right,
    // escape, none); modifier: "", shift, ctrl, alt, cmd, caps, numpad. False for an unknown word.
    bool Press(const std::string& text, const std::string& modifier);
    void ConnectPad(int32_t pad, bool extended, const std::string& vendor);
    void DisconnectPad(int32_t pad);
    // False for an unknown button name or a pad that is not connected.
    bool PadButton(int32_t pad, const std::string& name, bool down, float value);
    bool PadStick(int32_t pad, bool left, float x, float y);
    bool PadPause(int32_t pad);
    // Sensor samples, stamped with the host time, to every motion manager whose updates run.
    void Accelerate(float x, float y, float z);
    void RotateGyro(float x, float y, float z);
    void MoveDevice(CMDeviceMotion motion);
    // Gravity and user acceleration x, y, z, and the attitude quaternion x, y, z, w.
    void MoveDevice(const float* gravity, const float* userAcceleration, const float* attitude);
    void TypeKeyboardText(const std::string& utf8);
    void FinishKeyboard(bool done);

private:
    GCController* FindPad(int32_t pad);

    const UIView& m_View;
    Targets m_Targets;
    std::map<int32_t, UITouchRef> m_Touches;
    std::map<int32_t, std::shared_ptr<GCController>> m_Pads;
};
