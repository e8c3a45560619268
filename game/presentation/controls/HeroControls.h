// HeroControls turns the player's input into hero commands: it shows one of two on-screen control
// layouts by the player's setting, sends a command event each frame, and runs the hero's aimed
// action: within a quarter of a second of an aim it attaches the hero to what a probe along the
// aim finds, or lets the hero leap that way while it has leaps left.
#pragma once
#include "api/core/math/Vector2.h"
#include "api/core/math/Vector3.h"
#include "game/presentation/controls/ControlSchemeBase.h"
#include "game/presentation/controls/TouchControlArea.h"
#include "game/characters/hero/Hero.h"

class Character;
class GameInput;
class Hero;

// Where the hero last stood on ground, and when.
struct GroundMemory
{
    static constexpr float kNever = -1000.0f;
    Ref<Character> character;
    RederEngine::Vector3 point;
    float time;

    void SetCharacter(Ref<Character> c);
    void Update();
    RederEngine::Vector3 FrontPoint();
};
REDER_VALUE_TYPE(GroundMemory);

class HeroControls final : public TouchControlArea
{
    REDER_CLASS(HeroControls, TouchControlArea);
    static constexpr int32_t kTouchLayoutSlot = 19;
    static constexpr int32_t kPadLayoutSlot = 41;
    static constexpr int32_t kMove = 2;
    static constexpr int32_t kAction2 = 4;
    static constexpr int32_t kAction3 = 6;
    static constexpr int32_t kAim = 7;
    static constexpr int32_t kAction2Refused = 8;
    static constexpr int32_t kNotTaken = 0;
    static constexpr int32_t kUsed = 1;
    static constexpr int32_t kTaken = 2;
    static constexpr float kAimWindow = 0.25f;
    static constexpr float kNoRequest = -10000.0f;
    static constexpr int32_t kProbeLayers = 0x80001;

    // One frame of the player's input as the area's layer answers it.
    struct FrameInput
    {
        float horizontal;
        float vertical;
        bool hasMoveVector;
        RederEngine::Vector2 moveVector;
        bool action2;
        bool action3;
        int32_t mode;
    };

    void ctor();
    void Awake() override;
    void Start();
    void Update();
    void FixedUpdate();
    // The frame update on given input.
    void Step(const FrameInput& frame);

    bool get_Enabled() override { return get_enabled(); }
    void set_Enabled(bool value) override;
    void set_ControlsVisible(bool value) override;
    void set_ControlsOpaque(bool value) override;
    void set_AllowedActions(int32_t mask) override;
    void OnControlsStateChanged() override;
    void OnActionsChanged() override;

    bool Attack();
    bool Special();
    void OnAim(RederEngine::Vector2 direction, int32_t flags);
    void SelectLayout(int32_t index);
    Ref<ControlSchemeBase> get_CurrentLayout() { return current; }
    void ShowChoice(Ref<System::Array<ChoiceItem>> items, Ref<System::ActionOf<int32_t>> onPress, Ref<System::ActionOf<int32_t>> onRelease);
    void HideChoice();
    // Makes the director's mode component, the hero's control area, the display of the level's
    // choice prompts (ChoicePrompt); the game's assembly calls it.
    static void ShowChoicePrompts();
    int32_t Dispatch(bool fromController);

    Ref<System::Array<ControlSchemeBase>> layouts;
    Ref<ControlSchemeBase> current;
    RederEngine::Vector2 aim;
    float aimRequestedAt;
    bool aimFromController;
    Ref<GameInput> input;
    bool stickArmed;
    RederEngine::Vector2 lastMove;
    bool touchMode;
    GroundMemory ground;

private:
    static bool ScreenIsOpen();
    void BuildLayouts();
    bool HasLayouts();
    // The layouts' steer rule, for content that has none: a jump button or a stick still aims.
    void SteerWithoutLayout(bool fromController, RederEngine::Vector2 v);
    void ShowLayout();
    void Refresh();
    void ApplyLayoutModes();
    RederEngine::Vector2 RequestAim(bool fire, bool fromController, RederEngine::Vector2 direction);
    bool TryAim();
    bool Resolve(Ref<Hero> hero);
    ProbeHit Probe(RederEngine::Vector3 start, RederEngine::Vector2 direction);
    ProbeHit ProbeAir(Ref<Hero> hero, RederEngine::Vector3 air);
    bool SendAction(int32_t type);
};
