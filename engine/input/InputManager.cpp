#include "engine/input/InputManager.h"
#include <cmath>
#include "engine/input/PublishedTouches.h"
#include "engine/objects/GUIEventManager.h"
#include "engine/objects/TimeManager.h"
#include "engine/serialize/TransferImplement.h"

namespace
{
struct DefaultAxisRow
{
    const char* name;
    int32_t type;
    const char* positive;
    const char* negative;
    const char* altPositive;
    const char* altNegative;
    float gravity, dead, sensitivity;
    bool snap, invert;
    int32_t axis;
};

const DefaultAxisRow kDefaultAxisRows[] = {
    {"Horizontal", 0, "right", "left", "d", "a", 3, 0.001f, 3, true, false, 0},
    {"Vertical", 0, "up", "down", "w", "s", 3, 0.001f, 3, true, false, 0},
    {"Fire1", 0, "left ctrl", "", "mouse 0", "", 1000, 0.001f, 1000, false, false, 0},
    {"Fire2", 0, "left alt", "", "mouse 1", "", 1000, 0.001f, 1000, false, false, 0},
    {"Fire3", 0, "left shift", "", "mouse 2", "", 1000, 0.001f, 1000, false, false, 0},
    {"Jump", 0, "space", "", "", "", 1000, 0.001f, 1000, false, false, 0},
    {"Mouse X", 1, "", "", "", "", 0, 0, 0.1f, false, false, 0},
    {"Mouse Y", 1, "", "", "", "", 0, 0, 0.1f, false, false, 1},
    {"Mouse ScrollWheel", 1, "", "", "", "", 0, 0, 0.1f, false, false, 2},
    {"Horizontal", 2, "", "", "", "", 0, 0.19f, 1, false, false, 0},
    {"Vertical", 2, "", "", "", "", 0, 0.19f, 1, false, true, 1},
    {"Fire1", 0, "joystick button 0", "", "", "", 1000, 0.001f, 1000, false, false, 0},
    {"Fire2", 0, "joystick button 1", "", "", "", 1000, 0.001f, 1000, false, false, 0},
    {"Fire3", 0, "joystick button 2", "", "", "", 1000, 0.001f, 1000, false, false, 0},
    {"Jump", 0, "joystick button 3", "", "", "", 1000, 0.001f, 1000, false, false, 0},
    {"Submit", 0, "return", "", "joystick button 0", "", 1000, 0.001f, 1000, false, false, 0},
    {"Submit", 0, "enter", "", "space", "", 1000, 0.001f, 1000, false, false, 0},
    {"Cancel", 0, "escape", "", "joystick button 1", "", 1000, 0.001f, 1000, false, false, 0},
};
const size_t kSubmitAndCancelRowStart = 15;
const float kFarMousePosition = 3.4028235e38f;

void AppendDefaultAxisRows(dynamic_array<InputAxis>& axes, size_t first, size_t last)
{
    for (size_t i = first; i < last; ++i)
    {
        const DefaultAxisRow& row = kDefaultAxisRows[i];
        InputAxis axis(row.name);
        axis.type = row.type;
        axis.positiveButton = StringToKey(row.positive);
        axis.negativeButton = StringToKey(row.negative);
        axis.altPositiveButton = StringToKey(row.altPositive);
        axis.altNegativeButton = StringToKey(row.altNegative);
        axis.gravity = row.gravity;
        axis.dead = row.dead;
        axis.sensitivity = row.sensitivity;
        axis.snap = row.snap;
        axis.invert = row.invert;
        axis.axis = row.axis;
        axes.push_back(axis);
    }
}

bool IsKeyBitSet(const uint32_t* bits, int32_t code)
{
    return code > 0 && code < kKeyCodeCount && (bits[code >> 5] & (1u << (code & 31))) != 0;
}

// A button field holds a key name; an absent field keeps the code, an unknown name reads as 0.
template<class TransferFunction>
void TransferAxisKey(TransferFunction& transfer, int32_t& code, const char* name)
{
    core::string text = TransferFunction::kIsReading ? core::string() : KeyToString(code);
    if (TransferString(transfer, text, name) && TransferFunction::kIsReading)
        code = StringToKey(text);
}
}

