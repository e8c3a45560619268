// The hero's developer controls, read every frame while the tuning's developer-input flag is set.
#include <cmath>
#include "api/core/Input.h"
#include "api/core/Time.h"
#include "api/core/math/Vector2.h"
#include "api/physics2d/Rigidbody2D.h"
#include "game/characters/hero/Hero.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/session/interfaces/GameInput.h"
#include "game/session/interfaces/FloatingTextService.h"
#include "game/characters/body/HealthMeter.h"
#include "platform/linux/incontrol/InControl.h"
#include "game/session/levels/LevelFlow.h"
#include "game/characters/core/Character.h"
#include "game/characters/core/CreatureBehaviour.h"

using RederEngine::Input;
using RederEngine::Vector2;

namespace
{
constexpr int32_t kUpArrow = 273;
constexpr int32_t kDownArrow = 274;
constexpr int32_t kGodKey = 103; // G
constexpr int32_t kPreviousKey = 112; // P
constexpr int32_t kNextKey = 110;     // N
// The pad's left stick, by the controller kit's control numbers.
constexpr int32_t kLeftStickX = 301;
constexpr int32_t kLeftStickY = 302;
// The director's restart reason for developer jumps.
constexpr int32_t kDeveloperRestart = 9;
constexpr const char* kGodOnText = "God mode on";
constexpr const char* kGodOffText = "God mode off";
constexpr float kFlySpeed = 14.0f;
constexpr float kFlyGain = 8.0f;

Vector2 ArrowVector()
{
    Vector2 v = {0.0f, 0.0f};
    if (Input::GetKey(kUpArrow))
        v.y = 1.0f;
    if (Input::GetKey(kDownArrow))
        v.y -= 1.0f;
    if (Input::GetKey(GameInput::kRightArrow))
        v.x = 1.0f;
    if (Input::GetKey(GameInput::kLeftArrow))
        v.x -= 1.0f;
    Ref<InControl::InputDevice> pad = GameInput::get_ActiveDevice();
    v.x += pad->GetControl(kLeftStickX)->get_Value();
    v.y += pad->GetControl(kLeftStickY)->get_Value();
    return v;
}

bool PadHeld(int32_t control)
{
    return GameInput::get_ActiveDevice()->GetControl(control)->get_IsPressed();
}

void JumpInLevel(Hero::LevelJump jump)
{
    Ref<GameDirector> director = GameDirector::get_Instance();
    Ref<LevelFlow> flow = RederEngine::Object::OperatorBool(director) ? director->get_LevelFlow() : nullptr;
    if (jump == Hero::LevelJump::None || !flow || !flow->HasRuntime())
        return;
    switch (jump)
    {
    case Hero::LevelJump::LevelStart:
        flow->RestartFromStart(kDeveloperRestart);
        break;
    case Hero::LevelJump::LevelEnd:
        flow->RestartAhead(kDeveloperRestart);
        break;
    case Hero::LevelJump::PreviousCheckpoint:
        flow->PreviousCheckpoint(kDeveloperRestart);
        break;
    default:
        flow->NextCheckpoint(kDeveloperRestart);
        break;
    }
}

void ShowNotice(const char* text)
{
    FloatingTextService::Show(Str(text));
}
} // namespace

Hero::LevelJump Hero::ReadLevelJump(bool leftModifier, bool rightModifier)
{
    const bool previousKey = Input::GetKeyDown(kPreviousKey);
    const bool nextKey = Input::GetKeyDown(kNextKey);
    const bool leftBumper = PadHeld(InControl::InputControlType::LeftBumper);
    const bool rightBumper = PadHeld(InControl::InputControlType::RightBumper);
    if (leftModifier && (previousKey || leftBumper))
        return LevelJump::LevelStart;
    if ((leftModifier && nextKey) || (rightModifier && rightBumper))
        return LevelJump::LevelEnd;
    if (previousKey || leftBumper)
        return LevelJump::PreviousCheckpoint;
    if (nextKey || rightBumper)
        return LevelJump::NextCheckpoint;
    return LevelJump::None;
}

void Hero::ReadInput()
{
    const bool leftModifier = GameInput::LeftTriggerHeld();
    const bool rightModifier = GameInput::RightTriggerHeld();
    JumpInLevel(ReadLevelJump(leftModifier, rightModifier));
    if (leftModifier)
    {
        const Vector2 v = ArrowVector();
        const float length = std::sqrt(v.x * v.x + v.y * v.y);
        const Vector2 d = length > 0.0f ? Vector2{v.x / length, v.y / length} : Vector2{0.0f, 0.0f};
        Ref<RederEngine::Rigidbody2D> body = get_Body()->get_Body();
        const Vector2 velocity = body->get_velocity();
        body->AddForce({(kFlySpeed * d.x - velocity.x) * kFlyGain, (kFlySpeed * d.y + 1.0f - velocity.y) * kFlyGain},
                       RederEngine::ForceMode2D::Force);
    }
    const float now = RederEngine::Time::get_time();
    bool toggle = Input::GetKeyDown(kGodKey);
    if (now - lastGodToggleTime > 1.0f && leftModifier && rightModifier)
    {
        lastGodToggleTime = now;
        toggle = true;
    }
    if (toggle)
    {
        godMode = !godMode;
        ShowNotice(godMode ? kGodOnText : kGodOffText);
    }
    Ref<HealthMeter> health = get_Character()->health;
    if (godMode && std::nearbyint(health->get_value()) < std::nearbyint(health->get_max()))
        health->set_value(health->get_max());
}
