// What the graphics start-up tells the host. The host (platform/) defines it; tests define their
// own.
#pragma once

// Graphics are initialised: the device exists and its capabilities are final. Main thread.
void HostNotifyGfxInited();
