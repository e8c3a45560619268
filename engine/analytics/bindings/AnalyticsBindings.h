// The analytics module's internal calls, and the managed notifications the native side raises by
// name: session state changes and the remote settings' fetch, completion and update.
#pragma once
#include <cstddef>

struct InternalCallClassEntry;

void RegisterAnalyticsInternalCalls();
void RegisterCustomEventDataInternalCalls();
void RegisterRemoteSettingsInternalCalls();
// Points the session service and the remote settings at the managed classes of
// "RederEngine.RederAnalyticsModule.dll" (looked up once; a missing one is logged).
void InstallAnalyticsScriptNotifications();

extern const InternalCallClassEntry kAnalyticsBindingClasses[];
extern const size_t kAnalyticsBindingClassCount;
