#include "engine/web/WebClock.h"
#include <chrono>

double WebClockSeconds()
{
    static const std::chrono::steady_clock::time_point s_Start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - s_Start).count();
}
