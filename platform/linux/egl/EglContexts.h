// What the Linux host's own code tells the EGL layer.
#pragma once
#include "engine/gfx/gles/HostGLES.h"

// The context of the main display's GL surface, once the host has made it (null: none).
void SetRenderingEglContext(HostGLContext context);
// The launch context InitGLESFromHost holds (null before it), and a new context with its API and
// share group, or of that level when there is none yet.
HostGLContext PlayerLaunchEAGLContext();
HostGLContext CreateContextInLaunchShareGroup(int level);
// The main display's context: made on first ask in the launch context's share group, at the
// level of the device starting; the glue keeps it until the device goes (ReleaseGLESHostResources).
HostGLContext MakeMainDisplayEAGLContext();
