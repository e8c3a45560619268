// The base of harmful objects, whose kind the hurt states check against the victim's, and the
// interface of objects that take damage reports from contact relays.
#pragma once
#include "api/core/MonoBehaviour.h"

class HitInfo;

// A harmful object: its kind decides whom it may hurt.
class DamageSource : public RederEngine::MonoBehaviour
{
    REDER_CLASS(DamageSource, RederEngine::MonoBehaviour);
    // Variants answer another kind while their character is busy.
    virtual int32_t get_Kind() { return kind; }
    virtual void set_Kind(int32_t value) { kind = value; }
    virtual float get_Damage() { return 1.0f; }
    virtual void set_Damage(float) {}
    // The victim's report when this source hurt it.
    virtual void OnHit(Ref<HitInfo>) {}

    int32_t kind;
};

class IDamageReceiver
{
    REDER_INTERFACE(IDamageReceiver);
    virtual void OnDamageSourceGone(Ref<System::Object> source) = 0;
    virtual void ReportDamage(Ref<System::Object> source, float amount) = 0;
};
