// The level objects' tests on the character world: a running level runtime, wire probes that
// log "label:input" and keep the values, and a helper that wires outputs straight to a probe.
#pragma once
#include <string>
#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/core/tests/CharacterWorld.h"
#include "game/world/level/LevelRuntime.h"
#include "game/session/wiring/tests/WireProbe.h"

namespace CharacterTests
{
// "(x, y)" and "(x, y, z)" to three decimals, for comparing positions and velocities.
std::string Text(RederEngine::Vector2 v);
std::string Text(RederEngine::Vector3 v);

class ObjectWorldTest : public CharacterWorldTest
{
protected:
    void SetUp() override;
    void TearDown() override;
    Ref<GameTests::WireProbe> MakeProbe(const char* label);
    // Output i of the element's flat wiring goes to the probe's input i, for i < outputs.
    static void WireOutputs(const Ref<LevelElement>& element, const Ref<GameTests::WireProbe>& probe, int32_t outputs);
    // The probes' log since the last call, space-separated.
    std::string Log();
    template<class T>
    Ref<T> MakeElement(const char* name)
    {
        return New<RederEngine::GameObject>(Str(name))->AddComponent<T>();
    }

    Ref<LevelRuntime> runtime;
    Ref<System::Collections::Generic::List<System::String>> probeLog;
};
} // namespace CharacterTests
