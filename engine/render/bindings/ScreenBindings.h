// The engine side of the scripts' RederEngine.Screen and RederEngine.Cursor calls, answered by the
// engine's screen manager. Programs list the functions among their internal-call classes.
#pragma once
#include "engine/core/containers/DynamicArray.h"
#include "engine/textures/ScreenManager.h"

struct ManagedClass;
namespace System { class ArrayBase; }

void RegisterScreenInternalCalls();
void RegisterCursorInternalCalls();

// A new RederEngine.Resolution[] holding a copy of the records (the layouts agree); a null class
// throws System.ArgumentException "Cannot unmarshal. No scripting class type for element!".
System::ArrayBase* ResolutionArrayToManaged(const dynamic_array<ScreenResolution>& resolutions, ManagedClass* resolutionClass);
