// The engine's side of the application's life cycle on this platform: pause and resume with the
// "OnApplicationPause" notices, focus, low memory, and the platform events that the player loop
// delivers at the start of each frame (DeliverPendingHostEvents).
//
// A pause notice is queued (PlayerWillPause) so that it reaches the scripts in the one frame the
// host still runs before pausing, and a resume notice so that it reaches them in the first frame
// after; RederPause sends the notice itself only when none is queued.
#pragma once
#include <vector>

struct LocalNotification;
struct LocalNotificationRecord;

void RederPause(int pause);
// 1 before the engine runtime is initialised (with a message).
int RederIsPaused();
void PlayerWillPause();
void PlayerWillResume();
// The player setting "iosUseCustomAppBackgroundBehavior".
int PlayerKeepRunningWhenInactive();
void PlayerSetFocus(int focused);
void PlayerLowMemory();
// Writes the user defaults out; a failure is logged as an error with its reason.
bool SynchronizeUserDefaults();
// The player-loop step: a queued pause or resume notice, each once.
void DeliverPendingHostEvents();
// Forgets queued notices (a new process starts without any).
void ResetPendingHostEvents();

// Where the notices go: by default the script message "OnApplicationPause" to every object.
using ApplicationPauseSender = void (*)(bool paused);
void SetApplicationPauseSender(ApplicationPauseSender sender);

// The local notifications the application was launched from, kept for the life of the process:
// each a notification record over the host's retained copy (a LocalNotification).
void PlayerKeepLaunchPayload(const LocalNotification& notification);
const std::vector<LocalNotificationRecord*>& GetKeptLaunchPayloads();
// The host's release of the platform objects it hands the engine (its local-notification copies).
void HostReleaseObject(void* object);
