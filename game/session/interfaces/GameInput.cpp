#include "game/session/interfaces/GameInput.h"
#include "game/services/input/PadRumble.h"

#include <algorithm>
#include <cmath>
#include "api/core/Application.h"
#include "api/core/Input.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/session/config/GameConfig.h"
#include "platform/linux/incontrol/InControl.h"

using RederEngine::Input;
using InControl::InputControlType;
using InControl::InputManager;

namespace
{
using ControllerNotice = void (*)();

ControllerNotice& ControllersGone()
{
    static ControllerNotice notice = nullptr;
    return notice;
}

const char* const kHorizontalAxis = "Horizontal";
const char* const kVerticalAxis = "Vertical";
const char* const kShoulderAxis = "Shoulder";
const char* const kJumpButton = "Jump";
const char* const kAction2Button = "Action2";
const char* const kAction3Button = "Action3";
const char* const kLeftTriggerButton = "LeftTrigger";
const char* const kRightTriggerButton = "RightTrigger";
const char* const kPauseButton = "Pause";
const char* const kConfirmButton = "Submit";

Ref<InControl::InputControl> Control(int32_t type)
{
    return InputManager::get_ActiveDevice()->GetControl(type);
}

int32_t JoystickNameCount()
{
    Ref<System::ArrayBase> names = static_cast<System::ArrayBase*>(Input::GetJoystickNames().Get());
    return names ? int32_t(names->get_Length()) : 0;
}
} // namespace

GameInput::Statics& GameInput::State()
{
    Statics& statics = StaticsOf<GameInput>();
    if (!statics.initialised)
        Initialise(statics);
    EnsureUpdater(statics);
    return statics;
}

void GameInput::Initialise(Statics& statics)
{
    statics.initialised = true;
    statics.PreviousMode = kModeNone;
    statics.Mode = kModeNone;
    statics.ActiveLevel = 0;
    statics.layers = New<System::Collections::Generic::List<GameInput>>();
    if (RederEngine::Application::get_isPlaying())
    {
        InputManager::Update();
        Ref<System::Collections::Generic::List<InControl::InputDevice>> devices = InputManager::get_Devices();
        for (int32_t i = 0; i < devices->get_Count(); ++i)
            OnDeviceAttached(devices->get_Item(i));
        InputManager::add_OnDeviceAttached(InControl::DeviceEventHandler::FromLambda(&GameInput::OnDeviceAttached));
        InputManager::add_OnDeviceDetached(InControl::DeviceEventHandler::FromLambda(&GameInput::OnDeviceDetached));
        statics.deviceState = devices->get_Count() > 0 ? kAttachPending : kNoDeviceChange;
    }
    statics.JoystickCount = JoystickNameCount();
}

void GameInput::EnsureUpdater(Statics& statics)
{
    // The step must run for the whole game, so its object outlives level loads and comes back if
    // something destroys it.
    if (RederEngine::Object::OperatorBool(statics.updaterObject))
        return;
    statics.updaterObject = New<RederEngine::GameObject>(Str("GameInputUpdater"));
    statics.updaterObject->AddComponent<InControl::InControlManager>();
    statics.updaterObject->AddComponent<GameInputUpdater>();
    RederEngine::Object::DontDestroyOnLoad(statics.updaterObject);
    PadRumble::Install();
}

void GameInput::OnDeviceAttached(Ref<InControl::InputDevice> device)
{
    StaticsOf<GameInput>().deviceState = kAttachPending;
    InputManager::set_ActiveDevice(device);
}

void GameInput::OnDeviceDetached(Ref<InControl::InputDevice>)
{
    if (InputManager::get_Devices()->get_Count() == 0)
        StaticsOf<GameInput>().deviceState = kDetachPending;
}

void GameInput::SetControllersGone(void (*notice)())
{
    ControllersGone() = notice;
}

