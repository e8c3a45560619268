// Composite formatting as the runtime's String.Format does it, in the invariant culture.
//
// An item is "{index[,alignment][:format]}", with spaces allowed after the index and around the
// alignment; "{{" and "}}" stand for braces, inside the format part too. A positive alignment pads
// with spaces on the left, a negative one on the right. Each argument writes itself by its format:
// numbers, dates, time spans and GUIDs by their own formats, enumerations by G, D or X, and any
// class that registers a ToString(String) method through that method; every other argument, and
// every argument without a format, by its ToString(). A null argument writes nothing.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include "engine/scripting/runtime/ManagedObject.h"

// System.FormatException for a malformed format or an index past the arguments.
void AppendCompositeFormat(std::u16string& out, std::u16string_view format, const Ref<System::Object>* arguments, int32_t count);
// One value's text by a format (empty: its ToString()).
void AppendFormattedObject(std::u16string& out, System::Object* value, std::u16string_view format);
