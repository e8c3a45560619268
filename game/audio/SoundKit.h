// The sound kit's managed side, standing in until the game's audio arrives: events posted on
// objects and the set of objects the kit knows. Posts are kept so that callers can be checked.
#pragma once
#include "api/core/GameObject.h"
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedList.h"

class AkSoundEngine final : public System::Object
{
    REDER_CLASS(AkSoundEngine, System::Object);

    struct Statics
    {
        Ref<System::Collections::Generic::List<RederEngine::GameObject>> known;
        Ref<System::Collections::Generic::List<uint32_t>> postedEvents;
        Ref<System::Collections::Generic::List<RederEngine::GameObject>> postedOn;
    };

    // Registers the object when needed; the playing ID.
    static uint32_t PostEvent(uint32_t eventId, Ref<RederEngine::GameObject> gameObject);
    static bool IsKnownObject(Ref<RederEngine::GameObject> gameObject);
    static void RegisterObject(Ref<RederEngine::GameObject> gameObject);
    // A global game parameter; noted in StandInCalls.
    static void SetGameParameter(Ref<System::String> name, float value);
    // Banks by file name, through the kit's bank manager: the kit's result code (1, or 69 for a
    // bank loaded already, ...); the bank's ID is written in every case.
    static int32_t LoadBank(Ref<System::String> name, uint32_t& bankID);
    static int32_t UnloadBank(Ref<System::String> name);
    // How many objects and media a loaded bank holds; false when it is not loaded.
    static bool GetBankContents(uint32_t bankID, int32_t& objects, int32_t& media);
};

// Adding it to a GameObject registers that object with the kit.
class SoundKitObject final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(SoundKitObject, RederEngine::MonoBehaviour);
    void Awake();
};
