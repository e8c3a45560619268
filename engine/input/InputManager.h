// The legacy input manager (game-manager slot 1): the named axes, the state of the 670 keys and
// buttons, the mouse, the axes of 17 joysticks, the typed text, the touch-driven mouse and the
// application's quit request. Only the main thread touches it.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/string/CoreString.h"
#include "engine/input/InputAxis.h"
#include "engine/input/KeyNames.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/Serialize.h"

enum : int32_t
{
    kJoystickCount = 17, // joystick 0 combines joysticks 1..16
    kJoystickAxisCount = 28,
};

class InputManager : public GlobalGameManager
{
    REDER_DECLARE_CLASS(InputManager, GlobalGameManager)
    REDER_DECLARE_TRANSFER()
public:
    explicit InputManager(MemLabelId label);

    void ResetToDefaults() override;
    void CheckConsistency() override;

    void SetDefaultAxes();
    void AddSubmitAndCancelAxes();
    dynamic_array<InputAxis>& GetAxes() { return m_Axes; }
    const dynamic_array<InputAxis>& GetAxes() const { return m_Axes; }

    // Codes outside 1..669 are ignored.
    void SetKeyState(int32_t code, bool down);
    bool GetKey(int32_t code) const;
    bool GetKeyDown(int32_t code) const;
    bool GetKeyUp(int32_t code) const;
    bool GetAnyKey() const;
    bool GetAnyKeyThisFrame() const;

    bool GetButton(const core::string& name) const;
    bool GetButtonDown(const core::string& name) const;
    bool GetButtonUp(const core::string& name) const;
    float GetAxis(const core::string& name) const;
    float GetAxisRaw(const core::string& name) const;

    float GetJoystickPosition(int32_t joystick, int32_t axis) const;
    void SetJoystickPosition(int32_t joystick, int32_t axis, float value);

    // The frame's step: the combined joystick, then every axis with the scripts' delta time.
    void ProcessInput();
    void ProcessInput(float dt);
    void ResetInputAxes();
    void InputEndFrame();

    // Sets both quit flags: one quits the application, one stops the display link.
    void QuitApplication(int32_t exitCode);
    void CancelQuit();
    bool ShouldQuit() const { return m_QuitApplication; }
    bool ShouldStopDisplayLink() const { return m_StopDisplayLink; }
    int32_t GetExitCode() const { return m_ExitCode; }

    // The mouse that the frame's published touches simulate; screenHeight flips y for GUI events.
    void UpdateMouseFromTouches(int32_t display, float screenHeight);

    Vector2f GetMousePosition() const { return m_MousePosition; }
    void SetMousePosition(const Vector2f& position) { m_MousePosition = position; }
    // x, y, scroll x, scroll y.
    const float* GetMouseDelta() const { return m_MouseDelta; }
    void SetMouseDelta(float x, float y, float scrollX, float scrollY);
    Vector2f GetMouseScrollDelta() const { return Vector2f(m_MouseDelta[2], m_MouseDelta[3]); }

    const core::string& GetInputString() const { return m_InputString; }
    void AppendInputString(const char* text) { m_InputString += text; }
    const core::string& GetCompositionString() const { return m_CompositionString; }
    void SetCompositionString(const core::string& text) { m_CompositionString = text; }
    Vector2f GetCompositionCursorPos() const { return m_CompositionCursorPos; }
    void SetCompositionCursorPos(const Vector2f& position) { m_CompositionCursorPos = position; }
    int32_t GetIMECompositionMode() const { return m_IMECompositionMode; }
    void SetIMECompositionMode(int32_t mode) { m_IMECompositionMode = mode; }
    // Set while a text field has the keyboard focus.
    bool GetTextFieldInput() const { return m_TextFieldInput; }
    void SetTextFieldInput(bool focused) { m_TextFieldInput = focused; }
    bool GetSimulateMouseWithTouches() const { return m_SimulateMouseWithTouches; }
    void SetSimulateMouseWithTouches(bool simulate) { m_SimulateMouseWithTouches = simulate; }

private:
    enum { kKeyWords = (kKeyCodeCount + 31) / 32 };
    template<class Test>
    bool AnyMatchingAxis(const core::string& name, bool buttonsOnly, Test test) const;
    bool AnyButtonOf(const InputAxis& axis, const uint32_t* bits) const;
    void QueueMouseEvent(int32_t display, float screenHeight, int32_t type, int32_t button, int32_t clickCount) const;

    dynamic_array<InputAxis> m_Axes;
    uint32_t m_KeyHeld[kKeyWords] = {};
    uint32_t m_KeyDown[kKeyWords] = {};
    uint32_t m_KeyUp[kKeyWords] = {};
    float m_MouseDelta[4] = {};
    Vector2f m_MousePosition = Vector2f(0, 0);
    float m_JoystickAxes[kJoystickCount][kJoystickAxisCount] = {};
    core::string m_InputString;
    core::string m_CompositionString;
    Vector2f m_CompositionCursorPos = Vector2f(0, 0);
    bool m_TextFieldInput = false;
    int32_t m_IMECompositionMode = 0;
    bool m_QuitApplication = false;
    bool m_StopDisplayLink = false;
    int32_t m_ExitCode = 0;
    bool m_SimulateMouseWithTouches = true;

    // The touch-driven mouse's memory of the previous frame.
    int32_t m_PreviousActiveTouches = 0;
    Vector2f m_PreviousMousePosition = Vector2f(0, 0);
    bool m_ReportedSimulatedButton[2] = {};
};

// Game-manager slot 1; null when not loaded.
InputManager* GetInputManager();

// A key press or release from the host: the manager's key state (when it is loaded) and a GUI key
// event; a pressed ASCII key also types its character.
void SetKeyStateAndQueueEvent(int32_t code, bool down);
