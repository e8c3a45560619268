// The touch tracker: the main view's touch callbacks go into 128 fixed slots, and once per frame
// the slots are published to the engine in finger-ID order (or, with the old input manager
// switched off, touches become GUI mouse events instead). Main thread only.
#pragma once
#include <cstdint>
#include "platform/ios/input/KeyboardToolbarViews.h"
#include "platform/linux/input/UIKitInput.h"

struct Touch;

// The four callbacks of the main view; the phase is read from each touch.
void PlayerTouchesBegan(const UITouchSet& touches, const UITouchSet& allTouches);
void PlayerTouchesMoved(const UITouchSet& touches, const UITouchSet& allTouches);
void PlayerTouchesEnded(const UITouchSet& touches, const UITouchSet& allTouches);
void PlayerTouchesCancelled(const UITouchSet& touches, const UITouchSet& allTouches);
void PlayerSetInputStartFlag(int32_t flag);

// The main engine view touches are measured in for kind-1 views, and whose multi-touch is asked.
void SetTouchMainView(const UIView* view);

void ProcessTouchEvents(const UITouchSet& changed, const UITouchSet& all);
// The frame's step: publish, then the touch-driven mouse and the game-controller poll.
void UpdateTouchesForFrame();
// Frame counter back to 1, every slot freed, the acceleration queue emptied.
void ResetTouchInput();
void ResetTouchSlots();
// At graphics start: the old input manager's tracker is on unless the player settings switch it off.
void InitializeInputBackends();
void ShutdownInputBackends();
bool IsLegacyTouchInputOn();
uint32_t GetTouchTrackerFrame();

bool IsMultiTouchEnabled();
bool IsTouchPressureSupported();

// View points (origin top left) into engine pixels (origin bottom left).
void TouchLocationToScreen(double x, double y, const UIView& view, float& outX, float& outY);
