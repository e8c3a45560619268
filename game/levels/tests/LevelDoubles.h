// Doubles for the level runtime's tests.
#pragma once
#include "game/levels/LevelRuntime.h"
#include "game/levels/LevelStateRegistry.h"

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
} // namespace CharacterTests
