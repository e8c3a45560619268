// A screen of a set size for tests, benchmarks and fuzzers that draw without a host: once installed
// it is the global screen manager, and what the cameras draw to when they have no target.
#pragma once
#include "engine/core/memory/Memory.h"
#include "engine/textures/ScreenManager.h"

class FixedScreen : public ScreenManager
{
public:
    int32_t GetWidth() const override { return s_Width; }
    int32_t GetHeight() const override { return s_Height; }
    static inline int32_t s_Width = 0;
    static inline int32_t s_Height = 0;
};

// Replaces any screen manager with a fixed screen of that size.
inline void InstallFixedScreen(int32_t width, int32_t height)
{
    FixedScreen::s_Width = width;
    FixedScreen::s_Height = height;
    DestroyScreenManager();
    SetScreenManagerFactory([]() -> ScreenManager* { return REDER_NEW(FixedScreen, kMemManager)(); });
    CreateScreenManager();
}

inline void RemoveFixedScreen()
{
    DestroyScreenManager();
    SetScreenManagerFactory(nullptr);
}
