// A script's System.IO.Stream as the file layer reads it: through the core module's stream
// helpers, each call attached to the given managed domain from whichever thread reads.
#pragma once
#include "engine/core/memory/MemLabel.h"

class ManagedStream;
namespace System { class Object; }
struct ManagedDomain;

// Pins the stream until the result is released; the caller owns the result (made with label).
ManagedStream* CreateScriptingManagedStream(MemLabelId label, System::Object* stream, ManagedDomain* domain);
