// The analytics module's start-up and clean-up: the session service and then the analytics
// service are created at engine start and destroyed at clean-up, each at most once per start.
#pragma once

struct ModuleRegistrationCallbacks;

void RegisterAnalyticsModule(ModuleRegistrationCallbacks& registry);
void InitializeAnalyticsModule();
void CleanupAnalyticsModule();
bool IsAnalyticsModuleInitialized();
