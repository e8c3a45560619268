// The former name of a script field: a field that carries RederEngine.Serialization.
// FormerlySerializedAsAttribute also reads a value stored under the attribute's old name, so that
// renaming a field in a script keeps the data stored before.
#pragma once

struct ManagedField;

// The old name of the field's first FormerlySerializedAsAttribute, or null. The runtime records a
// member's attributes as classes: a class that names its text argument gives it at once; another
// is made with its parameterless constructor, which passes the script's argument on, and its
// "m_oldName" is read. The text lives until the process
// ends, so commands may keep it.
const char* FindFormerFieldName(ManagedField* field);
