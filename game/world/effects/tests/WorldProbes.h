// Doubles for the presentation's tests on the real 2D world: a component with a colour property
// for the colour pulse, and a fade target that keeps its colour (this world has no sprite colours).
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Color.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "game/world/effects/ColorFadeGroup.h"

namespace PresentationTests
{
class TintProbe final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(TintProbe, RederEngine::MonoBehaviour);
    RederEngine::Color get_Tint() { return tint; }
    void set_Tint(RederEngine::Color value) { tint = value; }
    float get_Weight() { return 0.0f; }

    RederEngine::Color tint;
};

class KeptColourTarget final : public ColorTarget
{
    REDER_CLASS(KeptColourTarget, ColorTarget);
    RederEngine::Color GetColour() override { return colour; }
    void SetColour(RederEngine::Color value) override { colour = value; }

    RederEngine::Color colour;
};
} // namespace PresentationTests

void RegisterPresentationTestClasses(ManagedAssemblyBuilder& assembly);
