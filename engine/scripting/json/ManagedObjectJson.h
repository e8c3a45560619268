// Script objects to and from JSON text: the native entries behind RederEngine.JsonUtility.
// Failures come back as an error text, never as an exception.
#pragma once
#include <cstdint>
#include "engine/core/string/CoreString.h"

struct ManagedClass;
namespace System { class Object; }

// The serializable fields of the object as JSON text (empty for null).
core::string ManagedObjectToJson(System::Object* object, bool pretty);
// Options bit 0: pretty layout. A null object leaves output untouched.
void WriteManagedObjectJson(System::Object* object, core::string& output, uint32_t options, uint32_t extraTransferFlags);

// text is parsed in place (overwritten). Null, with the error text set, when it does not parse
// or its root is not an object.
System::Object* JsonToNewManagedObject(core::string& text, ManagedClass* klass, core::string& error, uint32_t extraTransferFlags);
// False, with the error text set and the object untouched, when the text does not parse.
bool JsonOverwriteManagedObject(core::string& text, System::Object* object, core::string& error, uint32_t extraTransferFlags);
