// What the hero reports when it is hurt: the cause, the damage parameters and the report's event.
#pragma once
#include "engine/scripting/runtime/ManagedDelegate.h"

class Hero;

struct DamageCause
{
    static constexpr const char* kText = "hero";
    int32_t kind;
    Ref<System::String> text;
    static DamageCause Make(int32_t kind);
};
REDER_VALUE_TYPE(DamageCause);

struct TakeDamageParams
{
    Ref<Hero> chr;
    DamageCause source;
    int32_t amount;
};
REDER_VALUE_TYPE(TakeDamageParams);

struct HeroHitReport
{
    static constexpr int32_t kHurt = 4;
    static constexpr int32_t kDied = 5;
    Ref<Hero> hero;
    int32_t kind;
    Ref<System::String> text;
    bool fatal;
    bool flag2;
    int32_t value;
};
REDER_VALUE_TYPE(HeroHitReport);

class HeroHitHandler final : public DelegateOf<HeroHitHandler, void(HeroHitReport)>
{
    REDER_CLASS(HeroHitHandler, System::MulticastDelegate);
};
