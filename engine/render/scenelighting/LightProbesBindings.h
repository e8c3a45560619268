// The engine side of the scripts' light-probe calls: RederEngine.LightmapSettings.lightProbes and
// RederEngine.LightProbes. Programs list the functions among their internal-call classes.
#pragma once

void RegisterLightmapSettingsInternalCalls();
void RegisterLightProbesInternalCalls();
