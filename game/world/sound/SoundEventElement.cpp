#include "game/world/sound/SoundEventElement.h"

#include "api/core/Time.h"
#include "api/core/math/Mathf.h"
#include "api/core/math/Vector3.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/ManagedSort.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/services/audio/SoundKit.h"
#include "game/world/level/LevelRuntime.h"

void SoundEventElement::ctor()
{
    initialInput = -1;
    postFromFrame = -1.0f;
}

void SoundEventElement::Start()
{
    if (!table)
        return;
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

void SoundEventElement::StartInLevel(Ref<LevelRuntime> runtime)
{
    PointElement::StartInLevel(runtime);
    if (table)
        return;
    Ref<RederEngine::GameObject> object = New<RederEngine::GameObject>(Str("sound emitter"));
    emitter = object->AddComponent<SoundKitObject>();
    Ref<RederEngine::Transform> transform = object->get_transform();
    transform->SetParent(GetReferenceTransform(runtime), false);
    transform->set_localPosition({pointX, pointY, 0.0f});
    transform->set_localRotation(get_Rotation());
    if (initialInput >= 0)
        OnIndexedInput(initialInput, nullptr, false);
    postFromFrame += static_cast<float>(RederEngine::Time::get_renderedFrameCount());
}

void SoundEventElement::OnDestroy()
{
    if (RederEngine::Object::OperatorBool(emitter))
        AkSoundEngine::StopAll(emitter->get_gameObject());
}

Ref<System::Object> SoundEventElement::OnIndexedInput(int32_t inputId, Ref<System::Object> value, bool gated)
{
    if (inputId == kStopInput)
    {
        if (playingId != 0)
            AkSoundEngine::StopPlayingID(playingId);
        playingId = 0;
        return nullptr;
    }
    if (inputId == kMoveInput)
    {
        emitter->get_transform()->set_position(Unbox<RederEngine::Vector3>(value));
        return nullptr;
    }
    if (gated && postFromFrame > static_cast<float>(RederEngine::Time::get_renderedFrameCount()))
        return nullptr;
    playingId = AkSoundEngine::PostEvent((*eventIds)[inputId], emitter->get_gameObject());
    return Box(playingId);
}

Ref<System::Object> SoundEventElement::OnInput(int32_t inputId, Ref<System::Object> value)
{
    if (!table)
        return OnIndexedInput(inputId, value, true);
    PostNumber(RederEngine::Mathf::RoundHalfEvenToInteger(Unbox<float>(value)));
    return nullptr;
}

void SoundEventElement::PostFor(Ref<System::Object>, Ref<LevelElement> source)
{
    PostNumber(source->get_ClassNumber());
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
    REDER_FIELD(eventIds);
    REDER_FIELD(emitter);
    REDER_FIELD(initialInput);
    REDER_FIELD(playingId);
    REDER_FIELD(postFromFrame);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Start);
    REDER_METHOD(StartInLevel);
    REDER_METHOD(OnDestroy);
    REDER_METHOD(GetReferenceTransform);
    REDER_METHOD(AssignTarget);
    REDER_METHOD(OnInput);
    REDER_METHOD(PostNumber);
    REDER_METHOD(PostFor);
REDER_CLASS_END()
