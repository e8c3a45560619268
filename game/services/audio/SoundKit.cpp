#include "game/services/audio/SoundKit.h"

#include <cstdio>
#include <string>
#include "api/core/Time.h"
#include "engine/audio/banks/bindings/SoundEngineABI.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedStatics.h"

using System::Collections::Generic::Dictionary;
using System::Collections::Generic::List;

namespace
{
AkSoundEngine::Statics& SoundKitStatics()
{
    AkSoundEngine::Statics& statics = StaticsOf<AkSoundEngine>();
    if (statics.known.Get() == nullptr)
        statics.known = New<List<RederEngine::GameObject>>();
    if (statics.postedEvents.Get() == nullptr)
        statics.postedEvents = New<List<uint32_t>>();
    if (statics.postedOn.Get() == nullptr)
        statics.postedOn = New<List<RederEngine::GameObject>>();
    if (statics.log.Get() == nullptr)
        statics.log = New<List<System::String>>();
    if (statics.results.Get() == nullptr)
        statics.results = New<Dictionary<System::String, int32_t>>();
    if (statics.bankCounts.Get() == nullptr)
        statics.bankCounts = New<Dictionary<System::String, int32_t>>();
    return statics;
}

std::string Text(const Ref<System::String>& text)
{
    return text ? text->ToUtf8() : "null";
}

std::string Vector(RederEngine::Vector3 v)
{
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%g,%g,%g", double(v.x), double(v.y), double(v.z));
    return buffer;
}

uint32_t NextPlayingId()
{
    return ++SoundKitStatics().lastPlayingId;
}

std::string NameOf(const Ref<RederEngine::GameObject>& gameObject)
{
    if (gameObject.Get() == nullptr)
        return "global";
    if (!RederEngine::Object::OperatorBool(gameObject))
        return "destroyed";
    return Text(gameObject->get_name());
}

// The kit knows a game object by its instance ID; 0 is none (global, or destroyed).
uint64_t SoundKitID(const Ref<RederEngine::GameObject>& gameObject)
{
    if (gameObject.Get() == nullptr || !RederEngine::Object::OperatorBool(gameObject))
        return 0;
    return uint64_t(uint32_t(gameObject->GetInstanceID()));
}

// The kit's name for every game object at once: global switches and game parameters.
constexpr uint64_t kEveryGameObject = ~uint64_t(0);

// Keeps "FRAME CALL ARGS"; the call's result code.
int32_t Record(const std::string& call, const std::string& arguments)
{
    AkSoundEngine::Statics& statics = SoundKitStatics();
    if (statics.log->get_Count() >= AkSoundEngine::kLogLimit)
    {
        Ref<List<System::String>> kept = New<List<System::String>>();
        for (int32_t i = AkSoundEngine::kLogLimit / 2; i < statics.log->get_Count(); ++i)
            kept->Add((*statics.log)[i]);
        statics.log = kept;
    }
    const std::string line = std::to_string(RederEngine::Time::get_renderedFrameCount()) + " " + call + (arguments.empty() ? "" : " ") + arguments;
    statics.log->Add(Str(line.c_str()));
    int32_t code = AkSoundEngine::kSuccess;
    if (!statics.results->TryGetValue(Str(call.c_str()), code))
        code = AkSoundEngine::kSuccess;
    return code;
}
} // namespace

