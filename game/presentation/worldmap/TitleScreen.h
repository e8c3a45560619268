// The title scene's component: starts the music, plays the intro, shows the logo of the player's
// language, waits in the prompt state for any button or touch with a prompt that matches the
// input mode, then hands the game flow a function that plays the outro and reports its length.
#pragma once
#include "api/animation/Animation.h"
#include "api/core/Camera.h"
#include "api/core/MonoBehaviour.h"
#include "api/core/Renderer.h"
#include "api/core/Sprite.h"
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/presentation/menus/ScreenBehaviour.h"

class GameInput;

class TitleLogo final : public System::Object
{
    REDER_CLASS(TitleLogo, System::Object);
    int32_t language;
    Ref<RederEngine::Sprite> sprite;
};

// Plays the outro; answers its length in seconds.
class OutroFunction final : public DelegateOf<OutroFunction, float()>
{
    REDER_CLASS(OutroFunction, System::MulticastDelegate);
};

class TitleContinueHandler final : public DelegateOf<TitleContinueHandler, void(Ref<OutroFunction>)>
{
    REDER_CLASS(TitleContinueHandler, System::MulticastDelegate);
};

class TitleScreen final : public ScreenBehaviour
{
    REDER_CLASS(TitleScreen, ScreenBehaviour);
    static constexpr int32_t kClearDepthOnly = 3;
    static constexpr int32_t kSortOrthographic = 2;
    static constexpr int32_t kEscape = 27;

    void ctor();
    void Start();
    void Update();
    // The main camera clears as it did before the title again (the title clears depth only).
    void OnDisable();
    void OpenIntro();
    void PickLogo();
    void DismissIfNotStarted();
    void ContinueIfPlayed();
    void Continue();
    bool IsInState();
    bool AnyInput();
    void Dismiss();
    void UpdatePromptText();
    float PlayOutro();
    static void DestroyObject(const Ref<RederEngine::Component>& component);
    Ref<TitleContinueHandler> get_OnContinue() { return onContinue; }
    void set_OnContinue(Ref<TitleContinueHandler> value) { onContinue = value; }

    bool notStarted;
    Ref<RederEngine::Camera> camera;
    Ref<System::String> introFlag;
    Ref<System::String> outroFlag;
    Ref<System::String> promptState;
    Ref<System::String> secondState;
    float outroDuration;
    Ref<RederEngine::Animator> animator;
    Ref<System::Array<RederEngine::GameObject>> extras;
    Ref<System::String> promptKeyTouch;
    Ref<System::String> promptKeyPad;
    int32_t musicSound;
    int32_t introSound;
    int32_t outroSound;
    Ref<GameInput> input;
    Ref<System::Collections::Generic::List<TitleLogo>> logos;
    Ref<RederEngine::SpriteRenderer> logoRenderer;
    Ref<System::Collections::Generic::List<RederEngine::SpriteRenderer>> sprites;
    Ref<TitleContinueHandler> onContinue;
    int32_t shownLogo;
    Ref<System::String> promptText;
    // The main camera's clear flags found at start; -1 without a camera.
    int32_t foundClearFlags;
private:
    bool PromptActive();
    // The animator's current state on layer 0 is the named one; false without an animator.
    bool AnimatorIsIn(const Ref<System::String>& state);
};
