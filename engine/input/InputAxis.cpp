#include "engine/input/InputAxis.h"
#include <cstring>
#include "engine/input/InputManager.h"

uint32_t HashAxisName(const char* bytes, size_t length)
{
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < length; ++i)
        hash = (hash ^ uint8_t(bytes[i])) * 16777619u;
    return hash;
}

InputAxis::InputAxis(const char* name)
{
    SetName(name);
}

void InputAxis::SetName(const char* name)
{
    m_Name = name;
    RecomputeNameHash();
}

void InputAxis::RecomputeNameHash()
{
    m_NameHash = HashAxisName(m_Name.data(), m_Name.size());
}

void InputAxis::Update(const InputManager& input, float dt)
{
    float v = invert ? -value : value;
    float r = rawValue;
    switch (type)
    {
        case kAxisSourceJoystick:
        {
            float position = input.GetJoystickPosition(joyNum, axis);
            float s = position * sensitivity;
            r = position;
            if (s > 1)
                v = 1;
            else if (s < -1)
                v = -1;
            else if (-dead < s && s < dead)
                v = 0;
            else if (s > 0)
                v = (s - dead) / (1 - dead);
            else
                v = -((-s - dead) / (1 - dead));
            break;
        }
        case kAxisSourceMouse:
        {
            const float* delta = input.GetMouseDelta();
            float d = axis == 0 ? delta[0] : axis == 1 ? delta[1] : axis == 3 ? delta[2] : delta[3];
            r = d;
            v = d * sensitivity;
            break;
        }
        case kAxisSourceButtons:
        {
            bool pos = input.GetKey(positiveButton) || input.GetKey(altPositiveButton);
            bool neg = input.GetKey(negativeButton) || input.GetKey(altNegativeButton);
            r = 0;
            if (pos && neg)
                break;
            if (pos)
            {
                if (snap && v < 0)
                    v = 0;
                else
                {
                    v += dt * sensitivity;
                    if (v < 0)
                        v += dt * gravity;
                }
                v = v < 1 ? v : 1;
                r = 1;
            }
            else if (neg)
            {
                if (snap && v > 0)
                    v = 0;
                else
                {
                    v -= dt * sensitivity;
                    if (v > 0)
                        v -= dt * gravity;
                }
                v = v > -1 ? v : -1;
                r = -1;
            }
            else if (gravity != 0)
            {
                float g = gravity * dt;
                if (v > 0)
                {
                    v -= g;
                    if (v < 0)
                        v = 0;
                }
                else if (v < 0)
                {
                    v += g;
                    if (v > 0)
                        v = 0;
                }
            }
            break;
        }
        default:
            // Unknown sources keep their value as stored.
            return;
    }
    value = invert ? -v : v;
    rawValue = invert ? -r : r;
}
