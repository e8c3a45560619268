// The GL contexts of the Linux host: one surfaceless EGL display on Mesa (llvmpipe when no GPU is
// there), OpenGL ES contexts for levels 1 to 4 and desktop core contexts for levels 5 to 12,
// current per thread. Stands in for the phone's EAGL contexts.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <dlfcn.h>
#include <cstdio>
#include <mutex>
#include "platform/linux/egl/EglContexts.h"
#include "platform/linux/view/MainDisplayRendering.h"

namespace
{
struct EglHostContext
{
    EGLContext context;
    EGLenum api;
    int level;
};

struct EglHostDisplay
{
    EGLDisplay display = EGL_NO_DISPLAY;
    void* glesLibrary = nullptr;
    void* desktopLibrary = nullptr;
    bool available = false;
};

struct EglLevelVersion
{
    int major;
    int minor;
};
constexpr EglLevelVersion kEglLevelVersions[12] = {
    {2, 0}, {3, 0}, {3, 1}, {3, 1}, {3, 2}, {3, 3}, {4, 0}, {4, 1}, {4, 2}, {4, 3}, {4, 4}, {4, 5},
};

thread_local EglHostContext* t_CurrentEglContext = nullptr;
EglHostContext* s_RenderingEglContext = nullptr;
EglHostContext* s_LaunchEglContext = nullptr;
std::mutex s_LaunchEglMutex;

EglHostDisplay& Display()
{
    static EglHostDisplay s_Display = [] {
        EglHostDisplay d;
        auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay != nullptr)
            d.display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (d.display == EGL_NO_DISPLAY)
            d.display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        EGLint major = 0, minor = 0;
        if (d.display == EGL_NO_DISPLAY || !eglInitialize(d.display, &major, &minor))
        {
            std::fprintf(stderr, "EGL: no display could be initialised (error 0x%x); GL contexts are unavailable\n", eglGetError());
            return d;
        }
        d.glesLibrary = dlopen("libGLESv2.so.2", RTLD_LAZY | RTLD_LOCAL);
        d.desktopLibrary = dlopen("libOpenGL.so.0", RTLD_LAZY | RTLD_LOCAL);
        d.available = true;
        return d;
    }();
    return s_Display;
}

EglHostContext* CreateEglContext(int level, EglHostContext* share)
{
    EglHostDisplay& d = Display();
    if (!d.available || level < 1 || level > 12)
        return nullptr;
    const bool desktop = level >= 5;
    const EGLenum api = desktop ? EGL_OPENGL_API : EGL_OPENGL_ES_API;
    if (!eglBindAPI(api))
        return nullptr;
    const EglLevelVersion version = kEglLevelVersions[level - 1];
    EGLint attributes[] = {
        EGL_CONTEXT_MAJOR_VERSION, version.major,
        EGL_CONTEXT_MINOR_VERSION, version.minor,
        desktop ? EGL_CONTEXT_OPENGL_PROFILE_MASK : EGL_NONE, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
        EGL_NONE,
    };
    // Contexts of the two APIs cannot share objects.
    EGLContext shareContext = share != nullptr && share->api == api ? share->context : EGL_NO_CONTEXT;
    EGLContext context = eglCreateContext(d.display, EGL_NO_CONFIG_KHR, shareContext, attributes);
    if (context == EGL_NO_CONTEXT)
        return nullptr;
    return new EglHostContext{context, api, level};
}
} // namespace

