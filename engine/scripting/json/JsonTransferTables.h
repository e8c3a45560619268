// The command tables of the two JSON transfer kinds of script fields: 8 writes a script object's
// fields through JsonTransferWriter, 9 reads them through JsonTransferReader.
#pragma once
#include "engine/scripting/fields/SerializationCommand.h"

void BuildJsonWriteTransferTable(SerializationCommandTable& table);
void BuildJsonReadTransferTable(SerializationCommandTable& table);
