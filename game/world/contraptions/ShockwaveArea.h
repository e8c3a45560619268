#pragma once
#include "api/physics2d/Collider2D.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedDictionary.h"
#include "engine/scripting/runtime/ManagedHashSet.h"
#include "game/framework/pools/EffectPart.h"
#include "game/framework/pools/PrefabPool.h"
#include "game/framework/pools/PoolSlot.h"

class Character;

class ShockwaveStage final : public System::Object
{
    REDER_CLASS(ShockwaveStage, System::Object);
    Ref<RederEngine::Behaviour> trigger;
    float impulse;
};

// A body's knock-back in one activation; a spent record only marks the body as handled.
class PushRecord final : public System::Object
{
    REDER_CLASS(PushRecord, System::Object);
    static Ref<PushRecord> Make(float timeLeft, RederEngine::Vector2 velocity, Ref<PooledEffect> effect);
    static Ref<PushRecord> Spent() { return Make(-1.0f, {0.0f, 0.0f}, nullptr); }
    // Drives the body toward the push speed along the push; whether the push still runs.
    bool Update(Ref<RederEngine::Rigidbody2D> body, float forceScale);

    float timeLeft;
    RederEngine::Vector2 velocity;
    float speed;
    Ref<PooledEffect> effect;
};

class ShockwaveArea : public EffectPart
{
    REDER_CLASS(ShockwaveArea, EffectPart);
    void ctor();
    void FindBody();
    void Awake() { FindBody(); }
    void Start();
    void Init();
    void Activate();
    void ActivateAt(RederEngine::Vector3 position);
    void Play() override { Activate(); }
    bool IsPlaying() override { return get_enabled(); }
    RederEngine::Color GetColor() override { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    virtual void Push(Ref<RederEngine::Rigidbody2D> pushed, Ref<Character> character, RederEngine::Vector2 direction);
    void OnBodyEnter(Ref<RederEngine::Collider2D> collider);
    void OnTriggerEnter2D(Ref<RederEngine::Collider2D> collider) { OnBodyEnter(collider); }
    void Update();

    Ref<RederEngine::Rigidbody2D> body;
    Ref<System::Collections::Generic::Dictionary<RederEngine::Rigidbody2D, PushRecord>> pushes;
    float stageDuration;
    float elapsed;
    int32_t stageIndex;
    Ref<System::Array<ShockwaveStage>> stages;
    float pushDuration;
    float pushSpeed;
    float pushForce;
    float maxMass;
    Ref<PoolSlot> hitEffect;
    uint32_t kind;
};
