#include "game/components/SoundEventElement.h"

#include "api/core/math/Mathf.h"
#include "engine/scripting/runtime/ManagedSort.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/audio/SoundKit.h"

void SoundEventElement::Start()
{
    System::ArrayBase::Sort(table);
    if (!target)
        target = get_gameObject();
    if (!AkSoundEngine::IsKnownObject(target))
        target->AddComponent<SoundKitObject>();
}

Ref<RederEngine::Transform> SoundEventElement::GetReferenceTransform(Ref<LevelSpace> space)
{
    if (target)
        return target->get_transform();
    return TargetedElement::ResolveTransform(this, space);
}

void SoundEventElement::AssignTarget(Ref<System::Object>, Ref<RederEngine::Component> component)
{
    target = component ? component->get_gameObject() : nullptr;
}

Ref<System::Object> SoundEventElement::OnInput(int32_t, Ref<System::Object> value)
{
    PostNumber(RederEngine::Mathf::RoundHalfEvenToInteger(Unbox<float>(value)));
    return nullptr;
}

void SoundEventElement::PostNumber(int32_t number)
{
    SoundEventEntry& probe = StaticsOf<SoundEventElement>().probe;
    probe.number = number;
    const int32_t at = System::ArrayBase::BinarySearch(table, probe);
    if (at < 0)
        return;
    AkSoundEngine::PostEvent((*table)[at].eventId, target);
}

REDER_VALUE_TYPE_BEGIN(SoundEventEntry, "", "SoundEventEntry")
    REDER_FIELD(number);
    REDER_FIELD(eventId);
REDER_VALUE_TYPE_END()

REDER_CLASS_BEGIN(SoundEventElement, "", "SoundEventElement")
    REDER_STATICS();
    REDER_STATIC_FIELD(probe);
    REDER_FIELD(table);
    REDER_FIELD(target);
    REDER_METHOD(Start);
    REDER_METHOD(GetReferenceTransform);
    REDER_METHOD(AssignTarget);
    REDER_METHOD(OnInput);
    REDER_METHOD(PostNumber);
REDER_CLASS_END()