void GameInput::Update()
{
    Statics& statics = State();
    InputManager::Update();
    bool attached = false, detached = false;
    if (statics.deviceState == kAttachPending)
    {
        statics.deviceState = kAttachHandled;
        attached = true;
    }
    else if (statics.deviceState == kDetachPending)
    {
        statics.deviceState = kNoDeviceChange;
        detached = true;
        // The last controller went away: the player hears of it.
        if (ControllersGone())
            ControllersGone()();
    }
    if (Input::GetMouseButton(0) || Input::GetMouseButton(1) || Input::GetMouseButton(2))
        return SetMode(kModeMouse);
    // Without a controller the null device stands in, and it was never used.
    Ref<InControl::InputDevice> device = InputManager::get_ActiveDevice();
    const bool recent = device->joystick != 0 && device->get_LastChangeTick() + 1 >= InputManager::get_CurrentTick();
    if (!recent && Input::get_anyKeyDown())
        return SetMode(kModeKeyboard);
    for (int32_t i = 0; i < Input::get_touchCount(); ++i)
        if (Input::GetTouch(i).get_type() == 0)
            return SetMode(kModeTouch);
    if (recent || attached)
        return SetMode(kModeController);
    if (detached && statics.Mode == kModeController)
        SetMode(statics.PreviousMode);
    if (const int32_t count = JoystickNameCount(); count != statics.JoystickCount)
    {
        if (Ref<InControl::InControlManager> manager = statics.updaterObject->GetComponent<InControl::InControlManager>();
            RederEngine::Object::OperatorBool(manager))
        {
            manager->set_enabled(false);
            manager->set_enabled(true);
        }
        statics.JoystickCount = count;
    }
}

void GameInput::SetMode(int32_t mode)
{
    Statics& statics = StaticsOf<GameInput>();
    if (mode == statics.Mode)
        return;
    statics.PreviousMode = statics.Mode;
    statics.Mode = mode;
}

float GameInput::AxisOr(const char* axisName, float fallback)
{
    const float value = Input::GetAxisRaw(Str(axisName));
    return value != 0.0f ? value : fallback;
}

bool GameInput::ButtonDownOr(const char* buttonName, bool flag)
{
    return flag || Input::GetButtonDown(Str(buttonName));
}

bool GameInput::ButtonUpOr(const char* buttonName, bool flag)
{
    return flag || Input::GetButtonUp(Str(buttonName));
}

bool GameInput::ButtonHeldOr(const char* buttonName, bool flag)
{
    return flag || Input::GetButton(Str(buttonName));
}

bool GameInput::AnyKeyPressed()
{
    Ref<System::String> typed = Input::get_inputString();
    return (typed && typed->get_Length() > 0) || InputManager::get_ActiveDevice()->get_AnyButton()->get_WasPressed();
}

float GameInput::Horizontal()
{
    if (GameConfig::TriggerStopsMovement() && (LeftTriggerHeld() || RightTriggerHeld()))
        return 0.0f;
    return AxisOr(kHorizontalAxis, InputManager::get_ActiveDevice()->get_Direction()->get_X());
}

float GameInput::Vertical()
{
    if (GameConfig::TriggerStopsMovement() && (LeftTriggerHeld() || RightTriggerHeld()))
        return 0.0f;
    return AxisOr(kVerticalAxis, InputManager::get_ActiveDevice()->get_Direction()->get_Y());
}

float GameInput::ShoulderAxis()
{
    const float bumpers = (Control(InputControlType::LeftBumper)->get_IsPressed() ? -1.0f : 0.0f) +
                          (Control(InputControlType::RightBumper)->get_IsPressed() ? 1.0f : 0.0f);
    return AxisOr(kShoulderAxis, bumpers);
}

bool GameInput::LeftTriggerHeld()
{
    return Control(InputControlType::LeftTrigger)->get_IsPressed() || Input::GetKey(kLeftShift);
}

bool GameInput::RightTriggerHeld()
{
    return Control(InputControlType::RightTrigger)->get_IsPressed() || Input::GetKey(kRightShift);
}

int32_t GameInput::Direction()
{
    const float x = Horizontal(), y = Vertical();
    if (x * x + y * y < 0.16f)
        return kNoDirection;
    // Equal magnitudes take the vertical branch.
    if (std::abs(x) > std::abs(y))
        return x > 0.0f ? kRight : kLeft;
    return y > 0.0f ? kUp : kDown;
}

int32_t GameInput::DirectionChanged()
{
    const int32_t direction = Direction();
    int32_t& last = State().lastDirection;
    const int32_t previous = last;
    last = direction;
    return direction == previous ? kNoDirection : direction;
}

bool GameInput::UsesSingleButton()
{
    // Before the configuration has loaded nothing plays, so the stick aims.
    Ref<GameConfig> config = StaticsOf<GameConfig>().instance;
    return config.Get() != nullptr && config->IsSingleDirection();
}

