// Output tables for element tests: position i holds one wire to the i-th (target, input) pair.
#pragma once
#include <utility>
#include <vector>
#include "engine/scripting/runtime/ManagedNew.h"
#include "game/session/wiring/LevelElement.h"

namespace GameTests
{
inline Ref<LevelElement::OutputTable> OutputTableTo(const std::vector<std::pair<Ref<LevelElement>, int32_t>>& wires)
{
    Ref<LevelElement::OutputTable> table = New<LevelElement::OutputTable>();
    table->outputs = System::Array<LevelElement::ConnectionList>::New(static_cast<int32_t>(wires.size()));
    for (int32_t i = 0; i < table->outputs->get_Length(); ++i)
    {
        Ref<LevelElement::Connection> wire = New<LevelElement::Connection>();
        wire->target = wires[i].first;
        wire->inputId = wires[i].second;
        Ref<LevelElement::ConnectionList> list = New<LevelElement::ConnectionList>();
        list->connections = System::Array<LevelElement::Connection>::New(1);
        (*list->connections)[0] = wire;
        (*table->outputs)[i] = list;
    }
    return table;
}
} // namespace GameTests
