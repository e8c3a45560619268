// Test doubles of the level objects' interfaces, registered into the character world's assembly.
#pragma once
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "game/world/elements/LaunchPad.h"
#include "game/characters/creatures/WalkingCreature.h"
#include "api/core/math/Color.h"
#include "game/world/decoration/Placeable.h"

namespace CharacterTests
{
// Answers its set answer to every launch and counts the calls.
class LaunchProbe final : public RederEngine::MonoBehaviour, public ILaunchReceiver
{
    REDER_CLASS(LaunchProbe, RederEngine::MonoBehaviour);
    bool OnLaunch(Ref<LaunchPad>, bool kind, Ref<RederEngine::Collider2D>, float delay) override
    {
        ++calls;
        lastKind = kind;
        lastDelay = delay;
        return answer;
    }
    RederEngine::Vector3 get_Position() override { return position; }
    void set_Position(RederEngine::Vector3 value) override { position = value; }

    bool answer;
    bool lastKind;
    float lastDelay;
    int32_t calls;
    RederEngine::Vector3 position;
};

// Notes each walking update's change flag instead of walking.
class WalkerProbe final : public WalkingCreature
{
    REDER_CLASS(WalkerProbe, WalkingCreature);
    void UpdateIdle() override { ++idleUpdates; }
    void UpdateWalking(bool changed) override
    {
        ++walkUpdates;
        lastChanged = changed;
    }

    int32_t idleUpdates;
    int32_t walkUpdates;
    bool lastChanged;
};

// Answers its set answer; counts the preparations.
class GroundCheckProbe final : public RederEngine::MonoBehaviour, public IGroundCheck
{
    REDER_CLASS(GroundCheckProbe, RederEngine::MonoBehaviour);
    void PrepareCheck(bool wantGrounded) override { prepared += wantGrounded ? 1 : 0; }
    bool get_IsGroundedNow() override { return answer; }

    int32_t prepared;
    bool answer;
};

// A placeable visual: notes its preparation and colour.
class PlaceableProbe final : public RederEngine::MonoBehaviour, public IPlaceable
{
    REDER_CLASS(PlaceableProbe, RederEngine::MonoBehaviour);
    void Prepare() override { ++prepared; }
    Ref<RederEngine::Transform> get_Transform() override { return get_transform(); }
    RederEngine::Color GetColor() override { return colour; }
    void SetColor(RederEngine::Color value) override { colour = value; }

    int32_t prepared;
    RederEngine::Color colour;
};
} // namespace CharacterTests

void RegisterObjectTestClasses(ManagedAssemblyBuilder& assembly);
