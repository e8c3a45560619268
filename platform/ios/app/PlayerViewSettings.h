// The engine's answers to the view controllers: whether the home indicator hides itself, which
// screen edges defer the system's gestures, and whether rotations animate. A value set at run time
// comes before the player setting, and setting one queues a request that the next
// PlayerAfterFrame hands to the host, so every view controller updates.
#pragma once
#include <cstdint>

int PlayerHideHomeIndicator();
int PlayerDeferSystemGesturesTop();
int PlayerDeferSystemGesturesLeft();
int PlayerDeferSystemGesturesBottom();
int PlayerDeferSystemGesturesRight();
// The player setting "useOSAutorotation"; 1 while no player settings are loaded.
int PlayerUseAnimatedAutorotation();

// Run-time values; edges: 1 top, 2 left, 4 bottom, 8 right.
void PlayerSetHideHomeIndicator(bool hide);
void PlayerSetDeferSystemGesturesMode(int32_t edges);
// Forgets the run-time values and the queued requests (a new process has none).
void ResetPlayerViewSettings();

// After each host frame: the queued requests to the host, each once, in this order.
void PlayerAfterFrame();

// Engine to host.
void HostNotifyHideHomeButtonChange();
void HostNotifyDeferSystemGesturesChange();
