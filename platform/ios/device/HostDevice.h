// The host's device answers (declared by the engine in HostFacts.h) that come from the model's
// generation, and the device identifier: a UUID text hashed from the machine id and the
// application identifier, so that the machine id itself never leaves the host.
#pragma once
#include <string>
#include "engine/core/system/HostFacts.h"

std::string DeviceIdentifierOf(const std::string& machineId, const std::string& applicationIdentifier);

// The platform identifier the engine's identifier record asks for is not available in this build:
// null, and 0 for the flag that goes with it.
const char* HostIdentifierStub();
int HostIdentifierFlagStub();
