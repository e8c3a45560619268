// One named virtual axis of the input manager: keys, mouse motion or a joystick axis, with the
// gravity, dead zone, sensitivity, snap and invert that shape its value each frame.
#pragma once
#include <cstdint>
#include "engine/core/string/CoreString.h"

enum AxisSource : int32_t
{
    kAxisSourceButtons = 0,
    kAxisSourceMouse = 1,
    kAxisSourceJoystick = 2,
};

class InputManager;

class InputAxis
{
public:
    InputAxis() = default;
    explicit InputAxis(const char* name);

    static const char* GetTypeString() { return "InputAxis"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void SetName(const char* name);
    const core::string& GetName() const { return m_Name; }
    uint32_t GetNameHash() const { return m_NameHash; }
    void RecomputeNameHash();

    // One frame's step over the manager's key, mouse and joystick state.
    void Update(const InputManager& input, float dt);

    core::string m_Name;
    uint32_t m_NameHash = 0;
    core::string descriptiveName;
    core::string descriptiveNegativeName;
    int32_t positiveButton = 0;
    int32_t negativeButton = 0;
    int32_t altPositiveButton = 0;
    int32_t altNegativeButton = 0;
    int32_t joyNum = 0;
    int32_t type = kAxisSourceButtons;
    float value = 0;
    float rawValue = 0;
    int32_t axis = 0;
    float gravity = 0;
    float dead = 0.001f;
    float sensitivity = 0.1f;
    bool snap = false;
    bool invert = false;
};

// 32-bit FNV-1a of the bytes.
uint32_t HashAxisName(const char* bytes, size_t length);
