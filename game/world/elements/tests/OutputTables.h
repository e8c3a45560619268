// Output tables for element tests: position i holds one wire to the i-th (target, input) pair.
#pragma once
#include <utility>
#include <vector>
#include "engine/scripting/runtime/ManagedNew.h"
#include "game/world/level/LevelSpace.h"
#include "game/world/level/LevelElement.h"
#include "game/world/level/ObjectOperationsElement.h"

namespace GameTests
{
inline Ref<LevelOutputTable> OutputTableTo(const std::vector<std::pair<Ref<LevelElement>, int32_t>>& wires)
{
    Ref<LevelOutputTable> table = New<LevelOutputTable>();
    table->outputs = System::Array<LevelConnectionList>::New(static_cast<int32_t>(wires.size()));
    for (int32_t i = 0; i < table->outputs->get_Length(); ++i)
    {
        Ref<LevelConnection> wire = New<LevelConnection>();
        wire->target = wires[i].first;
        wire->inputId = wires[i].second;
        Ref<LevelConnectionList> list = New<LevelConnectionList>();
        list->connections = System::Array<LevelConnection>::New(1);
        (*list->connections)[0] = wire;
        (*table->outputs)[i] = list;
    }
    return table;
}
} // namespace GameTests
