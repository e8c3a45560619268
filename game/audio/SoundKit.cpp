#include "game/audio/SoundKit.h"

#include "game/StandInCalls.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedStatics.h"

namespace
{
AkSoundEngine::Statics& SoundKitStatics()
{
    AkSoundEngine::Statics& statics = StaticsOf<AkSoundEngine>();
    if (statics.known.Get() == nullptr)
    {
        statics.known = New<System::Collections::Generic::List<RederEngine::GameObject>>();
        statics.postedEvents = New<System::Collections::Generic::List<uint32_t>>();
        statics.postedOn = New<System::Collections::Generic::List<RederEngine::GameObject>>();
    }
    return statics;
}
} // namespace

uint32_t AkSoundEngine::PostEvent(uint32_t eventId, Ref<RederEngine::GameObject> gameObject)
{
    if (gameObject)
        RegisterObject(gameObject);
    Statics& statics = SoundKitStatics();
    statics.postedEvents->Add(eventId);
    statics.postedOn->Add(gameObject);
    return static_cast<uint32_t>(statics.postedEvents->get_Count());
}

bool AkSoundEngine::IsKnownObject(Ref<RederEngine::GameObject> gameObject)
{
    Statics& statics = SoundKitStatics();
    for (int32_t i = 0; i < statics.known->get_Count(); ++i)
        if ((*statics.known)[i].Get() == gameObject.Get())
            return true;
    return false;
}

void AkSoundEngine::RegisterObject(Ref<RederEngine::GameObject> gameObject)
{
    if (!IsKnownObject(gameObject))
        SoundKitStatics().known->Add(gameObject);
}

void SoundKitObject::Awake()
{
    AkSoundEngine::RegisterObject(get_gameObject());
}

void AkSoundEngine::SetGameParameter(Ref<System::String> name, float value)
{
    StandInCalls::Note("AkSoundEngine.SetGameParameter " + name->ToUtf8() + " " + std::to_string(int(value)));
}

REDER_CLASS_BEGIN(AkSoundEngine, "", "AkSoundEngine")
    REDER_METHOD(SetGameParameter);
    REDER_STATICS();
    REDER_STATIC_FIELD(known);
    REDER_STATIC_FIELD(postedEvents);
    REDER_STATIC_FIELD(postedOn);
    REDER_METHOD(PostEvent);
    REDER_METHOD(IsKnownObject);
    REDER_METHOD(RegisterObject);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SoundKitObject, "", "SoundKitObject")
    REDER_METHOD(Awake);
REDER_CLASS_END()
