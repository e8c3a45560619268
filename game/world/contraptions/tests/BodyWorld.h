// The rope world with a probe on the flat wiring: outputs wired with Listen arrive as "out:N".
#pragma once
#include <string>
#include <vector>
#include "engine/scripting/runtime/ManagedList.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/ropes/tests/RopeWorld.h"
#include "game/session/wiring/tests/WireProbe.h"

namespace RopeTests
{
class BodyWorldTest : public RopeWorldTest
{
protected:
    // Wires each output of the element to the probe's input of the same number; outputs 8 and 9
    // go to 108 and 109 (the probe's own inputs 8 and 9 fire back).
    void Listen(const Ref<LevelElement>& element, std::initializer_list<int32_t> outputIds)
    {
        if (!probe)
        {
            probe = New<RederEngine::GameObject>(Str("probe"))->AddComponent<GameTests::WireProbe>();
            probe->label = Str("out");
            probe->log = New<System::Collections::Generic::List<System::String>>();
            probe->values = New<System::Collections::Generic::List<System::Object>>();
        }
        for (int32_t id : outputIds)
            element->Connect(id, probe, id == 8 || id == 9 ? id + 100 : id);
    }

    std::vector<std::string> TakeLog()
    {
        std::vector<std::string> taken;
        for (int32_t i = 0; i < probe->log->get_Count(); ++i)
            taken.push_back(probe->log->get_Item(i)->ToUtf8());
        probe->log->Clear();
        probe->values->Clear();
        return taken;
    }

    // A body of the mass at (x, y) that gravity leaves alone.
    Ref<RederEngine::Rigidbody2D> MakeFloating(float x, float y, float mass = 1.0f)
    {
        Ref<RederEngine::Rigidbody2D> body = MakeBox(x, y, mass);
        body->set_gravityScale(0.0f);
        return body;
    }

    Ref<GameTests::WireProbe> probe;
};

using Log = std::vector<std::string>;
} // namespace RopeTests