RederEngine::Vector2 GameInput::MoveVector()
{
    if (UsesSingleButton())
    {
        const bool jump = ButtonDownOr(kJumpButton, Control(InputControlType::Action1)->get_WasPressed());
        return {0.0f, jump ? 1.0f : 0.0f};
    }
    return {Control(InputControlType::RightStickX)->get_Value(), Control(InputControlType::RightStickY)->get_Value()};
}

bool GameInput::HasMoveVector()
{
    const RederEngine::Vector2 v = MoveVector();
    return v.x * v.x + v.y * v.y > 0.1f;
}

bool GameInput::Action2Pressed()
{
    return ButtonDownOr(kAction2Button, Control(InputControlType::Action2)->get_WasPressed());
}

bool GameInput::Action3Pressed()
{
    return ButtonDownOr(kAction3Button, Control(InputControlType::Action3)->get_WasPressed()) || Input::GetKeyDown(kActionThreeKey);
}

bool GameInput::LeftTriggerPressed()
{
    return ButtonDownOr(kLeftTriggerButton, Control(InputControlType::LeftTrigger)->get_WasPressed());
}

bool GameInput::LeftTriggerReleased()
{
    return ButtonUpOr(kLeftTriggerButton, Control(InputControlType::LeftTrigger)->get_WasReleased());
}

bool GameInput::RightTriggerPressed()
{
    return ButtonDownOr(kRightTriggerButton, Control(InputControlType::RightTrigger)->get_WasPressed());
}

bool GameInput::RightTriggerReleased()
{
    return ButtonUpOr(kRightTriggerButton, Control(InputControlType::RightTrigger)->get_WasReleased());
}

bool GameInput::PausePressed()
{
    if (State().PauseDisabled)
        return false;
    // Escape is the keyboard's pause key beside the engine's pause button, which the engine's
    // default buttons lack.
    return ButtonDownOr(kPauseButton, CommandPressed()) || Input::GetKeyDown(kEscape);
}

bool GameInput::PauseButtonDown()
{
    return Input::GetButtonDown(Str(kPauseButton));
}

bool GameInput::CommandPressed()
{
    Ref<InControl::InputDevice> device = InputManager::get_ActiveDevice();
    return device->get_IsActive() && device->get_Command()->get_WasPressed();
}

bool GameInput::ConfirmPressed()
{
    return ButtonDownOr(kConfirmButton, CommandPressed());
}

bool GameInput::BackPressed()
{
    // Escape is the keyboard's back key; the engine's pause button is the rest.
    return ButtonDownOr(kPauseButton, CommandPressed() || Control(InputControlType::Action2)->get_WasPressed()) || Input::GetKeyDown(kEscape);
}

int32_t GameInput::get_Mode()
{
    return State().Mode;
}

Ref<InControl::InputDevice> GameInput::get_ActiveDevice()
{
    return InputManager::get_ActiveDevice();
}

void GameInput::SetLevel(int32_t level)
{
    Ref<GameInput>& shared = State().sharedLayer;
    if (!shared)
        shared = New<GameInput>();
    shared->set_Level(level);
}

int32_t GameInput::GetLevel()
{
    Ref<GameInput> shared = State().sharedLayer;
    return shared ? shared->Level : 0;
}

bool GameInput::LayerLeftTriggerPressed()
{
    if (IsBlocked())
        return false;
    leftTriggerLatch = LeftTriggerPressed();
    return leftTriggerLatch;
}

bool GameInput::LayerLeftTriggerReleased()
{
    const bool latched = leftTriggerLatch;
    leftTriggerLatch = false;
    if (IsBlocked())
        return latched;
    return latched && LeftTriggerReleased();
}

bool GameInput::LayerRightTriggerPressed()
{
    if (IsBlocked())
        return false;
    rightTriggerLatch = RightTriggerPressed();
    return rightTriggerLatch;
}

bool GameInput::LayerRightTriggerReleased()
{
    const bool latched = rightTriggerLatch;
    rightTriggerLatch = false;
    if (IsBlocked())
        return latched;
    return latched && RightTriggerReleased();
}

