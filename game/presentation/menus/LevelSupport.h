// The level's shared support values: one component per level, made on first use under the level
// root, that answers a float per key. Components that take support (SupportReceiver) receive it
// with the value of the key their sender names.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedArray.h"

class LevelRuntime;
class LevelSupport;

class SupportReceiver
{
    REDER_INTERFACE(SupportReceiver);
    virtual void ReceiveSupport(Ref<LevelSupport> support, float value) = 0;
};

class LevelSupport final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(LevelSupport, RederEngine::MonoBehaviour);
    static constexpr const char* kObjectName = "LevelSupport";
    // The level's support, made under its root the first time it is asked for.
    static Ref<LevelSupport> Of(const Ref<LevelRuntime>& level);
    // The value stored for the key; 0 when none is.
    float GetValue(int32_t key);
    void SetValue(int32_t key, float value);
    // Hands the value of the key to every support receiver on the target's object; answers
    // whether one took it.
    bool Send(const Ref<RederEngine::Component>& target, int32_t key);

    Ref<System::Array<int32_t>> keys;
    Ref<System::Array<float>> values;
};
