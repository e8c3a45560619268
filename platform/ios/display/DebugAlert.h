// The start-up pause that lets a developer attach a debugger (ShowDebugAlertAndWait). The phone
// shows an alert titled "Debug" with one "Ok" button and keeps the main thread waiting, its run
// loop still turning, until the button is tapped. The Linux host presents it through the view
// kit's alerts, prints it on the platform log and takes a line (or the end) of its input as the tap.
#pragma once
#include <cstdint>

// step (may be null) is called before each wait; each wait turns the main run loop and then waits
// up to waitMilliseconds for input on inputDescriptor. A descriptor that cannot be read counts as
// the tap.
void ShowDebugAlertAndWait(const char* message, void (*step)(void* user), void* user, int inputDescriptor, int32_t waitMilliseconds);
// The host's hook: standard input, 0.1 s waits, no step.
void ShowDebugAlertOnStandardInput(const char* message);