void* HostLookupGLFunction(const char* name)
{
    EglHostDisplay& d = Display();
    if (d.glesLibrary != nullptr)
        if (void* function = dlsym(d.glesLibrary, name))
            return function;
    if (d.desktopLibrary != nullptr)
        if (void* function = dlsym(d.desktopLibrary, name))
            return function;
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

bool HostGLESAvailable()
{
    return Display().available;
}

HostGLContext HostCreateEAGLContext(int level, HostGLContext share)
{
    EglHostContext* group = share != nullptr ? static_cast<EglHostContext*>(share) : s_LaunchEglContext;
    return CreateEglContext(level, group);
}

void HostDestroyEAGLContext(HostGLContext context)
{
    auto* c = static_cast<EglHostContext*>(context);
    if (c == nullptr)
        return;
    if (t_CurrentEglContext == c)
        HostSetCurrentEAGLContext(nullptr);
    if (s_RenderingEglContext == c)
        s_RenderingEglContext = nullptr;
    eglDestroyContext(Display().display, c->context);
    delete c;
}

bool HostSetCurrentEAGLContext(HostGLContext context)
{
    EglHostDisplay& d = Display();
    if (!d.available)
        return false;
    auto* c = static_cast<EglHostContext*>(context);
    if (c == nullptr)
    {
        eglMakeCurrent(d.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        t_CurrentEglContext = nullptr;
        return true;
    }
    // A context is made current for the thread's bound API.
    eglBindAPI(c->api);
    if (!eglMakeCurrent(d.display, EGL_NO_SURFACE, EGL_NO_SURFACE, c->context))
        return false;
    t_CurrentEglContext = c;
    return true;
}

HostGLContext HostCurrentEAGLContext()
{
    return t_CurrentEglContext;
}

void SetRenderingEglContext(HostGLContext context)
{
    s_RenderingEglContext = static_cast<EglHostContext*>(context);
}

HostGLContext HostRenderingEAGLContext()
{
    return s_RenderingEglContext;
}

HostGLContext HostMainDisplayEAGLContext()
{
    return HostRenderingEAGLContext();
}

HostGLContext HostLaunchEAGLContext(int eaglApi)
{
    std::lock_guard<std::mutex> lock(s_LaunchEglMutex);
    if (s_LaunchEglContext == nullptr)
        s_LaunchEglContext = CreateEglContext(eaglApi == 2 ? 1 : 2, nullptr);
    return s_LaunchEglContext;
}

HostGLContext PlayerLaunchEAGLContext()
{
    std::lock_guard<std::mutex> lock(s_LaunchEglMutex);
    return s_LaunchEglContext;
}

HostGLContext CreateContextInLaunchShareGroup(int level)
{
    EglHostContext* launch = static_cast<EglHostContext*>(PlayerLaunchEAGLContext());
    return CreateEglContext(launch != nullptr ? launch->level : level, launch);
}

namespace
{
// The main display's context, which the glue makes and releases: it outlives the display's record,
// since the device's clean-up still renders in it.
HostGLContext s_GlueMadeRenderingContext = nullptr;
// The context level of the device starting (0 before InitGLESFromHost).
int s_DeviceContextLevel = 0;
int (*s_SelectedRenderingApiSource)() = nullptr;
} // namespace

void SetSelectedRenderingApiSource(int (*source)())
{
    s_SelectedRenderingApiSource = source;
}

int HostSelectedRenderingApi()
{
    return s_SelectedRenderingApiSource != nullptr ? s_SelectedRenderingApiSource() : 3;
}

HostGLContext MakeMainDisplayEAGLContext()
{
    if (HostGLContext existing = HostRenderingEAGLContext())
        return existing;
    EglHostContext* launch = static_cast<EglHostContext*>(PlayerLaunchEAGLContext());
    const int level = s_DeviceContextLevel != 0 ? s_DeviceContextLevel : launch != nullptr ? launch->level : 2;
    HostGLContext context = HostCreateEAGLContext(level, launch);
    if (context == nullptr)
        return nullptr;
    SetRenderingEglContext(context);
    s_GlueMadeRenderingContext = context;
    return context;
}

bool InitGLESFromHost(int level)
{
    HostGLContext launch = HostLaunchEAGLContext(level == 1 ? 2 : 3);
    if (launch == nullptr)
        return false;
    s_DeviceContextLevel = level;
    HostInitMainDisplayRendering();
    HostGLContext context = HostMainDisplayEAGLContext();
    // A host without display records (the device's own tests): the glue makes the context itself.
    if (context == nullptr)
        context = MakeMainDisplayEAGLContext();
    if (context == nullptr || !HostSetCurrentEAGLContext(context))
        return false;
    HostResetCameraAspects();
    return true;
}

void ReleaseGLESHostResources()
{
    s_DeviceContextLevel = 0;
    if (s_GlueMadeRenderingContext == nullptr)
        return;
    HostDestroyEAGLContext(s_GlueMadeRenderingContext);
    s_GlueMadeRenderingContext = nullptr;
}
