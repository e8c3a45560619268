// The views the on-screen keyboard lays over the main view, as the touch tracker must treat them:
// kept apart from the tracker so that the keyboard, which the engine links without the tracker,
// can register its toolbars. Main thread only.
#pragma once
#include <cstdint>
#include "platform/linux/input/UIKitInput.h"

// Kind 0: touches on the view are ignored; kind 1: they are measured in the main view; other
// kinds only remove the view.
void PlayerRegisterKeyboardToolbarItem(const UIView* view, int32_t kind);
bool IsKeyboardToolbarViewOfKind(const UIView* view, int32_t kind);