template<class TransferFunction>
void InputAxis::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(3);
    TransferString(transfer, m_Name, "m_Name");
    if constexpr (TransferFunction::kIsReading)
        RecomputeNameHash();
    TransferString(transfer, descriptiveName, "descriptiveName");
    TransferString(transfer, descriptiveNegativeName, "descriptiveNegativeName");
    TransferAxisKey(transfer, negativeButton, "negativeButton");
    TransferAxisKey(transfer, positiveButton, "positiveButton");
    TransferAxisKey(transfer, altNegativeButton, "altNegativeButton");
    TransferAxisKey(transfer, altPositiveButton, "altPositiveButton");
    transfer.Transfer(gravity, "gravity");
    transfer.Transfer(dead, "dead");
    transfer.Transfer(sensitivity, "sensitivity");
    transfer.Transfer(snap, "snap");
    transfer.Transfer(invert, "invert", kMetaAlign);
    transfer.Transfer(type, "type");
    transfer.Transfer(axis, "axis");
    transfer.Transfer(joyNum, "joyNum");
}

template<class TransferFunction>
void InputManager::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    if constexpr (TransferFunction::kIsRemapping)
    {
        for (InputAxis& axis : m_Axes)
            axis.RecomputeNameHash();
        return;
    }
    // An axis takes at least its three string lengths, four key names and the numbers.
    TransferArrayResizingInPlace(transfer, m_Axes, "m_Axes", 7 * sizeof(int32_t) + 6 * sizeof(int32_t));
    if (TransferFunction::kIsReading && transfer.IsVersionSmallerOrEqual(1))
        AddSubmitAndCancelAxes();
}

REDER_IMPLEMENT_CLASS(InputManager, "InputManager", "", 13, kTypeConcrete)
REDER_IMPLEMENT_TRANSFER(InputManager)

InputManager::InputManager(MemLabelId label) : GlobalGameManager(label)
{
    SetDefaultAxes();
}

InputManager* GetInputManager()
{
    return static_cast<InputManager*>(FindGameManagerByIndex(kManagerInputManager));
}

void InputManager::SetDefaultAxes()
{
    AppendDefaultAxisRows(m_Axes, 0, kSubmitAndCancelRowStart);
    AddSubmitAndCancelAxes();
}

void InputManager::AddSubmitAndCancelAxes()
{
    AppendDefaultAxisRows(m_Axes, kSubmitAndCancelRowStart, sizeof(kDefaultAxisRows) / sizeof(kDefaultAxisRows[0]));
}

void InputManager::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_Axes.clear();
    m_CompositionString = core::string();
    SetDefaultAxes();
}

void InputManager::CheckConsistency()
{
    Super::CheckConsistency();
    ResetInputAxes();
}

void InputManager::SetKeyState(int32_t code, bool down)
{
    if (code <= 0 || code >= kKeyCodeCount)
        return;
    uint32_t word = uint32_t(code) >> 5;
    uint32_t bit = 1u << (code & 31);
    bool held = (m_KeyHeld[word] & bit) != 0;
    if (down)
    {
        if (!held)
            m_KeyDown[word] |= bit;
        m_KeyHeld[word] |= bit;
    }
    else
    {
        if (held)
            m_KeyUp[word] |= bit;
        m_KeyHeld[word] &= ~bit;
    }
}

bool InputManager::GetKey(int32_t code) const
{
    return IsKeyBitSet(m_KeyHeld, code) || IsKeyBitSet(m_KeyDown, code);
}

bool InputManager::GetKeyDown(int32_t code) const
{
    return IsKeyBitSet(m_KeyDown, code);
}

bool InputManager::GetKeyUp(int32_t code) const
{
    return IsKeyBitSet(m_KeyUp, code);
}

bool InputManager::GetAnyKey() const
{
    for (int i = 0; i < kKeyWords; ++i)
        if ((m_KeyHeld[i] | m_KeyDown[i]) != 0)
            return true;
    return false;
}

bool InputManager::GetAnyKeyThisFrame() const
{
    for (int i = 0; i < kKeyWords; ++i)
        if (m_KeyDown[i] != 0)
            return true;
    return false;
}

template<class Test>
bool InputManager::AnyMatchingAxis(const core::string& name, bool buttonsOnly, Test test) const
{
    uint32_t hash = HashAxisName(name.data(), name.size());
    for (const InputAxis& axis : m_Axes)
        if (axis.GetNameHash() == hash && axis.GetName() == name && (!buttonsOnly || axis.type == kAxisSourceButtons) && test(axis))
            return true;
    return false;
}

