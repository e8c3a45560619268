// The engine world that toolkit tests and benchmarks run the toolkit in: the scripting runtime
// with the engine's, the UI and text modules' and the toolkit's assemblies and internal calls, and
// a scene of core, canvas, text and material classes on a recording device.
#pragma once
#include <vector>
#include "engine/gfx/testing/RecordingGfxDevice.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

class Object;
class Shader;

namespace ToolkitTesting
{
// The process-wide engine state under the world: memory, static initialisation, stored value
// converters, the shader name tables and synchronous job queues.
void StartToolkitEngine();
void StopToolkitEngine();

// Once per process; extra is one more assembly (none when its function is null).
void StartToolkitRuntime(ManagedAssemblyEntry extra);

// What the white-texture call answers; none unless a test sets one.
inline ::Object* s_WhiteTexture = nullptr;
// What the unscaled clock answers (seconds and the last step); a test moves it by hand.
inline float s_UnscaledTime = 0.0f;
inline float s_UnscaledDeltaTime = 0.0f;
// Whether the application plays; tests run in play mode unless they say otherwise.
inline bool s_IsPlaying = true;
// The platform code the application reports: a desktop player (no on-screen keyboard) unless a
// test picks the phone (8).
constexpr int32_t kDesktopPlatform = 13;
constexpr int32_t kPhonePlatform = 8;
inline int32_t s_Platform = kDesktopPlatform;
// The screen's height in pixels.
inline int32_t s_ScreenHeight = 600;

// The float properties of the UI shaders that stencil variants set.
const std::vector<const char*>& StencilProperties();
// A shader of one pass with the float properties. The error shader, which the canvas's default
// material falls back to, has the stencil properties.
::Shader* OnePassShader(const char* name, const std::vector<const char*>& floatProperties = {});

class ToolkitWorld
{
public:
    // Registries, caches and the font event start empty; extraAssembly's script classes are
    // components too.
    void Open(const char* extraAssembly);
    // Destroys every object and unwinds the registrations.
    void Close();

private:
    RecordingGfxDevice m_Device;
};
} // namespace ToolkitTesting
