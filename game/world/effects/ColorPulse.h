// Pulses a named colour property of another component: every 1.2 s its red, green and blue swing
// below and above the colour it had at start (alpha untouched). The property is found by name
// through the runtime's registered get_/set_ pair, so any component with a colour property works.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Color.h"

struct ManagedMethod;

class ColorPulse final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ColorPulse, RederEngine::MonoBehaviour);
    static constexpr float kPeriod = 1.2f;

    // Logs and stays still when the target has no colour property of that name.
    void Start();
    void Update();
    // The swing at phase p in [0, 1): (smooth step of p - p) * 2.4.
    static float Swing(float phase);

    Ref<RederEngine::Component> target;
    Ref<System::String> propertyName;
    RederEngine::Color baseColor;

private:
    ManagedMethod* setter = nullptr;
};
