// What the player loop, pause, focus, quit and the quality settings ask of the screen manager,
// which lives above the player: the textures module installs these at start-up. A null entry
// (no screen manager) does nothing.
#pragma once
#include <cstdint>

struct PlayerScreenHooks
{
    void (*createScreenManager)() = nullptr;
    void (*destroyScreenManager)() = nullptr;
    void (*updateMouseInside)() = nullptr;
    void (*applyPendingResolution)() = nullptr;
    void (*reapplyResolution)() = nullptr;
    void (*setCursorLockMode)(int32_t mode) = nullptr;
    // resume clears the bits (1 pause, 4 focus loss), otherwise they are set.
    void (*setCursorLockSuspended)(bool resume, uint32_t bits) = nullptr;
    void (*setCursorVisible)(bool visible) = nullptr;
};

PlayerScreenHooks& GetPlayerScreenHooks();

inline constexpr uint32_t kPlayerCursorSuppressedByPause = 1;
inline constexpr uint32_t kPlayerCursorSuppressedByFocusLoss = 4;
