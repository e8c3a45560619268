// What the OpenGL ES back end asks of the host: GL contexts ("EAGL" contexts, as the phone host
// calls them) and the lookup of GL functions. The host defines these (platform/linux/egl over
// Mesa); contexts are opaque to the engine.
#pragma once

using HostGLContext = void*;

// The address of a GL function, or null when the host's GL lacks it.
void* HostLookupGLFunction(const char* name);
// Whether this machine can make GL contexts at all; false also explains why through the log.
bool HostGLESAvailable();
// A new context of a level (1 to 4 OpenGL ES 2.0, 3.0, 3.1, 3.1; 5 to 12 desktop core 3.2 to
// 4.5) that shares its objects with share (null: the launch context's group); null when the
// host cannot make that level.
HostGLContext HostCreateEAGLContext(int level, HostGLContext share);
void HostDestroyEAGLContext(HostGLContext context);
// Makes a context (or none, for null) current on the calling thread.
bool HostSetCurrentEAGLContext(HostGLContext context);
HostGLContext HostCurrentEAGLContext();
// The context of the main display's GL surface; null before the host made one. Both answer it.
HostGLContext HostMainDisplayEAGLContext();
HostGLContext HostRenderingEAGLContext();
// The context the host made at launch for EAGL API 2 or 3 (ES 2.0 or 3.0), made on first ask;
// null when it cannot be made.
HostGLContext HostLaunchEAGLContext(int eaglApi);
// The rendering API the host chose at launch: 2 OpenGL ES 2, 3 OpenGL ES 3, 4 Metal.
int HostSelectedRenderingApi();
// Where the host reads that choice (the application controller's launch selection; tests give
// their own); without a source it answers 3.
void SetSelectedRenderingApiSource(int (*source)());
// Prepares the host's GL for the device at a context level: keeps the launch context (ES 2.0 for
// level 1, else ES 3.0), has the main display make its record and context (at that level), makes
// that context current and has the cameras with the automatic aspect recompute it. False when no
// context can be made.
bool InitGLESFromHost(int level);
// At device destruction: the main display's context made by InitGLESFromHost goes.
void ReleaseGLESHostResources();
