#include "game/presentation/hud/tests/UiDouble.h"
#include "game/session/context/AssetRegistry.h"
#include "game/services/audio/SoundKit.h"
#include "game/session/config/GameConfig.h"
#include "game/framework/timing/ActionManager.h"
#include "game/session/interfaces/GameInput.h"
#include "game/services/input/tests/InputDouble.h"
#include "game/presentation/screens/ScreenTransition.h"
#include "game/tests/SceneDouble.h"
#include "game/presentation/screens/ItemSelectScreen.h"
#include "game/presentation/hud/UIManager.h"
#include "platform/linux/incontrol/InControl.h"

#include <cstring>
#include <map>
#include "engine/animation/components/bindings/AnimationABI.h"
#include "engine/scripting/bindings/ScreenABI.h"
#include "engine/scripting/bindings/TransformABI.h"
#include "engine/scripting/runtime/InternalCall.h"
#include "engine/ui/bindings/UIABI.h"
#include "api/animation/Animation.h"
#include "engine/scripting/runtime/ManagedNew.h"

namespace GameTests
{
namespace
{
struct UiDoubleState
{
    std::map<const System::Object*, float> alphas;
    std::map<const System::Object*, float> scaleFactors;
    std::map<const System::Object*, System::Object*> worldCameras;
    std::map<const System::Object*, icall::Vector2ABI> anchored;
    std::map<const System::Object*, icall::RectABI> rects;
    float dpi = 0.0f;
    ClipState clip;
    // One state per legacy animation, and each state's time.
    std::map<const System::Object*, Rooted<System::Object>> clipStates;
    std::map<const System::Object*, float> stateTimes;
    // The name hash of each animator's current state on layer 0.
    std::map<const System::Object*, int32_t> animatorStates;
    std::map<const System::Object*, std::pair<float, float>> animatorTimings;
    // Each legacy animation's clip and whether it plays; each clip's length and looping.
    std::map<const System::Object*, Rooted<System::Object>> legacyClips;
    std::map<const System::Object*, bool> legacyPlaying;
    std::map<const System::Object*, std::pair<float, bool>> clipShapes;
};

UiDoubleState& UiState()
{
    static UiDoubleState state;
    return state;
}
} // namespace

void InstallUiDouble()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    EnterInternalCallOf<icall::CanvasGroup_get_alpha>([](System::Object* self) {
        auto found = UiState().alphas.find(self);
        return found == UiState().alphas.end() ? 1.0f : found->second;
    });
    EnterInternalCallOf<icall::CanvasGroup_set_alpha>([](System::Object* self, float value) { UiState().alphas[self] = value; });
    EnterInternalCallOf<icall::Canvas_get_scaleFactor>([](System::Object* self) {
        auto found = UiState().scaleFactors.find(self);
        return found == UiState().scaleFactors.end() ? 1.0f : found->second;
    });
    EnterInternalCallOf<icall::Canvas_set_worldCamera>([](System::Object* self, System::Object* camera) { UiState().worldCameras[self] = camera; });
    EnterInternalCallOf<icall::Canvas_get_worldCamera>([](System::Object* self) -> System::Object* {
        auto found = UiState().worldCameras.find(self);
        return found == UiState().worldCameras.end() ? nullptr : found->second;
    });
    EnterInternalCallOf<icall::Screen_get_dpi>([] { return UiState().dpi; });
    EnterInternalCallOf<icall::RectTransform_get_anchoredPosition_Injected>([](System::Object* self, icall::Vector2ABI* result) { *result = UiState().anchored[self]; });
    EnterInternalCallOf<icall::RectTransform_set_anchoredPosition_Injected>([](System::Object* self, const icall::Vector2ABI* value) { UiState().anchored[self] = *value; });
    EnterInternalCallOf<icall::RectTransform_get_rect_Injected>([](System::Object* self, icall::RectABI* result) { *result = UiState().rects[self]; });
    EnterInternalCallOf<icall::UISystemProfilerApi_AddMarker>([](ManagedStringRef, System::Object*) {});
    // No controller runs here, so no animator is ever ready to play.
    EnterInternalCallOf<icall::Animator_get_isInitialized>([](System::Object*) { return false; });
    // No controller takes parameters; a name's hash is its length, as the pieces' doubles have it.
    EnterInternalCallOf<icall::Animator_SetBoolString>([](System::Object*, ManagedStringRef, bool) {});
    EnterInternalCallOf<icall::Animator_StringToHash>([](ManagedStringRef name) { return int32_t(name.ToCoreString().size()); });
    EnterInternalCallOf<icall::Animator_GetAnimatorStateInfo>([](System::Object* self, int32_t layer, int32_t which, void* info) {
        RederEngine::AnimatorStateInfo block{};
        auto found = UiState().animatorStates.find(self);
        if (layer == 0 && which == 0 && found != UiState().animatorStates.end())
            block.m_Name = block.m_FullPath = found->second;
        auto timing = UiState().animatorTimings.find(self);
        if (layer == 0 && which == 0 && timing != UiState().animatorTimings.end())
        {
            block.m_Length = timing->second.first;
            block.m_Speed = timing->second.second;
        }
        std::memcpy(info, &block, sizeof block);
        return true;
    });
    EnterInternalCallOf<icall::Animation_Play>([](System::Object*, ManagedStringRef name, int32_t mode) {
        UiState().clip.played = name.ToCoreString().c_str();
        UiState().clip.playMode = mode;
        return true;
    });
    EnterInternalCallOf<icall::Animation_PlayDefaultAnimation>([](System::Object* self, int32_t mode) {
        UiState().clip.played = "(default)";
        UiState().clip.playMode = mode;
        UiState().legacyPlaying[self] = true;
        return true;
    });
    EnterInternalCallOf<icall::Animation_INTERNAL_CALL_Stop>([](System::Object* self) { UiState().legacyPlaying[self] = false; });
    EnterInternalCallOf<icall::Animation_get_isPlaying>([](System::Object* self) { return UiState().legacyPlaying[self]; });
    EnterInternalCallOf<icall::Animation_get_clip>([](System::Object* self) -> System::Object* {
        auto found = UiState().legacyClips.find(self);
        return found == UiState().legacyClips.end() ? nullptr : found->second.Get().Get();
    });
    EnterInternalCallOf<icall::AnimationClip_get_length>([](System::Object* self) { return UiState().clipShapes[self].first; });
    EnterInternalCallOf<icall::Motion_get_isLooping>([](System::Object* self) { return UiState().clipShapes[self].second; });
    EnterInternalCallOf<icall::Animation_GetState>([](System::Object* self, ManagedStringRef) -> System::Object* {
        Rooted<System::Object>& state = UiState().clipStates[self];
        if (!state.Get())
        {
            Ref<RederEngine::AnimationState> made = New<RederEngine::AnimationState>();
            made->nativeReference = self;
            state = Rooted<System::Object>(Ref<System::Object>(made.Get()));
            UiState().stateTimes.emplace(self, 0.0f);
        }
        return state.Get().Get();
    });
    EnterInternalCallOf<icall::AnimationState_get_length>([](System::Object*) { return UiState().clip.length; });
    EnterInternalCallOf<icall::AnimationState_set_speed>([](System::Object*, float value) { UiState().clip.speed = value; });
    EnterInternalCallOf<icall::AnimationState_get_time>([](System::Object* self) {
        return UiState().stateTimes[static_cast<const System::Object*>(static_cast<RederEngine::AnimationState*>(self)->nativeReference)];
    });
    EnterInternalCallOf<icall::AnimationState_set_time>([](System::Object* self, float value) {
        UiState().clip.time = value;
        UiState().stateTimes[static_cast<const System::Object*>(static_cast<RederEngine::AnimationState*>(self)->nativeReference)] = value;
    });
}

