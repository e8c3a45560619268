// Opening the on-screen keyboard during a frame only prepares it: the host is asked to show it
// after the frame, with the other requests the frame queued for the host.
#pragma once

void QueueKeyboardShowRequest();
// Whether a keyboard waits to be shown; taking the request clears it.
bool TakeKeyboardShowRequest();