bool InputManager::AnyButtonOf(const InputAxis& axis, const uint32_t* bits) const
{
    return IsKeyBitSet(bits, axis.positiveButton) || IsKeyBitSet(bits, axis.negativeButton) ||
           IsKeyBitSet(bits, axis.altPositiveButton) || IsKeyBitSet(bits, axis.altNegativeButton);
}

bool InputManager::GetButton(const core::string& name) const
{
    return AnyMatchingAxis(name, false, [this](const InputAxis& axis) { return AnyButtonOf(axis, m_KeyHeld) || AnyButtonOf(axis, m_KeyDown); });
}

bool InputManager::GetButtonDown(const core::string& name) const
{
    return AnyMatchingAxis(name, true, [this](const InputAxis& axis) { return AnyButtonOf(axis, m_KeyDown); });
}

bool InputManager::GetButtonUp(const core::string& name) const
{
    return AnyMatchingAxis(name, true, [this](const InputAxis& axis) { return AnyButtonOf(axis, m_KeyUp); });
}

float InputManager::GetAxis(const core::string& name) const
{
    float result = 0;
    AnyMatchingAxis(name, false, [&result](const InputAxis& axis) {
        if (std::fabs(axis.value) > std::fabs(result))
            result = axis.value;
        return false;
    });
    return result;
}

float InputManager::GetAxisRaw(const core::string& name) const
{
    float result = 0;
    AnyMatchingAxis(name, false, [&result](const InputAxis& axis) {
        float v = axis.type == kAxisSourceButtons ? axis.rawValue : axis.value;
        if (std::fabs(v) > std::fabs(result))
            result = v;
        return false;
    });
    return result;
}

float InputManager::GetJoystickPosition(int32_t joystick, int32_t axis) const
{
    if (joystick < 0 || joystick >= kJoystickCount || axis < 0 || axis >= kJoystickAxisCount)
        return 0;
    return m_JoystickAxes[joystick][axis];
}

void InputManager::SetJoystickPosition(int32_t joystick, int32_t axis, float value)
{
    if (joystick < 0 || joystick >= kJoystickCount || axis < 0 || axis >= kJoystickAxisCount)
        return;
    m_JoystickAxes[joystick][axis] = value;
}

void InputManager::ProcessInput()
{
    // Without a time manager (a bare player) no time passes.
    const TimeManager* time = FindTimeManager();
    ProcessInput(time != nullptr ? time->GetDeltaTime() : 0.0f);
}

void InputManager::ProcessInput(float dt)
{
    for (int32_t i = 0; i < kJoystickAxisCount; ++i)
    {
        float combined = 0;
        for (int32_t j = 1; j < kJoystickCount; ++j)
            if (std::fabs(m_JoystickAxes[j][i]) > std::fabs(combined))
                combined = m_JoystickAxes[j][i];
        m_JoystickAxes[0][i] = combined;
    }
    for (InputAxis& axis : m_Axes)
        axis.Update(*this, dt);
}

void InputManager::ResetInputAxes()
{
    for (InputAxis& axis : m_Axes)
        axis.value = axis.rawValue = 0;
    for (int i = 0; i < kKeyWords; ++i)
        m_KeyHeld[i] = m_KeyDown[i] = m_KeyUp[i] = 0;
    for (auto& joystick : m_JoystickAxes)
        for (float& value : joystick)
            value = 0;
    SetMouseDelta(0, 0, 0, 0);
}

void InputManager::InputEndFrame()
{
    for (int i = 0; i < kKeyWords; ++i)
        m_KeyDown[i] = m_KeyUp[i] = 0;
    SetMouseDelta(0, 0, 0, 0);
    m_InputString = core::string();
}