void SetAnimatorState(const Ref<RederEngine::Object>& animator, const char* state)
{
    UiState().animatorStates[animator.Get()] = RederEngine::Animator::StringToHash(Str(state));
}

void SetAnimatorStateTiming(const Ref<RederEngine::Object>& animator, float length, float speed)
{
    UiState().animatorTimings[animator.Get()] = {length, speed};
}

Ref<RederEngine::AnimationClip> GiveLegacyClip(const Ref<RederEngine::Object>& animation, float length, bool looping)
{
    Ref<RederEngine::AnimationClip> clip = NewUninitialized<RederEngine::AnimationClip>();
    BindToScene(clip);
    UiState().legacyClips[animation.Get()] = Rooted<System::Object>(Ref<System::Object>(clip.Get()));
    UiState().clipShapes[clip.Get()] = {length, looping};
    return clip;
}

void ResetUiDouble()
{
    UiState() = {};
}

ClipState& Clip()
{
    return UiState().clip;
}

float ClipTimeOf(const Ref<RederEngine::Object>& animation)
{
    auto found = UiState().stateTimes.find(animation.Get());
    return found == UiState().stateTimes.end() ? 0.0f : found->second;
}

void SetScreenDpi(float dpi)
{
    UiState().dpi = dpi;
}

void SetRect(const Ref<RederEngine::Object>& rect, float x, float y, float width, float height)
{
    UiState().rects[rect.Get()] = {x, y, width, height};
}

void SetCanvasScaleFactor(const Ref<RederEngine::Object>& canvas, float factor)
{
    UiState().scaleFactors[canvas.Get()] = factor;
}
void ResetUiManagerWorld()
{
    ResetScene();
    ResetInput();
    ResetUiDouble();
    StaticsOf<GameInput>() = {};
    StaticsOf<InControl::InputManager>() = {};
    StaticsOf<InControl::InputManager>().lastFrame = -1;
    StaticsOf<AkSoundEngine>() = {};
    // A configuration of defaults: nothing hides the idle canvas.
    StaticsOf<GameConfig>().instance = GameConfig::Create();
    StaticsOf<UIManager>() = {};
    StaticsOf<ItemSelectScreen>() = {};
    StaticsOf<ActionManager>().instance = nullptr;
    AssetRegistry::ClearCache();
    StaticsOf<ScreenTransition>() = {};
}
} // namespace GameTests
