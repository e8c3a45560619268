#include "game/presentation/screens/tests/ScreenDouble.h"

#include <map>
#include "engine/scripting/bindings/CameraABI.h"
#include "engine/scripting/bindings/GameObjectABI.h"
#include "engine/scripting/bindings/RendererABI.h"
#include "engine/scripting/bindings/SpriteABI.h"
#include "engine/scripting/bindings/TransformABI.h"
#include "engine/scripting/runtime/InternalCall.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "engine/ui/bindings/UIABI.h"
#include "engine/video/bindings/VideoABI.h"
#include "game/framework/utils/ImageCallsABI.h"

namespace GameTests
{
namespace
{
std::map<System::Object*, icall::ColorABI>& RendererColours()
{
    static std::map<System::Object*, icall::ColorABI> colours;
    return colours;
}

// Renderers are on until switched off.
std::map<System::Object*, bool>& RendererOff()
{
    static std::map<System::Object*, bool> off;
    return off;
}
} // namespace

VideoState& Video()
{
    static VideoState state;
    return state;
}

ScreenState& Screen()
{
    static ScreenState state;
    return state;
}

void ResetScreenDouble()
{
    Video() = VideoState{};
    Screen() = ScreenState{};
}

void InstallScreenDouble()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    EnterInternalCallOf<icall::VideoPlayer_set_source>([](System::Object*, int32_t value) { Video().source = value; });
    EnterInternalCallOf<icall::VideoPlayer_set_url>([](System::Object*, ManagedStringRef url) { Video().url = url.string->ToUtf8(); });
    EnterInternalCallOf<icall::VideoPlayer_set_renderMode>([](System::Object*, int32_t value) { Video().renderMode = value; });
    EnterInternalCallOf<icall::VideoPlayer_set_targetCamera>([](System::Object*, System::Object*) {});
    EnterInternalCallOf<icall::VideoPlayer_set_aspectRatio>([](System::Object*, int32_t value) { Video().aspectRatio = value; });
    EnterInternalCallOf<icall::VideoPlayer_set_playOnAwake>([](System::Object*, bool value) { Video().playOnAwake = value; });
    EnterInternalCallOf<icall::VideoPlayer_set_isLooping>([](System::Object*, bool value) { Video().looping = value; });
    EnterInternalCallOf<icall::VideoPlayer_set_audioOutputMode>([](System::Object*, int32_t value) { Video().audioOutputMode = value; });
    EnterInternalCallOf<icall::VideoPlayer_Prepare>([](System::Object*) { ++Video().prepares; });
    EnterInternalCallOf<icall::VideoPlayer_Play>([](System::Object*) { ++Video().plays; });
    EnterInternalCallOf<icall::VideoPlayer_Stop>([](System::Object*) {
        ++Video().stops;
        Video().playing = false;
    });
    EnterInternalCallOf<icall::VideoPlayer_get_isPlaying>([](System::Object*) { return Video().playing; });
    EnterInternalCallOf<icall::Canvas_set_renderMode>([](System::Object*, int32_t) {});
    EnterInternalCallOf<icall::Canvas_set_sortingOrder>([](System::Object*, int32_t value) { Video().sortingOrders.push_back(value); });
    EnterInternalCallOf<icall::Canvas_set_scaleFactor>([](System::Object*, float value) { Video().scaleFactor = value; });
    EnterInternalCallOf<icall::Camera_set_backgroundColor_Injected>([](System::Object*, const icall::ColorABI* colour) {
        Video().background = RederEngine::Color{colour->r, colour->g, colour->b, colour->a};
    });
    EnterInternalCallOf<icall::RectTransform_set_anchorMin_Injected>([](System::Object*, const icall::Vector2ABI*) {});
    EnterInternalCallOf<icall::RectTransform_set_anchorMax_Injected>([](System::Object*, const icall::Vector2ABI*) {});
    EnterInternalCallOf<icall::RectTransform_set_sizeDelta_Injected>([](System::Object*, const icall::Vector2ABI*) {});
    // Canvas renderers keep their colours; transforms here are never rotated.
    EnterInternalCallOf<icall::CanvasRenderer_SetColor_Injected>(
        [](System::Object* self, const icall::ColorABI* colour) { RendererColours()[self] = *colour; });
    EnterInternalCallOf<icall::CanvasRenderer_GetColor_Injected>([](System::Object* self, icall::ColorABI* colour) {
        auto found = RendererColours().find(self);
        *colour = found != RendererColours().end() ? found->second : icall::ColorABI{1.0f, 1.0f, 1.0f, 1.0f};
    });
    EnterInternalCallOf<icall::ImageConversion_LoadImage>([](System::Object*, System::ArrayBase*, bool) { return false; });
    EnterInternalCallOf<icall::ScreenCapture_CaptureScreenshot>(
        [](ManagedStringRef name, int32_t superSize, int32_t) { Screen().captures.push_back({name.string->ToUtf8(), superSize}); });
    // No component here drives a layout: the search for them finds nothing.
    EnterInternalCallOf<icall::Component_GetComponentsForListInternal>([](System::Object*, System::Object*, System::Object*) {});
    // Sprites have no texture here (images wait for an atlas that never comes).
    EnterInternalCallOf<icall::Sprite_get_texture>([](System::Object*) -> System::Object* { return nullptr; });
    EnterInternalCallOf<icall::Renderer_get_enabled>([](System::Object* self) { return !RendererOff()[self]; });
    EnterInternalCallOf<icall::Renderer_set_enabled>([](System::Object* self, bool enabled) { RendererOff()[self] = !enabled; });
    EnterInternalCallOf<icall::Transform_get_rotation_Injected>([](System::Object*, icall::QuaternionABI* rotation) { *rotation = {0.0f, 0.0f, 0.0f, 1.0f}; });
}
} // namespace GameTests