void GameInput::set_Level(int32_t level)
{
    Statics& statics = State();
    if (level >= Level)
    {
        if (level == Level)
            return;
        if (Level == 0)
            statics.layers->Add(this);
        Level = level;
        if (statics.ActiveLevel < level)
            statics.ActiveLevel = level;
        return;
    }
    if (level < 0)
        ThrowNew<System::ArgumentOutOfRangeException>(Str("GameInput.Level must be 0 or more"));
    Level = level;
    if (level == 0)
        statics.layers->Remove(this);
    statics.ActiveLevel = 0;
    for (int32_t i = 0; i < statics.layers->get_Count(); ++i)
        statics.ActiveLevel = std::max(statics.ActiveLevel, statics.layers->get_Item(i)->Level);
}

bool GameInput::IsBlocked()
{
    return Level < State().ActiveLevel;
}

bool GameInput::IsActive()
{
    return Level >= State().ActiveLevel;
}

void GameInputUpdater::Update()
{
    GameInput::Update();
}

REDER_CLASS_BEGIN(GameInput, "", "GameInput")
    REDER_STATICS();
    REDER_STATIC_FIELD(initialised);
    REDER_STATIC_FIELD(JoystickCount);
    REDER_STATIC_FIELD(deviceState);
    REDER_STATIC_FIELD(PauseDisabled);
    REDER_STATIC_FIELD(PreviousMode);
    REDER_STATIC_FIELD(Mode);
    REDER_STATIC_FIELD(lastDirection);
    REDER_STATIC_FIELD(ActiveLevel);
    REDER_STATIC_FIELD(layers);
    REDER_STATIC_FIELD(updaterObject);
    REDER_STATIC_FIELD(sharedLayer);
    REDER_CONSTRUCTOR(void());
    REDER_FIELD(Level);
    REDER_FIELD_ACCESS(leftTriggerLatch, kFieldPrivate);
    REDER_FIELD_ACCESS(rightTriggerLatch, kFieldPrivate);
    REDER_METHOD(Update);
    REDER_METHOD(AnyKeyPressed);
    REDER_METHOD(Horizontal);
    REDER_METHOD(Vertical);
    REDER_METHOD(ShoulderAxis);
    REDER_METHOD(LeftTriggerHeld);
    REDER_METHOD(RightTriggerHeld);
    REDER_METHOD(Direction);
    REDER_METHOD(DirectionChanged);
    REDER_METHOD(MoveVector);
    REDER_METHOD(UsesSingleButton);
    REDER_METHOD(HasMoveVector);
    REDER_METHOD(Action2Pressed);
    REDER_METHOD(Action3Pressed);
    REDER_METHOD(LeftTriggerPressed);
    REDER_METHOD(LeftTriggerReleased);
    REDER_METHOD(RightTriggerPressed);
    REDER_METHOD(RightTriggerReleased);
    REDER_METHOD(PausePressed);
    REDER_METHOD(PauseButtonDown);
    REDER_METHOD(CommandPressed);
    REDER_METHOD(ConfirmPressed);
    REDER_METHOD(BackPressed);
    REDER_METHOD(get_Mode);
    REDER_METHOD(get_ActiveDevice);
    REDER_METHOD(UseTouchControls);
    REDER_METHOD(SetLevel);
    REDER_METHOD(GetLevel);
    REDER_METHOD(AnyButtonPressed);
    REDER_METHOD(LayerHorizontal);
    REDER_METHOD(LayerVertical);
    REDER_METHOD(LayerShoulderAxis);
    REDER_METHOD(LayerDirection);
    REDER_METHOD(GetDirectionStep);
    REDER_METHOD(LayerMoveVector);
    REDER_METHOD(IsSecondaryPushed);
    REDER_METHOD(ActionPressed);
    REDER_METHOD(LayerAction3Pressed);
    REDER_METHOD(LayerLeftTriggerPressed);
    REDER_METHOD(LayerLeftTriggerReleased);
    REDER_METHOD(LayerRightTriggerPressed);
    REDER_METHOD(LayerRightTriggerReleased);
    REDER_METHOD(LayerPausePressed);
    REDER_METHOD(LayerPauseButtonDown);
    REDER_METHOD(LayerCommandPressed);
    REDER_METHOD(LayerConfirmPressed);
    REDER_METHOD(LayerBackPressed);
    REDER_METHOD(Tilt);
    REDER_METHOD(get_Level);
    REDER_METHOD(set_Level);
    REDER_METHOD(Release);
    REDER_METHOD(IsBlocked);
    REDER_METHOD(IsActive);
REDER_CLASS_END()

REDER_CLASS_BEGIN(GameInputUpdater, "", "GameInputUpdater")
    REDER_METHOD(Update);
REDER_CLASS_END()
