// The process's arguments, stored once at start-up and queried by switch name.
// A switch is "-" + name, matched without regard to ASCII case; its values are the arguments
// after its first occurrence, up to the next switch. A value is a non-empty argument that does
// not start with '-', or is "-" alone, or '-' followed by a digit (a negative number).
#pragma once
#include <cstdint>
#include <vector>
#include "engine/core/string/CoreString.h"

// The vector is not copied: its strings must live as long as the process. Evaluates the mode
// switches ("batchmode", "headless", "nographics", "runTests"/"runEditorTests", "automated")
// and the stack-trace switches ("stackTraceLogType", "forceFullStacktrace").
void StoreCommandLine(int32_t count, char** arguments);

bool HasCommandLineSwitch(const core::string& name);
std::vector<core::string> GetCommandLineValues(const core::string& name);
core::string GetFirstCommandLineValue(const core::string& name);   // empty when none

bool InBatchMode();
void SetBatchModeFlag(bool batchMode);
// Headless flag, or batch mode together with no graphics, or the boot option "headless".
bool InHeadlessMode();
// None of batch mode, automated and running tests.
bool InInteractiveMode();
