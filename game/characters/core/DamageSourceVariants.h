// Damage sources tied to a character's state machine: a source whose kind depends on whether its
// character can be interrupted, one that also has its own damage and raises an event on each hit,
// and one whose character plays a reaction when it hits. Also a component holding one value.
#pragma once
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "game/characters/body/DamageSource.h"
#include "game/framework/kinds/ObjectKindTable.h"

class Character;

class PriorityKindSource : public DamageSource
{
    REDER_CLASS(PriorityKindSource, DamageSource);
    void ctor() { priority = 45; }
    // The kind while the character can be interrupted at `priority`, else `alternateKind`.
    int32_t get_Kind() override;
    void set_Kind(int32_t value) override { DamageSource::set_Kind(value); }

    int32_t alternateKind;
    int32_t priority;
    Ref<Character> character;
};

// (report, the report's kind) on every hit.
class HitKindHandler final : public DelegateOf<HitKindHandler, void(Ref<HitInfo>, int32_t)>
{
    REDER_CLASS(HitKindHandler, System::MulticastDelegate);
};

class EventKindSource final : public PriorityKindSource
{
    REDER_CLASS(EventKindSource, PriorityKindSource);
    void ctor();
    // A null report is refused (ArgumentNullException) before anything happens.
    void OnHit(Ref<HitInfo> report) override;
    float get_Damage() override { return damage; }
    void set_Damage(float value) override { damage = value; }

    Ref<HitKindHandler> hitEvent;
    float damage;
};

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
