// The game's one place for buttons, axes and directions. The class-wide queries merge the engine's
// input-manager buttons and axes, a few fixed keys and the controller kit's active device, and
// follow which kind of device the player used last (the input Mode). Instances are input layers:
// the highest Level among the listed layers is the active level, and a layer below it is blocked
// and answers neutral values.
#pragma once
#include "api/core/GameObject.h"
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Vector2.h"
#include "api/core/math/Vector3.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedObject.h"

namespace InControl
{
class InputDevice;
}

class GameInput final : public System::Object
{
    REDER_CLASS(GameInput, System::Object);
    static constexpr int32_t kLeftShift = 304;
    static constexpr int32_t kRightShift = 303;
    static constexpr int32_t kRightArrow = 275;
    static constexpr int32_t kLeftArrow = 276;
    static constexpr int32_t kEscape = 27;
    // The keyboard's talk key: the third action, which the pad has as a button and the engine's
    // default buttons lack.
    static constexpr int32_t kActionThreeKey = 101; // E
    // Input modes, one bit each.
    static constexpr int32_t kModeNone = 1;
    static constexpr int32_t kModeKeyboard = 2;
    static constexpr int32_t kModeController = 4;
    static constexpr int32_t kModeTouch = 16;
    static constexpr int32_t kModeMouse = 32;
    // Directions.
    static constexpr int32_t kUp = 0;
    static constexpr int32_t kDown = 1;
    static constexpr int32_t kLeft = 2;
    static constexpr int32_t kRight = 3;
    static constexpr int32_t kNoDirection = 4;
    // deviceState
    static constexpr int32_t kNoDeviceChange = 0;
    static constexpr int32_t kDetachPending = 1;
    static constexpr int32_t kAttachPending = 2;
    static constexpr int32_t kAttachHandled = 3;

    struct Statics
    {
        bool initialised;
        int32_t JoystickCount;
        int32_t deviceState;
        bool PauseDisabled;
        int32_t PreviousMode;
        int32_t Mode;
        int32_t lastDirection;
        int32_t ActiveLevel;
        Ref<System::Collections::Generic::List<GameInput>> layers;
        Ref<RederEngine::GameObject> updaterObject;
        // The layer behind the class-wide SetLevel and GetLevel.
        Ref<GameInput> sharedLayer;
    };

    // The class-wide per-frame step (GameInputUpdater).
    static void Update();
    // What runs when the last controller goes away: the controller notice
    // (TrailKeeper::CheckControllers, which the game's assembly installs); nothing before.
    static void SetControllersGone(void (*notice)());

    static bool AnyKeyPressed();
    static float Horizontal();
    static float Vertical();
    static float ShoulderAxis();
    static bool LeftTriggerHeld();
    static bool RightTriggerHeld();
    static int32_t Direction();
    static int32_t DirectionChanged();
    // The jump button's push up under the configuration's single-button scheme, else the right stick.
    static RederEngine::Vector2 MoveVector();
    // The loaded configuration's single-button switch; off until one has loaded.
    static bool UsesSingleButton();
    static bool HasMoveVector();
    static bool Action2Pressed();
    static bool Action3Pressed();
    static bool LeftTriggerPressed();
    static bool LeftTriggerReleased();
    static bool RightTriggerPressed();
    static bool RightTriggerReleased();
    static bool PausePressed();
    static bool PauseButtonDown();
    static bool CommandPressed();
    static bool ConfirmPressed();
    static bool BackPressed();
    static int32_t get_Mode();
    static Ref<InControl::InputDevice> get_ActiveDevice();
    // The on-screen touch controls are not made in this configuration.
    static bool UseTouchControls() { return false; }

    // A class-wide layer for callers without one of their own (0 releases it).
    static void SetLevel(int32_t level);
    static int32_t GetLevel();

    // Layer forms: blocked layers answer false, 0, no direction or (0, 0).
    bool AnyButtonPressed() { return !IsBlocked() && AnyKeyPressed(); }
    float LayerHorizontal() { return IsBlocked() ? 0.0f : Horizontal(); }
    float LayerVertical() { return IsBlocked() ? 0.0f : Vertical(); }
    float LayerShoulderAxis() { return IsBlocked() ? 0.0f : ShoulderAxis(); }
    int32_t LayerDirection() { return IsBlocked() ? kNoDirection : Direction(); }
    int32_t GetDirectionStep() { return IsBlocked() ? kNoDirection : DirectionChanged(); }
    RederEngine::Vector2 LayerMoveVector() { return IsBlocked() ? RederEngine::Vector2{0.0f, 0.0f} : MoveVector(); }
    bool IsSecondaryPushed() { return !IsBlocked() && HasMoveVector(); }
    bool ActionPressed() { return !IsBlocked() && Action2Pressed(); }
    bool LayerAction3Pressed() { return !IsBlocked() && Action3Pressed(); }
    // A blocked layer reports the release of a press it saw once, through its latch.
    bool LayerLeftTriggerPressed();
    bool LayerLeftTriggerReleased();
    bool LayerRightTriggerPressed();
    bool LayerRightTriggerReleased();
    bool LayerPausePressed() { return !IsBlocked() && PausePressed(); }
    bool LayerPauseButtonDown() { return !IsBlocked() && PauseButtonDown(); }
    bool LayerCommandPressed() { return !IsBlocked() && CommandPressed(); }
    bool LayerConfirmPressed() { return !IsBlocked() && ConfirmPressed(); }
    bool LayerBackPressed() { return !IsBlocked() && BackPressed(); }
    RederEngine::Vector3 Tilt() { return {0.0f, 0.0f, 0.0f}; }

    int32_t get_Level() { return Level; }
    // A negative level raises ArgumentOutOfRangeException and changes nothing.
    void set_Level(int32_t level);
    void Release() { set_Level(0); }
    bool IsBlocked();
    bool IsActive();

    int32_t Level;
    bool leftTriggerLatch;
    bool rightTriggerLatch;

private:
    static Statics& State();
    static void Initialise(Statics& statics);
    static void EnsureUpdater(Statics& statics);
    static void SetMode(int32_t mode);
    static void OnDeviceAttached(Ref<InControl::InputDevice> device);
    static void OnDeviceDetached(Ref<InControl::InputDevice> device);
    static float AxisOr(const char* axisName, float fallback);
    static bool ButtonDownOr(const char* buttonName, bool flag);
    static bool ButtonUpOr(const char* buttonName, bool flag);
    static bool ButtonHeldOr(const char* buttonName, bool flag);
};

// Runs the class-wide input step every frame; lives on an object that survives scene loads.
class GameInputUpdater final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(GameInputUpdater, RederEngine::MonoBehaviour);
    void Update();
};
