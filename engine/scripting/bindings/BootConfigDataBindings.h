// The native side of RederEngine.BootConfigData: the engine hands scripts its boot configuration.
#pragma once

// The registration function for the program's internal-call class list
// ({"RederEngine.BootConfigData", &RegisterBootConfigDataInternalCalls}).
void RegisterBootConfigDataInternalCalls();
