// A present the host finishes after the frame. On a software rasteriser every resolve and read of
// the frame waits until the frame is drawn, so the host may hold those until the device next
// changes or uses a render target, or waits for its work: the work of the next frame before its
// first draw then runs while the last one is drawn, and the frame's buffers are still untouched.
#pragma once

using DeferredPresentFinish = void (*)(void* data);

// Host: finish runs once, at the next target change, draw, read or wait of the device (or when
// the host calls FinishDeferredPresentGLES). A present deferred while another is pending finishes
// the older one first.
void DeferPresentGLES(DeferredPresentFinish finish, void* data);
// Runs the pending finish, if any; nothing otherwise.
void FinishDeferredPresentGLES();
