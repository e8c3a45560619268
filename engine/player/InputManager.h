// The input manager (game-manager slot 1): the quit request that ends the player after a frame,
// the text-field focus that the frame compares, and the per-frame input updates, which it passes
// to the input source the host installs. Its stored record holds nothing yet: the axes and
// buttons live with the host's input.
#pragma once
#include <cstdint>
#include "engine/objects/GameManager.h"
#include "engine/objects/Serialize.h"

// Where input comes from: the host's touch, key and scripted input.
class InputSource
{
public:
    virtual ~InputSource() = default;
    virtual void Update() = 0;
    virtual void EndFrame() = 0;
    // Every axis and button back to rest.
    virtual void ResetAxes() = 0;
};

class InputManager : public GlobalGameManager
{
    REDER_DECLARE_CLASS(InputManager, GlobalGameManager)
    REDER_DECLARE_TRANSFER()
public:
    explicit InputManager(MemLabelId label) : GlobalGameManager(label) {}

    void Update();
    void EndFrame();
    void ResetAxes();

    // Sets both quit flags: one quits the application, one stops the display link.
    void QuitApplication(int32_t exitCode);
    void CancelQuit();
    bool ShouldQuit() const { return m_QuitApplication; }
    bool ShouldStopDisplayLink() const { return m_StopDisplayLink; }
    int32_t GetExitCode() const { return m_ExitCode; }

    // Set while a text field has the keyboard focus.
    bool GetTextFieldInput() const { return m_TextFieldInput; }
    void SetTextFieldInput(bool focused) { m_TextFieldInput = focused; }

private:
    bool m_QuitApplication = false;
    bool m_StopDisplayLink = false;
    int32_t m_ExitCode = 0;
    bool m_TextFieldInput = false;
};

// Game-manager slot 1; null when not loaded.
InputManager* FindInputManager();
// The source stays owned by the caller; null removes it.
void SetInputSource(InputSource* source);
