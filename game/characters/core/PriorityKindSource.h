#pragma once
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "game/characters/body/DamageSource.h"
#include "game/framework/kinds/HitInfo.h"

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
    // A null report fails with a null reference after the base hit.
    void OnHit(Ref<HitInfo> report) override;
    float get_Damage() override { return damage; }
    void set_Damage(float value) override { damage = value; }

    Ref<HitKindHandler> hitEvent;
    float damage;
};
