// A script's System.IO.Stream as the file layer reads it: through the core module's stream
// helpers, each call attached to the runtime from whichever thread reads.
#pragma once
#include "engine/core/memory/MemLabel.h"

class ManagedStream;
namespace System { class Object; }

// Pins the stream until the result is released; the caller owns the result (made with label).
ManagedStream* CreateScriptingManagedStream(MemLabelId label, System::Object* stream);
