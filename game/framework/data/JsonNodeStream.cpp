// The binary node stream of JsonNode and its stream, file and base64 wrappers. A leaf's kind is
// inferred from its text: the first of int, float, double and bool whose round trip gives the same
// text back.

#include "engine/scripting/runtime/ManagedBinaryIO.h"
#include "engine/scripting/runtime/ManagedConvert.h"
#include "engine/scripting/runtime/ManagedFiles.h"
#include "engine/scripting/runtime/ManagedNew.h"

using System::String;
using namespace System::IO;

