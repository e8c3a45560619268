#include "game/world/pieces/ZoneWeightFader.h"
#include "game/world/pieces/VariantSwitch.h"

#include <string>
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ClassRegistration.h"

void WeightedZoneElement::Init()
{
    // One set of zones per transform: a second initialised element there is a level fault.
    for (const Ref<WeightedZoneElement>& other : *get_gameObject()->GetComponents<WeightedZoneElement>())
        if (other.Get() != this && other->active)
            ThrowNew<System::InvalidOperationException>(Str((std::string(GetManagedClass()->name) + " is already on this transform").c_str()));
    if (zones.Get() == nullptr)
        zones = System::Array<WeightedZone>::New(0);
    active = New<System::Collections::Generic::List<int32_t>>();
    for (int32_t i = 0; i < zones->get_Length(); ++i)
        if ((*zones)[i]->weight > kActiveWeight)
            active->Add(i);
}

void WeightedZoneElement::SetWeight(int32_t index, float weight)
{
    (*zones)[index]->weight = weight;
    const bool isActive = active->Contains(index);
    if (weight > kActiveWeight && !isActive)
        active->Add(index);
    else if (weight <= kActiveWeight && isActive)
        active->Remove(index);
}

void ZoneWeightFader::Init(Ref<RederEngine::GameObject> owner)
{
    WeightedZoneElement::Init();
    fades = New<System::Collections::Generic::List<WeightFade>>();
    Ref<VariantSwitch> variants = owner->GetComponent<VariantSwitch>();
    if (variants.Get() == nullptr)
        return;
    FadeTo(variants->get_Current(), 0.0f);
    variants->AddListener(VariantHandler::Bind(Ref<ZoneWeightFader>(this), &ZoneWeightFader::FadeTo));
}

void ZoneWeightFader::FadeTo(int32_t index, float length)
{
    if (active->get_Count() == 1 && (*active)[0] == index)
        return;
    startTime = RederEngine::Time::get_time();
    duration = length;
    fading = true;
    fades->Clear();
    fades->Add(WeightFade{GetWeight(index), 1.0f, index});
    for (int32_t i = 0; i < active->get_Count(); ++i)
    {
        const int32_t zone = (*active)[i];
        if (zone != index)
            fades->Add(WeightFade{GetWeight(zone), 0.0f, zone});
    }
}

void ZoneWeightFader::Update()
{
    if (!fading)
        return;
    // A fade without length (the start-up fade) arrives at once instead of dividing by 0.
    float t = duration > 0.0f ? (RederEngine::Time::get_time() - startTime) / duration : 1.0f;
    if (t >= 1.0f)
    {
        t = 1.0f;
        fading = false;
    }
    for (int32_t i = 0; i < fades->get_Count(); ++i)
    {
        const WeightFade fade = (*fades)[i];
        SetWeight(fade.index, fade.Evaluate(t));
    }
    MarkChanged();
}

REDER_CLASS_BEGIN(WeightedZone, "", "WeightedZone")
    REDER_FIELD(center);
    REDER_FIELD(size);
    REDER_FIELD(weight);
REDER_CLASS_END()

REDER_CLASS_BEGIN(WeightedZoneElement, "", "WeightedZoneElement")
    REDER_FIELD(zones);
    REDER_FIELD(active);
    REDER_FIELD(changeCount);
    REDER_METHOD(Init);
    REDER_METHOD(SetWeight);
    REDER_METHOD(GetWeight);
    REDER_METHOD(MarkChanged);
REDER_CLASS_END()

REDER_VALUE_TYPE_BEGIN(WeightFade, "", "WeightFade")
    REDER_FIELD(from);
    REDER_FIELD(to);
    REDER_FIELD(index);
    REDER_METHOD(Evaluate);
REDER_VALUE_TYPE_END()

REDER_CLASS_BEGIN(ZoneWeightFader, "", "ZoneWeightFader")
    REDER_FIELD(fades);
    REDER_FIELD(startTime);
    REDER_FIELD(duration);
    REDER_FIELD(fading);
    REDER_METHOD(Init);
    REDER_METHOD(FadeTo);
    REDER_METHOD(Update);
REDER_CLASS_END()
