// Doubles for the level runtime's tests.
#pragma once
#include "game/characters/states/ClingState.h"
#include "game/characters/states/HoldState.h"
#include "game/session/levels/RunSnapshot.h"
#include "game/world/level/LevelStateRegistry.h"

namespace CharacterTests
{
// A level object that keeps one boxed value as its state and counts as a secret.
class StoredSwitch final : public System::Object, public IStatefulObject, public SecretItem
{
    REDER_CLASS(StoredSwitch, System::Object);
    Ref<System::Object> GetState() override { return value; }
    void SetState(Ref<System::Object> state) override { value = state; }
    int32_t get_SecretId() override { return id; }
    Ref<System::Object> value;
    int32_t id;
};

// A vehicle the hero can ride; it carries nothing itself, and its body is the one given.
class RideProbe final : public RederEngine::MonoBehaviour, public Holdable
{
    REDER_CLASS(RideProbe, RederEngine::MonoBehaviour);
    Ref<RederEngine::Rigidbody2D> GetBody() override { return body; }
    RederEngine::Vector3 GetAttachOffset() override { return {}; }
    RederEngine::Vector3 GetDetachOffset() override { return {}; }
    Ref<RederEngine::Transform> GetHoldTransform() override { return get_transform(); }
    bool TryGrab(Ref<HoldState>, Ref<HoldReleaseHandler>) override { return false; }
    void Release() override {}
    void SetAxis(int32_t, float) override {}
    bool SetMode(int32_t) override { return false; }
    Ref<RederEngine::Rigidbody2D> body;
};
} // namespace CharacterTests
