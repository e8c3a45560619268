// The command tables of the five transfer kinds; RegisterBuiltinSerializationCommandTables fills
// and registers them.
#pragma once
#include "engine/scripting/fields/SerializationCommand.h"

void BuildBinaryReadCommandTable(SerializationCommandTable& table);
void BuildBinaryWriteCommandTable(SerializationCommandTable& table);
void BuildTypeTreeBuildCommandTable(SerializationCommandTable& table);
void BuildRemapCommandTable(SerializationCommandTable& table);
void BuildTypeTreeReadCommandTable(SerializationCommandTable& table);
