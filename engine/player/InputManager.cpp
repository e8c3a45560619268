#include "engine/player/InputManager.h"
#include "engine/serialize/TransferImplement.h"

template<class TransferFunction>
void InputManager::Transfer(TransferFunction&)
{
}

REDER_IMPLEMENT_CLASS(InputManager, "InputManager", "", 13, kTypeConcrete)
REDER_IMPLEMENT_TRANSFER(InputManager)

namespace
{
InputSource* s_InputSource = nullptr;
}

InputManager* FindInputManager()
{
    return static_cast<InputManager*>(FindGameManagerByIndex(kManagerInputManager));
}

void SetInputSource(InputSource* source)
{
    s_InputSource = source;
}

void InputManager::Update()
{
    if (s_InputSource != nullptr)
        s_InputSource->Update();
}

void InputManager::EndFrame()
{
    if (s_InputSource != nullptr)
        s_InputSource->EndFrame();
}

void InputManager::ResetAxes()
{
    if (s_InputSource != nullptr)
        s_InputSource->ResetAxes();
}

void InputManager::QuitApplication(int32_t exitCode)
{
    m_QuitApplication = true;
    m_StopDisplayLink = true;
    m_ExitCode = exitCode;
}

void InputManager::CancelQuit()
{
    m_QuitApplication = false;
    m_StopDisplayLink = false;
    m_ExitCode = 0;
}
