// The Linux host's answer to the graphics start-up's notification.
#include "engine/gfx/HostGfxNotifications.h"

// The application controller marks graphics ready when its start of graphics returns, on the same
// thread and right after this call; nothing else on Linux waits for it.
void HostNotifyGfxInited()
{
}
