#include "game/audio/SoundKit.h"

#include "engine/audio/banks/bindings/SoundEngineABI.h"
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

int32_t AkSoundEngine::LoadBank(Ref<System::String> name, uint32_t& bankID)
{
    return InternalCall<icall::AkSoundEngine_LoadBank>()({name.Get()}, &bankID);
}

int32_t AkSoundEngine::UnloadBank(Ref<System::String> name)
{
    return InternalCall<icall::AkSoundEngine_UnloadBank>()({name.Get()});
}

bool AkSoundEngine::GetBankContents(uint32_t bankID, int32_t& objects, int32_t& media)
{
    return InternalCall<icall::AkSoundEngine_GetBankContents>()(bankID, &objects, &media);
}

REDER_CLASS_BEGIN(AkSoundEngine, "", "AkSoundEngine")
    REDER_METHOD(SetGameParameter);
    REDER_METHOD(LoadBank);
    REDER_METHOD(UnloadBank);
    REDER_METHOD(GetBankContents);
    REDER_INTERNAL_CALL_SITE(icall::AkSoundEngine_LoadBank);
    REDER_INTERNAL_CALL_SITE(icall::AkSoundEngine_UnloadBank);
    REDER_INTERNAL_CALL_SITE(icall::AkSoundEngine_GetBankContents);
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
