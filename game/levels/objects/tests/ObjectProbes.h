// Test doubles of the level objects' interfaces, registered into the character world's assembly.
#pragma once
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "game/levels/objects/LaunchPad.h"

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
} // namespace CharacterTests

void RegisterObjectTestClasses(ManagedAssemblyBuilder& assembly);
