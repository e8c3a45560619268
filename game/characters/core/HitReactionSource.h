// A damage source that reacts to the victim's report, and a component holding one value.
#pragma once
#include "game/characters/body/DamageSource.h"
#include "game/framework/kinds/HitInfo.h"

class Character;

class HitReactionSource final : public DamageSource
{
    REDER_CLASS(HitReactionSource, DamageSource);
    void ctor() { damage = 1.0f; }
    void OnHit(Ref<HitInfo> report) override;
    float get_Damage() override { return damage; }
    void set_Damage(float value) override { damage = value; }

    Ref<Character> character;
    int32_t priority;
    int32_t reactionState;
    float damage;
};

class ValueSlotComponent final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ValueSlotComponent, RederEngine::MonoBehaviour);
    int32_t get_Value() const { return value; }
    void set_Value(int32_t newValue) { value = newValue; }
    void Idle() {}

    int32_t value;
};
