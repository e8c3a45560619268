// The host prepares its main display for rendering while a graphics device starts on it (the
// Metal and OpenGL ES device starts call these). The display manager that keeps the main display
// lives above the kit stand-ins the devices run on, so the player installs what they do; without
// it (the devices' own tests) there is no display record to make and no camera to refresh.
#pragma once

struct HostMainDisplayHooks
{
    // The main display creates its surface record (and, for OpenGL ES, its context).
    void (*initRendering)() = nullptr;
    // Cameras that use the automatic aspect recompute it.
    void (*resetCameraAspects)() = nullptr;
};
void SetHostMainDisplayHooks(const HostMainDisplayHooks& hooks);

void HostInitMainDisplayRendering();
void HostResetCameraAspects();
