// The engine side of the scripts' RederEngine.Display calls, answered by the host's display
// manager. Programs list the function among their internal-call classes.
#pragma once

void RegisterDisplayInternalCalls();