void InputManager::SetMouseDelta(float x, float y, float scrollX, float scrollY)
{
    m_MouseDelta[0] = x;
    m_MouseDelta[1] = y;
    m_MouseDelta[2] = scrollX;
    m_MouseDelta[3] = scrollY;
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

void InputManager::QueueMouseEvent(int32_t display, float screenHeight, int32_t type, int32_t button, int32_t clickCount) const
{
    GUIEventRecord event(display);
    event.type = type;
    event.button = button;
    event.mousePosition = Vector2f(m_MousePosition.x, screenHeight - m_MousePosition.y);
    event.delta = Vector2f(m_MouseDelta[0], m_MouseDelta[1]);
    event.pressure = 1.0f;
    event.clickCount = clickCount;
    // Right and left key codes of shift, ctrl, alt and cmd sit side by side from 303.
    static const int32_t kRightShift = StringToKey("right shift");
    int32_t modifiers = 0;
    const int32_t bits[] = {kGUIModifierShift, kGUIModifierControl, kGUIModifierAlt, kGUIModifierCommand};
    for (int32_t i = 0; i < 4; ++i)
        if (GetKey(kRightShift + 2 * i) || GetKey(kRightShift + 2 * i + 1))
            modifiers |= bits[i];
    event.modifiers = modifiers;
    GetGUIEventManager().QueueEvent(event);
}

void InputManager::UpdateMouseFromTouches(int32_t display, float screenHeight)
{
    int32_t active = int32_t(ActiveNonIndirectTouchCount());
    bool touchHeld[3];
    for (int32_t i = 0; i < 3; ++i)
    {
        touchHeld[i] = i < active;
        if (!m_SimulateMouseWithTouches)
            continue;
        if (i < active)
            SetKeyState(kMouseButtonKey0 + i, true);
        else if (i < m_PreviousActiveTouches)
            SetKeyState(kMouseButtonKey0 + i, false);
    }
    m_PreviousActiveTouches = active;

    uint32_t published = GetTouchCount();
    int32_t clickCount = 1;
    if (published > 0)
    {
        Vector2f sum(0, 0);
        for (uint32_t i = 0; i < published; ++i)
        {
            Touch touch;
            GetTouch(i, touch);
            if (touch.type == kTouchIndirect)
                continue;
            if (touch.phase == kTouchCancelled)
            {
                sum = Vector2f(kFarMousePosition, kFarMousePosition);
                break;
            }
            sum = sum + touch.position;
        }
        m_MousePosition = Vector2f(sum.x / float(published), sum.y / float(published));
        SetMouseDelta(m_MousePosition.x - m_PreviousMousePosition.x, m_MousePosition.y - m_PreviousMousePosition.y, 0, 0);
        m_PreviousMousePosition = m_MousePosition;
    }
    // The tap count of the first active touches raises the click count.
    for (uint32_t i = 0; i < uint32_t(active) && i < published; ++i)
    {
        Touch touch;
        if (GetTouch(i, touch) && touch.tapCount > clickCount)
            clickCount = touch.tapCount;
    }

    double motion = double(m_MouseDelta[0]) * m_MouseDelta[0] + double(m_MouseDelta[1]) * m_MouseDelta[1] +
                    double(m_MouseDelta[2]) * m_MouseDelta[2] + double(m_MouseDelta[3]) * m_MouseDelta[3];
    if (motion > 1e-6)
    {
        int32_t type = kGUIEventPointerMove;
        int32_t button = 0;
        if (touchHeld[0] && m_ReportedSimulatedButton[0])
            type = kGUIEventPointerDrag;
        if (touchHeld[1] && m_ReportedSimulatedButton[1])
        {
            type = kGUIEventPointerDrag;
            button = 1;
        }
        QueueMouseEvent(display, screenHeight, type, button, clickCount);
    }
    for (int32_t b = 0; b < 2; ++b)
    {
        if (touchHeld[b] == m_ReportedSimulatedButton[b])
            continue;
        m_ReportedSimulatedButton[b] = touchHeld[b];
        QueueMouseEvent(display, screenHeight, touchHeld[b] ? kGUIEventPointerDown : kGUIEventPointerUp, b, clickCount);
        if (!touchHeld[b])
        {
            GUIEventRecord far(display);
            far.type = kGUIEventPointerUp;
            far.mousePosition = Vector2f(kFarMousePosition, kFarMousePosition);
            GetGUIEventManager().QueueEvent(far);
        }
    }
}

void SetKeyStateAndQueueEvent(int32_t code, bool down)
{
    InputManager* input = GetInputManager();
    if (input != nullptr)
        input->SetKeyState(code, down);
    GUIEventRecord event(0);
    event.type = down ? kGUIEventKeyDown : kGUIEventKeyUp;
    event.keycode = uint16_t(code);
    event.character = 0;
    if (code >= 1 && code <= 127)
    {
        core::string name = KeyToString(code);
        event.character = name.size() == 1 ? uint16_t(uint8_t(name[0])) : uint16_t(code);
        if (down && input != nullptr)
        {
            const char typed[2] = {char(code), 0};
            input->AppendInputString(typed);
        }
    }
    GetGUIEventManager().QueueEvent(event);
}