uint32_t SoundKitNameID(const std::string& name)
{
    uint32_t hash = 2166136261u;
    for (char c : name)
        hash = (hash * 16777619u) ^ uint8_t(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return hash;
}

uint32_t AkSoundEngine::PostEvent(uint32_t eventId, Ref<RederEngine::GameObject> gameObject)
{
    if (gameObject)
        RegisterObject(gameObject);
    Statics& statics = SoundKitStatics();
    statics.postedEvents->Add(eventId);
    statics.postedOn->Add(gameObject);
    const uint32_t playingId = NextPlayingId();
    Record("PostEvent", std::to_string(eventId) + " " + NameOf(gameObject) + " " + std::to_string(playingId));
    InternalCall<icall::AkSoundEngine_PostEvent>()(eventId, SoundKitID(gameObject), playingId);
    return playingId;
}

uint32_t AkSoundEngine::PostEvent(Ref<System::String> eventName, Ref<RederEngine::GameObject> gameObject)
{
    if (gameObject)
        RegisterObject(gameObject);
    const uint32_t playingId = NextPlayingId();
    Record("PostEvent", Text(eventName) + " " + NameOf(gameObject) + " " + std::to_string(playingId));
    if (eventName)
        InternalCall<icall::AkSoundEngine_PostEvent>()(SoundKitNameID(eventName->ToUtf8()), SoundKitID(gameObject), playingId);
    return playingId;
}

int32_t AkSoundEngine::StopPlayingID(uint32_t playingId)
{
    const int32_t code = Record("StopPlayingID", std::to_string(playingId));
    InternalCall<icall::AkSoundEngine_StopPlayingID>()(playingId);
    return code;
}

int32_t AkSoundEngine::StopAll(Ref<RederEngine::GameObject> gameObject)
{
    const int32_t code = Record("StopAll", NameOf(gameObject));
    // Without an object every voice stops; a destroyed one has none the kit could name.
    if (gameObject.Get() == nullptr)
        InternalCall<icall::AkSoundEngine_StopAll>()(~uint64_t(0));
    else if (RederEngine::Object::OperatorBool(gameObject))
        InternalCall<icall::AkSoundEngine_StopAll>()(SoundKitID(gameObject));
    return code;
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
    if (IsKnownObject(gameObject))
        return;
    SoundKitStatics().known->Add(gameObject);
    if (SoundKitID(gameObject) != 0)
        InternalCall<icall::AkSoundEngine_RegisterGameObj>()(SoundKitID(gameObject), {gameObject->get_name().Get()});
}

int32_t AkSoundEngine::RegisterGameObj(Ref<RederEngine::GameObject> gameObject, Ref<System::String> name)
{
    const int32_t code = Record("RegisterGameObj", NameOf(gameObject) + " " + Text(name));
    if (code != kSuccess)
        return code;
    if (!IsKnownObject(gameObject))
        SoundKitStatics().known->Add(gameObject);
    if (SoundKitID(gameObject) == 0)
        return kFail;
    return InternalCall<icall::AkSoundEngine_RegisterGameObj>()(SoundKitID(gameObject), {name.Get()});
}

int32_t AkSoundEngine::UnregisterGameObj(Ref<RederEngine::GameObject> gameObject)
{
    SoundKitStatics().known->Remove(gameObject);
    const int32_t code = Record("UnregisterGameObj", NameOf(gameObject));
    return code == kSuccess ? InternalCall<icall::AkSoundEngine_UnregisterGameObj>()(SoundKitID(gameObject)) : code;
}

int32_t AkSoundEngine::SetObjectPosition(Ref<RederEngine::GameObject> gameObject, RederEngine::Vector3 position, RederEngine::Vector3 front,
                                         RederEngine::Vector3 top)
{
    const int32_t code = Record("SetObjectPosition", NameOf(gameObject) + " " + Vector(position) + " " + Vector(front) + " " + Vector(top));
    if (code != kSuccess)
        return code;
    const float transform[9] = {position.x, position.y, position.z, front.x, front.y, front.z, top.x, top.y, top.z};
    return InternalCall<icall::AkSoundEngine_SetPosition>()(SoundKitID(gameObject), transform);
}

namespace
{
// Without an object the switch is the global one; an object is registered with the kit first.
int32_t SwitchInKit(uint32_t group, uint32_t state, const Ref<RederEngine::GameObject>& gameObject)
{
    uint64_t id = kEveryGameObject;
    if (gameObject.Get() != nullptr)
    {
        AkSoundEngine::RegisterObject(gameObject);
        id = SoundKitID(gameObject);
    }
    return InternalCall<icall::AkSoundEngine_SetSwitch>()(group, state, id);
}
} // namespace

int32_t AkSoundEngine::SetSwitch(Ref<System::String> group, Ref<System::String> state, Ref<RederEngine::GameObject> gameObject)
{
    const int32_t code = Record("SetSwitch", Text(group) + " " + Text(state) + " " + NameOf(gameObject));
    if (code != kSuccess || !group || !state)
        return code;
    return SwitchInKit(SoundKitNameID(group->ToUtf8()), SoundKitNameID(state->ToUtf8()), gameObject);
}

int32_t AkSoundEngine::SetSwitch(uint32_t group, uint32_t state, Ref<RederEngine::GameObject> gameObject)
{
    const int32_t code = Record("SetSwitch", std::to_string(group) + " " + std::to_string(state) + " " + NameOf(gameObject));
    return code == kSuccess ? SwitchInKit(group, state, gameObject) : code;
}

void AkSoundEngine::SetGameParameter(Ref<System::String> name, float value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", double(value));
    if (Record("SetRTPCValue", Text(name) + " " + buffer) == kSuccess && name)
        InternalCall<icall::AkSoundEngine_SetRTPCValue>()(SoundKitNameID(name->ToUtf8()), value, kEveryGameObject);
}

int32_t AkSoundEngine::LoadFilePackage(Ref<System::String> name, uint32_t& packageId)
{
    packageId = 0;
    const int32_t code = Record("LoadFilePackage", Text(name));
    return code == kSuccess ? InternalCall<icall::AkSoundEngine_LoadFilePackage>()({name.Get()}, &packageId) : code;
}

int32_t AkSoundEngine::UnloadAllFilePackages()
{
    const int32_t code = Record("UnloadAllFilePackages", "");
    return code == kSuccess ? InternalCall<icall::AkSoundEngine_UnloadAllFilePackages>()() : code;
}

int32_t AkSoundEngine::AddBasePath(Ref<System::String> folder)
{
    const int32_t code = Record("AddBasePath", Text(folder));
    return code == kSuccess ? InternalCall<icall::AkSoundEngine_AddBasePath>()({folder.Get()}) : code;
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

Ref<List<System::String>> AkSoundEngine::TakeLog()
{
    Statics& statics = SoundKitStatics();
    Ref<List<System::String>> lines = statics.log;
    statics.log = New<List<System::String>>();
    return lines;
}

void AkSoundEngine::SetResult(Ref<System::String> call, int32_t code)
{
    SoundKitStatics().results->set_Item(call, code);
}

int32_t AkSoundEngine::BankReferences(Ref<System::String> name)
{
    int32_t count = 0;
    SoundKitStatics().bankCounts->TryGetValue(name, count);
    return count;
}

void AkBankManager::LoadBank(Ref<System::String> name)
{
    const int32_t count = AkSoundEngine::BankReferences(name);
    SoundKitStatics().bankCounts->set_Item(name, count + 1);
    if (count == 0)
    {
        Record("LoadBank", Text(name));
        uint32_t bankId = 0;
        AkSoundEngine::LoadBank(name, bankId);
    }
}

void AkBankManager::UnloadBank(Ref<System::String> name)
{
    const int32_t count = AkSoundEngine::BankReferences(name);
    if (count == 0)
        return;
    SoundKitStatics().bankCounts->set_Item(name, count - 1);
    if (count == 1)
    {
        Record("UnloadBank", Text(name));
        AkSoundEngine::UnloadBank(name);
    }
}

void SoundKitObject::Awake()
{
    AkSoundEngine::RegisterObject(get_gameObject());
}

REDER_CLASS_BEGIN(AkSoundEngine, "", "AkSoundEngine")
    REDER_METHOD(SetGameParameter);
    REDER_METHOD(LoadBank);
    REDER_METHOD(UnloadBank);
    REDER_METHOD(GetBankContents);
    REDER_INTERNAL_CALL_SITE(icall::AkSoundEngine_LoadBank);
    REDER_INTERNAL_CALL_SITE(icall::AkSoundEngine_UnloadBank);
    REDER_INTERNAL_CALL_SITE(icall::AkSoundEngine_GetBankContents);
    REDER_INTERNAL_CALL_SITE(icall::AkSoundEngine_PostEvent);
    REDER_INTERNAL_CALL_SITE(icall::AkSoundEngine_StopPlayingID);
    REDER_INTERNAL_CALL_SITE(icall::AkSoundEngine_StopAll);
    REDER_INTERNAL_CALL_SITE(icall::AkSoundEngine_RegisterGameObj);
    REDER_INTERNAL_CALL_SITE(icall::AkSoundEngine_UnregisterGameObj);
    REDER_INTERNAL_CALL_SITE(icall::AkSoundEngine_SetPosition);
    REDER_INTERNAL_CALL_SITE(icall::AkSoundEngine_SetSwitch);
    REDER_INTERNAL_CALL_SITE(icall::AkSoundEngine_SetRTPCValue);
    REDER_INTERNAL_CALL_SITE(icall::AkSoundEngine_LoadFilePackage);
    REDER_INTERNAL_CALL_SITE(icall::AkSoundEngine_UnloadAllFilePackages);
    REDER_INTERNAL_CALL_SITE(icall::AkSoundEngine_AddBasePath);
    REDER_STATICS();
    REDER_STATIC_FIELD(known);
    REDER_STATIC_FIELD(postedEvents);
    REDER_STATIC_FIELD(postedOn);
    REDER_STATIC_FIELD(log);
    REDER_STATIC_FIELD(results);
    REDER_STATIC_FIELD(bankCounts);
    REDER_STATIC_FIELD(lastPlayingId);
    REDER_STATIC_METHOD_SIGNATURE(PostEvent, uint32_t(uint32_t, Ref<RederEngine::GameObject>));
    REDER_STATIC_METHOD_SIGNATURE(PostEvent, uint32_t(Ref<System::String>, Ref<RederEngine::GameObject>));
    REDER_METHOD(StopPlayingID);
    REDER_METHOD(StopAll);
    REDER_METHOD(IsKnownObject);
    REDER_METHOD(RegisterObject);
    REDER_METHOD(RegisterGameObj);
    REDER_METHOD(UnregisterGameObj);
    REDER_METHOD(SetObjectPosition);
    REDER_STATIC_METHOD_SIGNATURE(SetSwitch, int32_t(Ref<System::String>, Ref<System::String>, Ref<RederEngine::GameObject>));
    REDER_STATIC_METHOD_SIGNATURE(SetSwitch, int32_t(uint32_t, uint32_t, Ref<RederEngine::GameObject>));
    REDER_METHOD(LoadFilePackage);
    REDER_METHOD(UnloadAllFilePackages);
    REDER_METHOD(AddBasePath);
    REDER_METHOD(TakeLog);
    REDER_METHOD(SetResult);
    REDER_METHOD(BankReferences);
REDER_CLASS_END()

REDER_CLASS_BEGIN(AkBankManager, "", "AkBankManager")
    REDER_METHOD(LoadBank);
    REDER_METHOD(UnloadBank);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SoundKitObject, "", "SoundKitObject")
    REDER_METHOD(Awake);
REDER_CLASS_END()
