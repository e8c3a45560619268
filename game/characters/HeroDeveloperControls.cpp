// The hero's developer controls, read every frame while the tuning's developer-input flag is set.
#include <cmath>
#include "api/core/Input.h"
#include "api/core/Time.h"
#include "api/core/math/Vector2.h"
#include "api/physics2d/Rigidbody2D.h"
#include "game/characters/Character.h"
#include "game/characters/CreatureBehaviour.h"
#include "game/characters/Hero.h"
#include "game/input/GameInput.h"
#include "game/levels/mechanics/HealthMeter.h"

using RederEngine::Input;
using RederEngine::Vector2;

namespace
{
constexpr int32_t kRightShift = 303;
constexpr int32_t kUpArrow = 273;
constexpr int32_t kDownArrow = 274;
constexpr int32_t kGodKey = 103; // G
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
    return v;
}
} // namespace

void Hero::ReadInput()
{
    const bool leftModifier = GameInput::LeftTriggerHeld();
    const bool rightModifier = Input::GetKey(kRightShift);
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
        godMode = !godMode;
    Ref<HealthMeter> health = get_Character()->health;
    if (godMode && std::nearbyint(health->get_value()) < std::nearbyint(health->get_max()))
        health->set_value(health->get_max());
}
