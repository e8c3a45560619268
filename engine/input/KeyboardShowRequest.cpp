#include "engine/input/KeyboardShowRequest.h"
#include <atomic>

namespace
{
std::atomic<bool> s_KeyboardShowRequested{false};
}

void QueueKeyboardShowRequest()
{
    s_KeyboardShowRequested = true;
}

bool TakeKeyboardShowRequest()
{
    return s_KeyboardShowRequested.exchange(false);
}
